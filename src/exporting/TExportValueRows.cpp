/*
 * Turns the value statement of one substance into finished workbook rows by joining it in memory
 * with small tables that the constructor reads once. The constructor must have run first, because
 * ReadRows looks up wells, rounds, laboratories and networks in the maps it fills. ReadRows
 * gathers rows into runs, repeats each run per network and packs pointers to cells into batches
 * for a sink. A row's own cells move with its batch, while the shared cells stay in this object,
 * which must therefore outlive the batches. The pipe is a bounded queue under one mutex, with Push
 * and Finish for the reading side and Pop and Stop for the writing side.
 */
#include "TExportValueRows.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TExportManager.h"
#include "TWorkbookWriter.h"

#include <algorithm>

// Lets ExportCellKind decide from the text, so a sample number such as 12 becomes a number cell
// even though it was read as a string. Integers and other numbers both end up as a double.
TExportCell ExportTextCell(const QString& aText) {
    TExportCell cell;
    int64_t integer = 0;
    double number = 0;
    switch (ExportCellKind(aText, integer, number)) {
    case TCellKind::ckInteger:
        cell.Kind = TExportCell::ekNumber;
        cell.Number = double(integer);
        break;
    case TCellKind::ckNumber:
        cell.Kind = TExportCell::ekNumber;
        cell.Number = number;
        break;
    case TCellKind::ckText:
        // An empty text leaves the cell as constructed, which is ekBlank.
        if (!aText.isEmpty()) {
            cell.Kind = TExportCell::ekText;
            cell.Text = aText.toUtf8();
        }
        break;
    }
    return cell;
}

TExportCell ExportDateCell(const QDate& aDate) {
    TExportCell cell;
    if (!aDate.isValid())
        return cell;
    if (TWorkbookWriter::IsWritableDate(aDate)) {
        cell.Kind = TExportCell::ekDate;
        cell.Date = aDate;
        return cell;
    }
    // The precisions pad with zeroes, so a date outside the workbook's range such as 3 July 1875
    // would read 1875-07-03.
    cell.Kind = TExportCell::ekText;
    cell.Text = Format("%.4d-%.2d-%.2d", {aDate.year(), aDate.month(), aDate.day()}).toUtf8();
    return cell;
}

bool TExportBatchPipe::Push(std::unique_ptr<TExportRowBatch> aBatch) {
    std::unique_lock<std::mutex> lock(FMutex);
    // FStopped is part of the condition because a stopped writer takes nothing more, and a full
    // queue would then hold the reader here forever.
    FRoom.wait(lock, [&] { return FStopped || FQueue.size() < Depth; });
    // Stopping wins even when there is room. The batch is then destroyed with the parameter.
    if (FStopped)
        return false;
    FQueue.push_back(std::move(aBatch));
    FReady.notify_one();
    return true;
}

// Does not wait for room and leaves the queue alone, so batches already pushed can still be taken.
// The flag and the failure are set under one lock, so Pop cannot see the end without its cause.
void TExportBatchPipe::Finish(std::exception_ptr aError) {
    std::lock_guard<std::mutex> lock(FMutex);
    FDone = true;
    FError = std::move(aError);
    FReady.notify_one();
}

std::unique_ptr<TExportRowBatch> TExportBatchPipe::Pop() {
    std::unique_lock<std::mutex> lock(FMutex);
    FReady.wait(lock, [&] { return !FQueue.empty() || FDone; });
    // The queue is looked at before the end and the failure, so rows read before a failure still
    // reach the writer.
    if (!FQueue.empty()) {
        std::unique_ptr<TExportRowBatch> batch = std::move(FQueue.front());
        FQueue.pop_front();
        FRoom.notify_one();
        return batch;
    }
    // FError is kept, so a further Pop raises it again.
    if (FError)
        std::rethrow_exception(FError);
    return nullptr;
}

void TExportBatchPipe::Stop() {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopped = true;
    // Wakes a Push that waits on a full queue. Batches still queued stay there until the pipe is
    // destroyed.
    FRoom.notify_all();
}

