#pragma once

#include "IntegerArrays.h"
#include "TInt64List.h"

#include <QString>

#include <cstdint>
#include <functional>

class TDACDatabase;
class TDACQuery;
class TExportValueRows;
class TWorkbookWriter;

// Writes the data behind a selection into a new workbook, one query per substance straight on the
// database: wells and tubes (ExportSelection1), samples (ExportSelection2) or measurement values
// (ExportSelection3); and beside it a text file of the criteria. One manager serves one export: create
// it on the open connection, give it the five criteria, write the criteria file, run one export.
class TExportManager {
public:
    static constexpr const char* ClassName = "TExportManager";
    // The network group of the water companies (MEETNET.HOORTBIJID), whose wells go without coordinates.
    static constexpr int64_t WaterbedrijvenHoortBijID = 4;
    // The laboratory for which the well owner's code is written instead of a laboratory code.
    static constexpr int64_t EigenaarLabID = 1;
    // The first installation year that is written.
    static constexpr int32_t FirstJaarInrichting = 1901;

    explicit TExportManager(TDACDatabase* aDB);
    ~TExportManager();
    TExportManager(const TExportManager&) = delete;
    TExportManager& operator=(const TExportManager&) = delete;

    void SetStofSelection(const T1DInt64Array& aStofID);
    void SetSelectionPeriode(int32_t aBeginDate, int32_t aEndDate);
    void SetSelectionTypeMeetlocatie(int32_t aTypeMeetlocatie);
    // aFilters false gives the range for the criteria file only: the wells are then not filtered on
    // depth, so tubes without depths stay in, as on the map while the user's range is the data range.
    void SetSelectionFilterDiepte(double aDepthBegin, double aDepthEnd, bool aFilters = true);
    void SetSelectionMeetnetID(const TInt64List* aMeetnetIDList, const QString& aMeetnetAsString);

    void ExportSelectionCriteria(const QString& aFileName);
    // Each returns the number of data rows written.
    int32_t ExportSelection1(const QString& aFileName);
    int32_t ExportSelection2(const QString& aFileName);
    int32_t ExportSelection3(const QString& aFileName);

    // The workbook path for a chosen name: ".xlsx" is added when the name does not end with it.
    static QString WorkbookFileName(const QString& aFileName);
    // The criteria file beside a workbook: the workbook path with the extension ".txt".
    static QString CriteriaFileName(const QString& aFileName);

    // The statement of export aExportNr (1 to 3) for one substance.
    QString SelectionSQL(int aExportNr, int64_t aStofID) const;
    // The export's statement in one piece: the same rows in the same order as SelectionSQL, in a form the
    // engine answers from the substance's own values (on Firebird; elsewhere SelectionSQL itself). Export
    // 1 runs it; exports 2 and 3 run it on Access only, and on Firebird ValueRowsSQL with the small
    // tables joined in memory, which gives the same cells.
    QString ExportSQL(int aExportNr, int64_t aStofID) const;

    // The statement behind exports 2 and 3 on Firebird: the values of the substance that meet the depth
    // and period criteria, with their analyses, samples and tubes, in the order of the export's rows. The
    // export joins the small tables to it in memory (TExportValueRows).
    QString ValueRowsSQL(int64_t aStofID) const;
    // Makes exports 2 and 3 read each substance with ExportSQL alone, as on Access: the rows and cells
    // are the same, in about three times the time. The two ways are compared by the tests.
    void SetOneStatementPerStof(bool aOneStatement) { FOneStatementPerStof = aOneStatement; }

    const QString& DBVersie() const { return FDBVersie; }
    // Rows per worksheet before the export goes on in the next sheet; lowered by tests.
    void SetRowLimit(int32_t aRowLimit) { FRowLimit = aRowLimit; }
    // Called after each substance with the number of substances done and the total.
    void SetOnStofDone(std::function<void(int aDone, int aTotal)> aOnStofDone) {
        FOnStofDone = std::move(aOnStofDone);
    }

private:
    class TSheetWriter;

    int32_t ExportSelection(int aExportNr, const QString& aFileName);
    QString StatementSQL(int aExportNr, int64_t aStofID, bool aEngineOrder) const;
    QString DepthSQL() const;
    QString YearSQL(bool aFirebird) const;
    int32_t WriteValueRows(TExportValueRows& aRows, int64_t aStofID, TSheetWriter& aSheet, int32_t aCount);
    void CheckExportPreconditions(const char* aOperation, const QString& aFileName) const;
    void WriteRow(int aExportNr, TSheetWriter& aSheet, const TDACQuery& aQuery, const void* aFields,
                  bool aWaterbedrijfPut);
    QString Text(const QString& aKey) const;

    TDACDatabase* FDBNotOwned = nullptr;
    QString FDBVersie;
    bool FQueryOpened = false;
    T1DInt64Array FStofIDSelection;
    bool FStofIDSelectionSet = false;
    double FFilterDiepteBeginSelection = 0;
    double FFilterDiepteEndSelection = 0;
    bool FFilterDiepteSelectionSet = false;
    bool FFilterDiepteFilters = true;
    int32_t FTypeMeetlocatie = 0;
    bool FTypeMeetlocatieSet = false;
    int32_t FBeginJaarSelection = 0;
    int32_t FEindJaarSelection = 0;
    bool FPeriodeSelectionSet = false;
    TInt64List FMeetnetIDSelection;
    QString FMeetnetIDSelectionAsString;
    bool FMeetnetIDSelectionSet = false;
    QString FCriteriaFileWritten;
    int32_t FRowLimit;
    std::function<void(int, int)> FOnStofDone;
    bool FOneStatementPerStof = false;
};

// How a text read from the database goes into a cell: an integer when it reads as one (sign and digits,
// 32 bits: "0012" is 12), else a number when it is a plain finite decimal of at most 15 significant
// digits, else text.
enum class TCellKind { ckInteger, ckNumber, ckText };
TCellKind ExportCellKind(const QString& aText, int64_t& aInteger, double& aNumber);
