/*
 * Reads workbooks back through Python child processes, so that the writers are checked by code
 * that shares nothing with them. Each reader starts a script, waits for it to end and turns its
 * output, one record per line, into a map. When the script fails, the running test is marked as
 * failed with the script's error text and an empty result is returned, so callers go on and need
 * no error handling.
 */
#include "WorkbookReadBack.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Looks at every cell and keeps the highest row: cells in rows 1 and 7 give 7, a sheet without
// cells or an unknown name gives 0.
int TReadWorkbook::LastRow(const QString& aSheet) const {
    int last = 0;
    // An iterator is needed because a range-for over a QMap yields the values without their keys.
    for (auto it = Cells.cbegin(); it != Cells.cend(); ++it)
        if (std::get<0>(it.key()) == aSheet)
            last = std::max(last, std::get<1>(it.key()));
    return last;
}

TReadWorkbook ReadWorkbook(const QString& aPath) {
    TReadWorkbook book;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {SourceDir() + QStringLiteral("/tests/exporting/read_workbook.py"), aPath});
    // Waits up to ten minutes (600000 ms). The exit status is tested before the exit code, which
    // means nothing after a crash.
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "read_workbook.py failed: " << python.readAllStandardError().toStdString();
        return book;
    }
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        // Splitting at line ends leaves an empty piece after the last one.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // An object with "sheets" lists the sheet names in order; each other object describes one
        // cell.
        if (object.contains(QStringLiteral("sheets"))) {
            for (const auto& name : object.value(QStringLiteral("sheets")).toArray())
                book.Sheets << name.toString();
            continue;
        }
        TReadCell cell{
            object.value(QStringLiteral("type")).toString(), object.value(QStringLiteral("value")).toString(),
            object.value(QStringLiteral("format")).toString(), object.value(QStringLiteral("bold")).toBool()};
        book.Cells.insert({object.value(QStringLiteral("sheet")).toString(),
                           object.value(QStringLiteral("row")).toInt(),
                           object.value(QStringLiteral("col")).toInt()},
                          cell);
    }
    return book;
}

QMap<QString, QString> WorksheetDigests(const QString& aPath) {
    return PartDigests(aPath, true);
}

QMap<QString, QString> PartDigests(const QString& aPath, bool aWorksheetsOnly) {
    QMap<QString, QString> digests;
    QProcess python;
    // After -c the script sees the path as sys.argv[1] and the worksheet switch as sys.argv[2].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import hashlib, re, sys, zipfile\n"
                      "book = zipfile.ZipFile(sys.argv[1])\n"
                      "for name in sorted(book.namelist()):\n"
                      "    if sys.argv[2] == '1' and not (name.startswith('xl/worksheets/') and "
                      "name.endswith('.xml')):\n"
                      "        continue\n"
                      "    data = book.read(name)\n"
                      "    if name == 'docProps/core.xml':\n"
                      "        data = re.sub(rb'\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ', b'time', data)\n"
                      "    print(name, hashlib.sha256(data).hexdigest())\n"),
                  aPath, aWorksheetsOnly ? QStringLiteral("1") : QStringLiteral("0")});
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        // Two empty maps would compare equal, so the failure has to be recorded here.
        ADD_FAILURE() << "reading the worksheet parts failed: "
                      << python.readAllStandardError().toStdString();
        return digests;
    }
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // A record is a part name and its digest; the empty piece after the last line end has one
        // field and drops out.
        if (fields.size() == 2)
            digests.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
    }
    return digests;
}