namespace {

// A null field becomes an invalid date, which ExportDateCell turns into a blank cell.
QDate DateOf(const TDACQuery& aQuery, int aIndex) {
    return aQuery.IsNull(aIndex) ? QDate() : QDateFromDateTime(aQuery.AsDateTime(aIndex));
}

TExportCell TextCell(const TDACQuery& aQuery, int aIndex) {
    return ExportTextCell(aQuery.AsString(aIndex));
}

// Sample numbers that the engine's sort holds equal: its text comparison ignores trailing blanks.
QStringView SortText(const QString& aText) {
    // Only spaces are cut, so "A1  " and "A1" compare equal while a trailing tab still counts. The
    // result is a view into aText, which must outlive it.
    qsizetype end = aText.size();
    while (end > 0 && aText[end - 1] == u' ')
        --end;
    return QStringView(aText).left(end);
}

} // namespace

// A well that rows can come from (of the selected type, with an owner and a selected network): the
// cells of its columns and its selected networks in ascending order (a network listed twice for the
// well counts twice, as in the join).
struct TExportValueRows::TPut {
    // The order is the column order of the export. Index 6, the owner code, is also read by
    // ReadRows for the laboratory column.
    std::array<TExportCell, 10> Cells;
    std::vector<int64_t> Networks;
};

// A row of the statement kept for the run of rows of one well, tube number and sample number.
struct TExportValueRows::TPending {
    // The pointers lead into the maps of TExportValueRows, whose elements keep their address when
    // a map grows.
    const TPut* Put;
    const TBuisCells* Buis;
    const TExportCell* Ronde;
    const TExportCell* Lab;
    std::array<TExportCell, 6> Own; // sample number, date, year and quality; concentration code and value
};

TExportValueRows::TExportValueRows(TDACDatabase& aDB, TSetup aSetup) : FSetup(std::move(aSetup)) {
    FVersie = ExportTextCell(FSetup.Versie);
    // Runs one statement to its end and closes it before the next one opens.
    const auto read = [&](const char* aSQL, const auto& aRow) {
        const std::unique_ptr<TDACQuery> query = aDB.OpenQuery(QString::fromLatin1(aSQL));
        for (; !query->Eof(); query->Next())
            aRow(*query);
        query->Close();
    };

    // Keeps only the requested networks that exist in MEETNET, each once: a request for 3, 3 and 9
    // without a network 9 gives just 3. ReadRows relies on this when it calls FMeetnetCode.at().
    std::unordered_set<int64_t> selected;
    read("SELECT MEETNETID, MEETNETCODE FROM MEETNET",
         [&](const TDACQuery& q) { FMeetnetCode.emplace(q.AsLargeInt(0), TextCell(q, 1)); });
    for (const int64_t id : FSetup.Networks)
        if (FMeetnetCode.count(id))
            selected.insert(id);
    std::unordered_map<int64_t, std::vector<int64_t>> networks;
    read("SELECT PUTID, MEETNETID FROM PUTXMEETNET", [&](const TDACQuery& q) {
        if (!q.IsNull(0) && !q.IsNull(1) && selected.count(q.AsLargeInt(1)))
            networks[q.AsLargeInt(0)].push_back(q.AsLargeInt(1));
    });
    std::unordered_map<int64_t, QString> eigenaars;
    read("SELECT PUTEIGENAARID, PUTEIGENAARCODE FROM PUTEIGENAAR",
         [&](const TDACQuery& q) { eigenaars.emplace(q.AsLargeInt(0), q.AsString(1)); });
    read("SELECT PUTID, CODE, CODETNO, PUTGROEP, TYPEBRON, JAARINRICHTING, DATUMINRICHTING, PUTEIGENAARID, "
         "X_RD, Y_RD, KWALITEITSCODE FROM PUT",
         [&](const TDACQuery& q) {
             const int64_t putID = q.AsLargeInt(0);
             // The type is tested for null before it is compared. Wells that drop out here are
             // absent from FPutten, and ReadRows then skips their values.
             if (q.IsNull(4) || q.AsInteger(4) != FSetup.TypeMeetlocatie || q.IsNull(7))
                 return;
             const auto eigenaar = eigenaars.find(q.AsLargeInt(7));
             const auto inNetworks = networks.find(putID);
             if (eigenaar == eigenaars.end() || inNetworks == networks.end())
                 return;
             auto put = std::make_unique<TPut>();
             put->Networks = std::move(inNetworks->second);
             // ReadRows walks this list as it stands, so the ascending network order of the export
             // is made here.
             std::sort(put->Networks.begin(), put->Networks.end());
             // For these wells both coordinates are replaced by an asterisk.
             const bool water = FSetup.WaterbedrijfPutten.count(putID) > 0;
             const QDate inrichting = DateOf(q, 6);
             // TypeTexts has two entries, so TypeMeetlocatie must be 0 or 1. A date before
             // FirstJaarInrichting is passed on as an invalid date and so gives a blank.
             put->Cells = {TextCell(q, 1),
                           TextCell(q, 2),
                           TextCell(q, 3),
                           ExportTextCell(FSetup.TypeTexts[FSetup.TypeMeetlocatie]),
                           TextCell(q, 5),
                           ExportDateCell(inrichting.isValid() &&
                                                  inrichting.year() >= TExportManager::FirstJaarInrichting
                                              ? inrichting
                                              : QDate()),
                           ExportTextCell(eigenaar->second),
                           water ? ExportTextCell(QStringLiteral("*")) : TextCell(q, 8),
                           water ? ExportTextCell(QStringLiteral("*")) : TextCell(q, 9),
                           TextCell(q, 10)};
             FPutten.emplace(putID, std::move(put));
         });
    read("SELECT MEETRONDEID, NAAM FROM MEETRONDE",
         [&](const TDACQuery& q) { FMeetrondeNaam.emplace(q.AsLargeInt(0), TextCell(q, 1)); });
    read("SELECT LABID, LABCODE FROM LAB",
         [&](const TDACQuery& q) { FLabCode.emplace(q.AsLargeInt(0), TextCell(q, 1)); });
    // Export 2 has no substance columns, so FStoffen stays empty for it.
    if (FSetup.ExportNr == 3)
        read("SELECT STOFID, NAAMNL, NAAMUK, CASNR, PRODUCTGROEPCODE FROM STOF", [&](const TDACQuery& q) {
            FStoffen.emplace(q.AsLargeInt(0),
                             TStofCells{TextCell(q, 1), TextCell(q, 2), TextCell(q, 3), TextCell(q, 4)});
        });
}

