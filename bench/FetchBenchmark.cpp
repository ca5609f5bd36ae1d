/*
 * Measures how fast the program reads a join of a million measurement values with their wells,
 * against isql-fb and against a bare API loop on the same file. RunFetchBenchmark makes the
 * database if it is missing, takes the best of two rounds for the program and isql-fb, and then
 * runs five paired rounds against FloorFetch. The readers take turns: each lets go of the file
 * before the next one opens it. All three run the same SQL text, so their times compare like with
 * like.
 */
#include "BenchSupport.h"

#include "FbApi.h"
#include "TDACDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The well of a measurement value is taken modulo this count, so the join finds a well for each
// value.
constexpr int kWells = 20000;
constexpr int kValues = 1000000;

// FetchAll reads these columns by position, so a change in their order or types must be made there
// too.
const QString kWideJoin =
    QStringLiteral("SELECT M.MEETWAARDEID, M.JAAR, M.CONCENTRATIE, M.CONCENTRATIETYPE, M.DATUM, M.OPMERKING, "
                   "P.PUTID, P.CODE, P.X_RD, P.Y_RD FROM MEETWAARDE M JOIN PUT P ON P.PUTID = M.PUTID");

TFbConnectParams Credentials() {
    TFbConnectParams params;
    params.UserName = QStringLiteral("SYSDBA");
    params.Password = QStringLiteral("masterkey");
    return params;
}

// Wells and one million measurement values, written once through the prepared-statement path.
void CreateWideJoinDatabase(const QString& aPath) {
    // Filled under another name, so an interrupted run leaves nothing at aPath that a later run
    // would take for a complete database.
    const QString building = aPath + QStringLiteral(".building");
    QFile::remove(building);
    std::fprintf(stderr, "creating %s ...\n", aPath.toUtf8().constData());
    {
        // Lives in this block so that the attachment is closed before the file is renamed.
        std::unique_ptr<TFbAttachment> db =
            TFbClient::Load(QString()).CreateDatabase(building, Credentials());
        {
            // The tables get a transaction of their own, because Firebird lets statements use a
            // new table only after its creation is committed.
            auto ddl = db->StartTransaction();
            db->ExecuteImmediate(*ddl,
                                 "CREATE TABLE PUT (PUTID BIGINT NOT NULL PRIMARY KEY, CODE VARCHAR(20), "
                                 "X_RD INTEGER, Y_RD INTEGER)");
            db->ExecuteImmediate(*ddl, "CREATE TABLE MEETWAARDE (MEETWAARDEID BIGINT NOT NULL PRIMARY KEY, "
                                       "PUTID BIGINT, JAAR INTEGER, CONCENTRATIE DOUBLE PRECISION, "
                                       "CONCENTRATIETYPE CHAR(1), DATUM TIMESTAMP, OPMERKING VARCHAR(40))");
            ddl->Commit();
        }
        auto tra = db->StartTransaction();
        auto put = db->Prepare(*tra, "INSERT INTO PUT VALUES (?, ?, ?, ?)");
        for (int i = 0; i < kWells; ++i) {
            put->SetInt64(0, i);
            // Pads the number to seven digits: well 42 becomes B0000042.
            put->SetText(1, QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')));
            put->SetInt32(2, 13000 + (i * 7919) % 265000);
            // The largest product, 19999 * 104729 = 2 094 475 271, still fits a 32-bit int; with
            // kWells above 20506 it would not.
            put->SetInt32(3, 306000 + (i * 104729) % 310000);
            put->Execute(*tra);
        }
        auto value = db->Prepare(*tra, "INSERT INTO MEETWAARDE VALUES (?, ?, ?, ?, ?, ?, ?)");
        const TDateTime firstDay = EncodeDate(1990, 1, 1);
        for (int i = 0; i < kValues; ++i) {
            value->SetInt64(0, i);
            // Widened before multiplying, since the product reaches about 48 billion. 48271 shares
            // no factor with 20000, so each run of 20000 values visits each well once and a well
            // ends up with 50 values.
            value->SetInt64(1, (static_cast<int64_t>(i) * 48271) % kWells);
            value->SetInt32(2, 1990 + i % 34);
            // Gives concentrations from about 0.018 (exp of -4) to about 14 (exp of 2.64),
            // repeating after 997 rows.
            value->SetDouble(3, std::exp((i % 997) / 150.0 - 4.0));
            value->SetText(4, i % 5 == 0 ? QStringLiteral("V") : QStringLiteral("D"));
            // The fraction 0.375 of a day is 09:00, so the timestamps carry a time as well as a
            // date.
            value->SetDateTime(5, firstDay + (i % 12400) + 0.375);
            // The statement is reused for each row, so both branches set the parameter.
            if (i % 3 == 0)
                value->SetText(6, QStringLiteral("opmerking"));
            else
                value->SetNull(6);
            value->Execute(*tra);
        }
        tra->Commit();
    }
    // QFile::rename does not overwrite, so the target name must be free first.
    QFile::remove(aPath);
    QFile::rename(building, aPath);
}

// Reads every column of every row the way the program's loaders do; the sum keeps the work observable.
double FetchAll(TDACDatabase& aDB, int64_t& aRows) {
    // Opening the query is part of the work, so preparing and executing it count in the measured
    // time. Text columns add their length to the sum.
    std::unique_ptr<TDACQuery> query = aDB.OpenQuery(kWideJoin);
    double sum = 0;
    aRows = 0;
    for (; !query->Eof(); query->Next()) {
        sum += static_cast<double>(query->ValInt64(0)) + query->ValInteger(1) + query->ValDouble(2) +
               query->AsString(3).size() + query->ValDateTime(4) + query->AsString(5).size() +
               static_cast<double>(query->ValInt64(6)) + query->AsString(7).size() + query->ValInteger(8) +
               query->ValInteger(9);
        ++aRows;
    }
    return sum;
}

} // namespace

