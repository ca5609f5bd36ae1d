#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TDACDatabase;
class TDACQuery;

// One cell as the workbook gets it, decided once from the field's text in a query: the rules of
// ExportCellKind for a text (a blank for an empty one), those of a date cell for a date.
struct TExportCell {
    enum TKind : uint8_t { ekBlank, ekNumber, ekText, ekDate };
    TKind Kind = ekBlank;
    double Number = 0;
    QDate Date;
    QByteArray Text; // UTF-8
};
TExportCell ExportTextCell(const QString& aText);
// Blank when invalid, a date cell when the workbook holds the date, else its text yyyy-mm-dd.
TExportCell ExportDateCell(const QDate& aDate);

// Rows of cells handed from the thread that reads them to the one that writes them. A row is the cells
// of its columns, in order; the cells of the small tables are shared, those of the row itself are held
// by the batch (a deque, so that they stay where they are while it grows).
struct TExportRowBatch {
    static constexpr int Capacity = 1024;
    int Columns = 0;
    int Rows = 0;
    std::vector<const TExportCell*> Cells;
    std::deque<TExportCell> Own;
    bool Full() const { return Rows >= Capacity; }
};

// Batches of rows from the thread that reads a substance's statement to the one that writes them. At
// most a few batches wait, so the reader keeps a little ahead of the writer and memory stays bounded.
class TExportBatchPipe {
public:
    // Waits for room; false when the writer has stopped.
    bool Push(std::unique_ptr<TExportRowBatch> aBatch);
    // The reader is done, with the failure it ended on, if any.
    void Finish(std::exception_ptr aError);
    // The next batch; null at the end. Raises the reader's failure once the batches before it are taken.
    std::unique_ptr<TExportRowBatch> Pop();
    // The writer takes no more batches (it is done or failed): a waiting Push returns false.
    void Stop();

    static constexpr size_t Depth = 4;

private:
    std::mutex FMutex;
    std::condition_variable FReady, FRoom;
    std::deque<std::unique_ptr<TExportRowBatch>> FQueue;
    bool FDone = false;
    bool FStopped = false;
    std::exception_ptr FError;
};

// The rows of export 2 or 3 of one substance, in the order and with the texts of the export's one
// statement (TExportManager::ExportSQL), made from a statement over the big tables only: each value with
// its analysis, sample and tube (TExportManager::ValueRowsSQL, sorted on well, tube number, sample number
// and value). The wells, owners, networks, rounds, laboratories and substances are read once into
// memory and joined here, so the engine neither looks them up per row nor carries their texts through
// its sort. A row of the statement whose joined row is missing (a null or dangling key) is left out, as
// the inner joins leave it out; a value of a well in several selected networks gives one row per
// network, the networks in ascending order within each run of rows of one well, tube number and sample
// number, and the values in that run in the order of their IDs.
class TExportValueRows {
public:
    struct TSetup {
        int ExportNr = 3;
        int32_t TypeMeetlocatie = 0;
        std::vector<int64_t> Networks;
        QString TypeTexts[2]; // texts of the location types 0 and 1
        QString Versie;
        bool DutchNames = true;
        std::unordered_set<int64_t> WaterbedrijfPutten;
    };

    // Reads the small tables; on the thread that owns the connection.
    TExportValueRows(TDACDatabase& aDB, TSetup aSetup);
    ~TExportValueRows();
    TExportValueRows(const TExportValueRows&) = delete;
    TExportValueRows& operator=(const TExportValueRows&) = delete;

    int Columns() const { return FSetup.ExportNr == 3 ? 27 : 22; }

    // Reads aQuery (opened on the value statement of aStofID) to its end and hands each batch of rows to
    // aSink, which returns false to stop. Uses no connection state beyond the query, so it may run on
    // another thread than the one that opened the query.
    template <class Sink> void Read(TDACQuery& aQuery, int64_t aStofID, Sink&& aSink) {
        ReadRows(
            aQuery, aStofID,
            [](void* aContext, std::unique_ptr<TExportRowBatch> aBatch) {
                return (*static_cast<Sink*>(aContext))(std::move(aBatch));
            },
            &aSink);
    }

private:
    struct TPut;
    struct TBuisCells {
        std::array<TExportCell, 4> Cells; // tube number, filter top, filter bottom, tube quality
    };
    struct TStofCells {
        TExportCell NaamNL, NaamUK, CasNr, ProductGroepCode;
    };
    struct TPending;
    using TBatchSink = bool (*)(void*, std::unique_ptr<TExportRowBatch>);

    void ReadRows(TDACQuery& aQuery, int64_t aStofID, TBatchSink aSink, void* aContext);

    TSetup FSetup;
    TExportCell FVersie;
    std::unordered_map<int64_t, std::unique_ptr<TPut>> FPutten;
    std::unordered_map<int64_t, TExportCell> FMeetrondeNaam;
    std::unordered_map<int64_t, TExportCell> FLabCode;
    std::unordered_map<int64_t, TExportCell> FMeetnetCode;
    std::unordered_map<int64_t, TStofCells> FStoffen;
    std::unordered_map<int64_t, TBuisCells> FBuizen;
};