TExportValueRows::~TExportValueRows() = default;

// Rows are held back until their run is complete, because the network sorts before the value
// within a run. Values a and b of a well in networks 2 and 5 come out as a2, b2, a5, b5. FBuizen
// grows here, so two reads on one object must not overlap.
void TExportValueRows::ReadRows(TDACQuery& aQuery, int64_t aStofID, TBatchSink aSink, void* aContext) {
    const bool three = FSetup.ExportNr == 3;
    const TStofCells* stof = nullptr;
    if (three) {
        const auto found = FStoffen.find(aStofID);
        if (found == FStoffen.end())
            return; // the join with the substance leaves no row
        stof = &found->second;
    }
    const TExportCell* naam = stof ? (FSetup.DutchNames ? &stof->NaamNL : &stof->NaamUK) : nullptr;
    // The field positions are looked up once per statement instead of once per row.
    const auto f = [&](const char* aName) { return aQuery.FieldByName(QString::fromLatin1(aName)); };
    const int cPutID = f("PutID"), cBuisID = f("BuisID"), cBuisNr = f("BuisNr"),
              cBoven = f("FilterDiepteBovenM"), cOnder = f("FilterDiepteOnderM"), cQBuis = f("QBuis"),
              cMonsterNr = f("MonsterNr"), cDatum = f("MonsterDatum"), cJaar = f("MonsterJaar"),
              cKwaliteit = f("KwaliteitsCode"), cRonde = f("MeetrondeID"), cLab = f("LabID"),
              cCode = f("ConcentratieCode"), cConcentratie = f("Concentratie");
    const bool tube = FSetup.TypeMeetlocatie == 0;
    const int columns = Columns();

    std::unique_ptr<TExportRowBatch> batch;
    bool stopped = false;
    const auto emit = [&](const TPending& aRow, int64_t aNetwork) {
        // Handing a batch to the sink leaves this pointer null, so the next row starts a new
        // batch.
        if (!batch) {
            batch = std::make_unique<TExportRowBatch>();
            batch->Columns = columns;
            batch->Cells.reserve(size_t(TExportRowBatch::Capacity) * size_t(columns));
        }
        // The order and number of cells must match Columns(): 10 of the well, 4 of the tube, 1
        // network, 4 own, round, laboratory and version make 22, and export 3 adds 5 to reach 27.
        std::vector<const TExportCell*>& cells = batch->Cells;
        for (const TExportCell& cell : aRow.Put->Cells)
            cells.push_back(&cell);
        for (const TExportCell& cell : aRow.Buis->Cells)
            cells.push_back(&cell);
        cells.push_back(&FMeetnetCode.at(aNetwork));
        // Own cells are copied into the batch, since the run is cleared while the batch may still
        // wait for the writer.
        for (int i = 0; i < 4; ++i)
            cells.push_back(&batch->Own.emplace_back(aRow.Own[size_t(i)]));
        cells.push_back(aRow.Ronde);
        cells.push_back(aRow.Lab);
        if (three) {
            cells.push_back(&batch->Own.emplace_back(aRow.Own[4]));
            cells.push_back(&batch->Own.emplace_back(aRow.Own[5]));
            cells.push_back(naam);
            cells.push_back(&stof->CasNr);
            cells.push_back(&stof->ProductGroepCode);
        }
        cells.push_back(&FVersie);
        // The sink is called only when the batch is full. A false return sets stopped, which ends
        // the loops in flush and the reading loop.
        if (++batch->Rows == TExportRowBatch::Capacity && !aSink(aContext, std::move(batch)))
            stopped = true;
    };

    std::vector<TPending> run;
    int64_t runPutID = 0;
    bool runBuisNrNull = false;
    int32_t runBuisNr = 0;
    QString runMonsterNr;
    const auto flush = [&] {
        if (run.empty())
            return;
        // A run belongs to one well, so the networks of its first row hold for all its rows.
        for (const int64_t network : run.front().Put->Networks)
            for (const TPending& row : run) {
                emit(row, network);
                if (stopped)
                    return;
            }
        run.clear();
    };

    for (; !aQuery.Eof() && !stopped; aQuery.Next()) {
        if (aQuery.IsNull(cPutID) || aQuery.IsNull(cRonde) || aQuery.IsNull(cLab))
            continue;
        const int64_t putID = aQuery.AsLargeInt(cPutID);
        const auto put = FPutten.find(putID);
        const auto ronde = FMeetrondeNaam.find(aQuery.AsLargeInt(cRonde));
        const int64_t labID = aQuery.AsLargeInt(cLab);
        const auto lab = FLabCode.find(labID);
        if (put == FPutten.end() || ronde == FMeetrondeNaam.end() || lab == FLabCode.end())
            continue;
        // Null is tracked apart from the number, so a tube without a number and tube 0 form
        // separate runs.
        const bool buisNrNull = aQuery.IsNull(cBuisNr);
        const int32_t buisNr = buisNrNull ? 0 : aQuery.AsInteger(cBuisNr);
        QString monsterNr = aQuery.AsString(cMonsterNr);
        // The previous run goes out before the new key is stored. Rows whose sample numbers differ
        // only in trailing blanks share a run, though each keeps its own text.
        if (run.empty() || putID != runPutID || buisNrNull != runBuisNrNull || buisNr != runBuisNr ||
            SortText(monsterNr) != SortText(runMonsterNr)) {
            flush();
            if (stopped)
                break;
            runPutID = putID;
            runBuisNrNull = buisNrNull;
            runBuisNr = buisNr;
            runMonsterNr = monsterNr;
        }
        // The cells of a tube are built the first time it is seen and reused by later rows and
        // later substances. For location types other than 0 they stay blank.
        auto [buis, added] = FBuizen.try_emplace(aQuery.AsLargeInt(cBuisID));
        if (added && tube)
            buis->second.Cells = {TextCell(aQuery, cBuisNr), TextCell(aQuery, cBoven),
                                  TextCell(aQuery, cOnder), TextCell(aQuery, cQBuis)};
        TPending& row = run.emplace_back();
        row.Put = put->second.get();
        row.Buis = &buis->second;
        row.Ronde = &ronde->second;
        // For this one laboratory ID the column shows the owner code of the well. The ID must
        // still occur in LAB, or the row was skipped above.
        row.Lab = labID == TExportManager::EigenaarLabID ? &row.Put->Cells[6] : &lab->second;
        row.Own[0] = ExportTextCell(monsterNr);
        row.Own[1] = ExportDateCell(DateOf(aQuery, cDatum));
        row.Own[2] = TextCell(aQuery, cJaar);
        row.Own[3] = TextCell(aQuery, cKwaliteit);
        if (three) {
            row.Own[4] = TextCell(aQuery, cCode);
            row.Own[5] = TextCell(aQuery, cConcentratie);
        }
    }
    // The last run has no following row to push it out.
    if (!stopped)
        flush();
    // The remaining batch is smaller than Capacity. The sink's answer no longer matters, as
    // nothing follows.
    if (!stopped && batch && batch->Rows > 0)
        aSink(aContext, std::move(batch));
}