void RunFetchBenchmark() {
    const QString path = QDir(BenchDataDir()).filePath(QStringLiteral("fetch_wide_join.fdb"));
    if (!QFileInfo::exists(path))
        CreateWideJoinDatabase(path);
    const QString isqlScript =
        QStringLiteral("SET HEADING OFF;\n") + kWideJoin + QStringLiteral(";\nQUIT;\n");

    double best = 1e300;
    double bestIsql = 1e300;
    int64_t rows = 0;
    for (int round = 0; round < 2; ++round) {
        {
            // Connecting stays outside the timer. The block ends the connection before isql-fb
            // needs the file.
            TDACDatabase db;
            db.Connect(dtDBXFirebirdEmbedded, QString(), path, QStringLiteral("SYSDBA"),
                       QStringLiteral("masterkey"), false, QString());
            // Volatile, so the compiler must store the sum and cannot drop the reading.
            volatile double sink = 0;
            best = std::min(best, TimeSeconds([&] { sink = FetchAll(db, rows); }));
        }
        // The embedded engine holds the file exclusively while this process is attached.
        bestIsql = std::min(bestIsql, TimeIsql(path, isqlScript));
    }
    if (rows < kValues)
        std::fprintf(stderr, "fetch: only %lld rows\n", static_cast<long long>(rows));
    PrintFigure(QStringLiteral("fetch_ms"), best * 1000.0);
    PrintFigure(QStringLiteral("fetch_isql_ms"), bestIsql * 1000.0);
    // At least one row is assumed, which avoids a division by zero. Two seconds for a million rows
    // come out as 2000 ns.
    PrintFigure(QStringLiteral("fetch_ns_per_record"),
                best * 1e9 / static_cast<double>(std::max<int64_t>(rows, 1)));
    PrintFigure(QStringLiteral("fetch_vs_isql_ratio"), best / bestIsql);

    // The same rows through the engine's bare API in this process, alternating with the program's path.
    std::vector<double> ratios;
    double bestFloor = 1e300;
    for (int round = 0; round < 5; ++round) {
        // FloorFetch detaches before it returns, so the program can attach to the file next.
        const TFloorResult floor = FloorFetch(path, {kWideJoin});
        TDACDatabase db;
        db.Connect(dtDBXFirebirdEmbedded, QString(), path, QStringLiteral("SYSDBA"),
                   QStringLiteral("masterkey"), false, QString());
        volatile double sink = 0;
        const double ours = TimeSeconds([&] { sink = FetchAll(db, rows); });
        if (floor.Rows != rows)
            std::fprintf(stderr, "fetch: the floor loop read %lld rows, the program %lld\n",
                         static_cast<long long>(floor.Rows), static_cast<long long>(rows));
        bestFloor = std::min(bestFloor, floor.Seconds);
        // Both times come from the same round, so a slow spell of the machine tends to weigh on
        // both and largely cancels out.
        ratios.push_back(ours / floor.Seconds);
    }
    PrintFigure(QStringLiteral("fetch_floor_ms"), bestFloor * 1000.0);
    PrintFigure(QStringLiteral("fetch_vs_floor_ratio"), MedianRatio(ratios));
}
