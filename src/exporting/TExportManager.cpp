/*
 * Exports measurement data for a selection of substances to a workbook in one of three widths, and
 * the selection itself to a text file. The setters store criteria and flag them as given, and no
 * export starts until all flags are set. ExportSelection loops over the substances and gets rows
 * either from one joined statement through WriteRow or, for exports 2 and 3 on Firebird, from a
 * reader thread through WriteValueRows. Both fill a TSheetWriter, which places the cells and marks
 * workbook failures apart from query failures. The criteria file should be written first, because
 * a failed export deletes it again.
 */
#include "TExportManager.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "FileAccessError.h"
#include "Format.h"
#include "PlatformServices.h"
#include "SchemaInfo.h"
#include "ShortDateText.h"
#include "SpecialStrUtils.h"
#include "StofLookups.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TExportValueRows.h"
#include "TFileWriter.h"
#include "TLanguagesManager.h"
#include "TStreamWorkbookWriter.h"
#include "TWorkbookWriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <exception>
#include <thread>
#include <unordered_set>

namespace {

// Starts a message with class and method, as in "TExportManager.Create : ".
QString Op(const char* aOperation) {
    return Format("%s.%s : ", {TExportManager::ClassName, aOperation});
}

enum class TDialect { Firebird, Access };

// Sorts the database kinds by the SQL they understand. A kind that is not listed raises, so no
// statement is built for an engine whose syntax is not known here.
TDialect DialectOf(TDACServerDBType aType) {
    switch (aType) {
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFirebirdServer:
        return TDialect::Firebird;
    case dtDBXOpenODBCMSAccess:
        return TDialect::Access;
    default:
        throw Exception(QStringLiteral("Unknown DBType"));
    }
}

// The columns of the three exports in order: header key ending, and the exports that have the column.
struct TColumn {
    // Appended to "dbfieldname." to look up the translated header.
    const char* Key;
    // Indexed by the export number minus 1.
    bool In[3];
};

// The order here must be the order in which WriteRow writes its cells, since headers and cells are
// matched by position only. Export 1 has 16 columns, export 2 has 22 and export 3 has 27; a column
// added here needs a cell in the same place there.
const TColumn cColumns[] = {
    {"put.code", {true, true, true}},
    {"put.codetno", {true, true, true}},
    {"put.putgroep", {true, true, true}},
    {"put.typebron", {true, true, true}},
    {"put.jaarinrichting", {true, true, true}},
    {"put.datuminrichting", {true, true, true}},
    {"puteigenaar.puteigenaarcode", {true, true, true}},
    {"put.xrd", {true, true, true}},
    {"put.yrd", {true, true, true}},
    {"put.kwaliteitscode", {true, true, true}},
    {"buis.buisnr", {true, true, true}},
    {"buis.filterdieptebovenm", {true, true, true}},
    {"buis.filterdiepteonderm", {true, true, true}},
    {"buis.kwaliteitscode", {true, true, true}},
    {"meetnet.naam", {true, false, false}},
    {"meetnet.meetnetcode", {false, true, true}},
    {"monster.monsternr", {false, true, true}},
    {"monster.monsterDatum", {false, true, true}},
    {"monster.monsterJaar", {false, true, true}},
    {"monster.kwaliteitscode", {false, true, true}},
    {"meetronde.naam", {false, true, true}},
    {"lab.labcode", {false, true, true}},
    {"meetwaarde.concentratiecode", {false, false, true}},
    {"meetwaarde.concentratie", {false, false, true}},
    {"stof.naam", {false, false, true}},
    {"stof.casnr", {false, false, true}},
    {"stof.productgroepcode", {false, false, true}},
    {"dbversie", {true, true, true}},
};

// Field positions of one query, looked up by name once.
struct TFields {
    // Fields that start at -1 are not in the query of every export and must not be read where they
    // stay -1. PutID and LabID have no column of their own: the first finds wells whose
    // coordinates are hidden, the second decides which code stands in the laboratory column.
    int Code, CodeTNO, PutGroep, TypeBron, JaarInrichting, DatumInrichting, PutEigenaarCode, X_RD, Y_RD, QPut,
        BuisNr, FilterDiepteBovenM, FilterDiepteOnderM, QBuis,
        Naam = -1, MeetnetCode = -1, MonsterNr = -1, MonsterDatum = -1, MonsterJaar = -1, KwaliteitsCode = -1,
        NaamMeetronde = -1, LabID = -1, LabCode = -1, ConcentratieCode = -1, Concentratie = -1, NaamNL = -1,
        NaamUK = -1, CasNr = -1, ProductGroepCode = -1, PutID;

    TFields(int aExportNr, const TDACQuery& aQuery) {
        // The names are the column names and aliases of StatementSQL, so a change there must be
        // made here too. QPut and QBuis are aliases because well and tube both have a
        // KwaliteitsCode.
        const auto f = [&](const char* aName) { return aQuery.FieldByName(QString::fromLatin1(aName)); };
        PutID = f("PutID");
        Code = f("Code");
        CodeTNO = f("CodeTNO");
        PutGroep = f("PutGroep");
        TypeBron = f("TypeBron");
        JaarInrichting = f("JaarInrichting");
        DatumInrichting = f("DatumInrichting");
        PutEigenaarCode = f("PutEigenaarCode");
        X_RD = f("X_RD");
        Y_RD = f("Y_RD");
        QPut = f("QPut");
        BuisNr = f("BuisNr");
        FilterDiepteBovenM = f("FilterDiepteBovenM");
        FilterDiepteOnderM = f("FilterDiepteOnderM");
        QBuis = f("QBuis");
        // The first export has the network's name and no sample columns, so the lookup stops here.
        if (aExportNr == 1) {
            Naam = f("Naam");
            return;
        }
        MeetnetCode = f("MeetnetCode");
        MonsterNr = f("MonsterNr");
        MonsterDatum = f("MonsterDatum");
        MonsterJaar = f("MonsterJaar");
        KwaliteitsCode = f("KwaliteitsCode");
        NaamMeetronde = f("NaamMeetronde");
        LabID = f("LabID");
        LabCode = f("LabCode");
        if (aExportNr == 3) {
            ConcentratieCode = f("ConcentratieCode");
            Concentratie = f("Concentratie");
            NaamNL = f("NaamNL");
            NaamUK = f("NaamUK");
            CasNr = f("CasNr");
            ProductGroepCode = f("ProductGroepCode");
        }
    }
};

// A failure of the workbook itself, as opposed to one of the query, which passes unchanged.
struct EWorkbookFailure {
    // The text of the writer's error, which ExportSelection combines with the file name. The
    // struct does not derive from Exception, so a handler for Exception does not catch it by
    // accident.
    QString SystemMessage;
};

} // namespace

// Decides how a text is stored in a cell and sets aInteger or aNumber only for the matching kind.
// "12" is an integer, "0.05" and "1.2e3" are numbers, and "<0.05" or "1,5" stay text. The scan
// settles the form first; the conversion to double comes only at the end.
TCellKind ExportCellKind(const QString& aText, int64_t& aInteger, double& aNumber) {
    // Scanned by hand: this runs for every cell of exports of millions of rows.
    const qsizetype n = aText.size();
    // An empty text has no first character to look at below, so it must leave here.
    if (n == 0 || n > 300)
        return TCellKind::ckText;
    const QChar* s = aText.constData();
    // False past the end of the text, so the loops below need no bounds check of their own.
    const auto digit = [&](qsizetype aAt) { return aAt < n && s[aAt] >= u'0' && s[aAt] <= u'9'; };
    qsizetype i = 0;
    const bool negative = s[0] == u'-';
    if (s[0] == u'-' || s[0] == u'+')
        i = 1;
    const qsizetype intStart = i;
    int64_t value = 0;
    while (digit(i)) {
        // Stops adding digits once the value is past 2147483648. The largest value that can arise
        // is 21474836489, far within 64 bits, while the scan itself still runs over all digits.
        if (value <= int64_t(INT32_MAX) + 1)
            value = value * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    const qsizetype intEnd = i;
    // Only a sign and digits. The range is tested after the sign is applied, so "-2147483648" is
    // an integer, while "2147483648" falls through and becomes a number.
    if (i == n && intEnd > intStart) {
        const int64_t signedValue = negative ? -value : value;
        if (signedValue >= INT32_MIN && signedValue <= INT32_MAX) {
            aInteger = signedValue;
            return TCellKind::ckInteger;
        }
    }
    // Start and end are equal without a decimal point, which makes the fraction empty in the
    // counts below.
    qsizetype fracStart = i, fracEnd = i;
    if (i < n && s[i] == u'.') {
        fracStart = ++i;
        while (digit(i))
            ++i;
        fracEnd = i;
    }
    // One digit on either side of the point is enough: ".5" and "5." go on, while "-", "+" and "."
    // are text.
    if (intEnd - intStart + fracEnd - fracStart == 0)
        return TCellKind::ckText;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        // An exponent needs digits, so a code such as "12E" stays text.
        if (!digit(i))
            return TCellKind::ckText;
        while (digit(i))
            ++i;
    }
    // Anything left over, such as a space or a unit, makes the whole text a text cell.
    if (i != n)
        return TCellKind::ckText;
    // Significant digits: the mantissa without leading and trailing zeros. More than 15 would be lost.
    QString mantissa = QString(s + intStart, intEnd - intStart) + QString(s + fracStart, fracEnd - fracStart);
    // For "0.00120" the mantissa is "000120", which trims to "12", two digits. "1234567890123456"
    // has 16 and stays text, so all its digits survive; a 1 followed by eighteen zeros counts as
    // one digit and becomes a number.
    qsizetype first = 0, last = mantissa.size();
    while (first < last && mantissa[first] == u'0')
        ++first;
    while (last > first && mantissa[last - 1] == u'0')
        --last;
    if (last - first > 15)
        return TCellKind::ckText;
    // Nothing is lost in Latin-1, since only digits, signs, a point and an e have passed the scan.
    // A leading plus is skipped because std::from_chars does not accept it.
    const QByteArray latin = aText.toLatin1();
    const char* begin = latin.constData() + (s[0] == u'+' ? 1 : 0);
    double number = 0;
    const auto [end, error] = std::from_chars(begin, latin.constData() + latin.size(), number);
    // A value beyond the range of a double, such as "1e400", is reported as an error here and
    // stays text.
    if (error != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(number))
        return TCellKind::ckText;
    aNumber = number;
    return TCellKind::ckNumber;
}

// Writes the cells of one export, row by row, going on in a further worksheet when one is full. The large
// exports of values stream their workbook (TStreamWorkbookWriter); the others go through libxlsxwriter.
class TExportManager::TSheetWriter {
public:
    TSheetWriter(const QString& aFileName, int32_t aRowLimit, QStringList aHeaders, bool aStreamed)
        : FRowLimit(aRowLimit), FHeaders(std::move(aHeaders)) {
        // Creating the writer is guarded too, so a file that cannot be made is reported as a
        // workbook failure. The first sheet with its headers follows at once, so there is a sheet
        // to write to from the start.
        Guard([&] {
            if (aStreamed)
                FWriter = std::make_unique<TStreamWorkbookWriter>(aFileName);
            else
                FWriter = std::make_unique<TWorkbookWriter>(aFileName);
        });
        NewSheet();
    }

    // Two rows down, the title in column 1, one more row down.
    void Title(const QString& aTitle) {
        // Kept because NewSheet repeats the title when the rows of this substance run on to a
        // further sheet.
        FTitle = aTitle;
        // With a limit of 100 and FRow at 98 the title still fits on row 100. At 99 a new sheet is
        // opened, which writes the title itself, hence the return.
        if (FRow + 2 > FRowLimit) {
            NewSheet();
            return;
        }
        FRow += 2;
        Guard([&] { FWriter->WriteText(FRow, 1, FTitle); });
        // Leaves one empty row: the first title stands in row 3, FRow becomes 4 and NextRow puts
        // the first data in row 5.
        ++FRow;
    }

    // Must be called before the first cell of each row. It resets the column to 0, and Cell steps
    // forward before it writes, so the cells start in column 1.
    void NextRow() {
        if (FRow + 1 > FRowLimit)
            NewSheet();
        ++FRow;
        FCol = 0;
    }

    void Cell(const QString& aText) { Cell(ExportTextCell(aText)); }

    // A date value; an invalid date leaves the cell empty, one before the writer's first date is text.
    void DateCell(const QDate& aDate) { Cell(ExportDateCell(aDate)); }

    void Cell(const TExportCell& aCell) {
        // The column moves on for a blank cell as well. Without that, every later cell of the row
        // would end up under the wrong header.
        ++FCol;
        if (aCell.Kind == TExportCell::ekBlank)
            return;
        Guard([&] {
            switch (aCell.Kind) {
            case TExportCell::ekNumber:
                FWriter->WriteNumber(FRow, FCol, aCell.Number);
                break;
            case TExportCell::ekText:
                FWriter->WriteUtf8(FRow, FCol, aCell.Text);
                break;
            case TExportCell::ekDate:
                FWriter->WriteDate(FRow, FCol, aCell.Date);
                break;
            case TExportCell::ekBlank:
                break;
            }
        });
    }

    void Close() {
        // Guarded like the writes, because a writer may meet its file errors only when it finishes
        // the workbook.
        Guard([&] { FWriter->Close(); });
    }

private:
    // Headers in row 1; on a further sheet the current substance's title in row 3 and data from row 5.
    void NewSheet() {
        Guard([&] {
            FWriter->AddSheet();
            for (int i = 0; i < FHeaders.size(); ++i)
                FWriter->WriteText(1, i + 1, FHeaders[i]);
            FRow = 1;
            // On the first sheet no title has been given yet, so Title writes it later. On a
            // further sheet FRow is set to 4, the same position Title leaves, so data starts in
            // row 5 on both.
            if (FWriter->SheetCount() > 1) {
                FWriter->WriteText(3, 1, FTitle);
                FRow = 4;
            }
        });
    }

    // Runs one action on the writer and turns its Exception into an EWorkbookFailure, which is how
    // ExportSelection tells it from a query error. Failed assertions are caught first and pass
    // unchanged, so an internal error is not reported as trouble with the file.
    template <class F> void Guard(F&& aAction) {
        try {
            aAction();
        } catch (const EAssertionFailed&) {
            throw;
        } catch (const Exception& e) {
            throw EWorkbookFailure{e.Message()};
        }
    }

    std::unique_ptr<TCheckedWorkbook> FWriter;
    int32_t FRowLimit;
    QStringList FHeaders;
    QString FTitle;
    // The last row taken, counted from 1; the next data row is FRow + 1.
    int FRow = 0;
    // The last column filled in the current row, 0 before the first cell.
    int FCol = 0;
};

// Keeps the pointer without owning it, so the database must outlive this object. The connection is
// checked only here, not before each export. The row limit starts at the most the workbook writer
// allows for a sheet.
TExportManager::TExportManager(TDACDatabase* aDB) : FRowLimit(TWorkbookWriter::MaxRows) {
    Assert(aDB != nullptr, Op("Create") + QStringLiteral("aDB not assigned."));
    Assert(aDB->Connected(), Op("Create") + QStringLiteral("aDB not connected."));
    FDBNotOwned = aDB;
    FDBVersie = QStringLiteral("v") + VersionText();
}

TExportManager::~TExportManager() = default;

// The language is that of the moment of the call, so headers and criteria follow the language in
// use when the export is made.
QString TExportManager::Text(const QString& aKey) const {
    return TLanguagesManager::GetSingleton().GetText(QStringLiteral("TExportManager.") + aKey);
}

// Substances are exported in the order given, each under its own title, and one that is listed
// twice is exported twice. An empty list counts as given and leads to a workbook with headers
// only.
void TExportManager::SetStofSelection(const T1DInt64Array& aStofID) {
    FStofIDSelection = aStofID;
    FStofIDSelectionSet = true;
    FQueryOpened = false;
}

// The arguments are years, in spite of their names: YearSQL compares them with the year of the
// sample. Equal values select a single year, and a refused period leaves the previous one in
// place.
void TExportManager::SetSelectionPeriode(int32_t aBeginDate, int32_t aEndDate) {
    if (aEndDate < aBeginDate)
        throw Exception(Format("%s.%s : %s.", {ClassName, "SetSelectionPeriode",
                                               Text(QStringLiteral("SetSelectionPeriode.PeriodInvalid"))}));
    FBeginJaarSelection = aBeginDate;
    FEindJaarSelection = aEndDate;
    FPeriodeSelectionSet = true;
}

// The type steers more than a filter on the wells. With 0 the tube columns are filled and depth
// limits may apply; with 1 the tube columns stay empty and only tubes without depths are selected.
void TExportManager::SetSelectionTypeMeetlocatie(int32_t aTypeMeetlocatie) {
    Assert(aTypeMeetlocatie == 0 || aTypeMeetlocatie == 1,
           Op("SetSelectionTypeMeetlocatie") + Format("invalid type %d.", {aTypeMeetlocatie}));
    FTypeMeetlocatie = aTypeMeetlocatie;
    FTypeMeetlocatieSet = true;
}

// All checks come before the first assignment, so a refused call keeps the earlier selection. The
// form !(x >= 0) also catches NaN, for which every comparison is false; infinity needs the
// separate test.
void TExportManager::SetSelectionFilterDiepte(double aDepthBegin, double aDepthEnd, bool aFilters) {
    // A depth that is not a finite number is refused as a negative one is.
    if (!(aDepthBegin >= 0) || !std::isfinite(aDepthBegin))
        throw Exception(
            Format("%s.%s : %s (%g).",
                   {ClassName, "SetSelectionFilterDiepte",
                    Text(QStringLiteral("SetSelectionFilterDiepte.DepthInvalid1")), aDepthBegin}));
    if (!(aDepthEnd >= 0) || !std::isfinite(aDepthEnd))
        throw Exception(Format("%s.%s : %s (%g).",
                               {ClassName, "SetSelectionFilterDiepte",
                                Text(QStringLiteral("SetSelectionFilterDiepte.DepthInvalid2")), aDepthEnd}));
    // Equal depths are accepted.
    if (aDepthBegin > aDepthEnd)
        throw Exception(
            Format("%s.%s : %s (%g, %g).",
                   {ClassName, "SetSelectionFilterDiepte",
                    Text(QStringLiteral("SetSelectionFilterDiepte.DepthInvalid3")), aDepthBegin, aDepthEnd}));
    FFilterDiepteBeginSelection = aDepthBegin;
    FFilterDiepteEndSelection = aDepthEnd;
    // When false, the two limits are stored but DepthSQL leaves them out of the statement.
    FFilterDiepteFilters = aFilters;
    FFilterDiepteSelectionSet = true;
}

void TExportManager::SetSelectionMeetnetID(const TInt64List* aMeetnetIDList,
                                           const QString& aMeetnetAsString) {
    Assert(aMeetnetIDList != nullptr,
           Op("SetSelectionMeetnetID") + QStringLiteral("aMeetnetIDList not assigned."));
    // The list is copied, so the caller may change or free its own afterwards. The text that comes
    // with it is only printed in the criteria file and does not affect which rows are selected.
    FMeetnetIDSelection.Clear();
    for (int32_t i = 0; i < aMeetnetIDList->Count(); ++i)
        FMeetnetIDSelection.Add(aMeetnetIDList->Items(i));
    FMeetnetIDSelectionAsString = aMeetnetAsString;
    FMeetnetIDSelectionSet = true;
}

// The test ignores case: "wells.XLSX" stays as it is, while "wells.xls" becomes "wells.xls.xlsx".
QString TExportManager::WorkbookFileName(const QString& aFileName) {
    return aFileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
               ? aFileName
               : aFileName + QStringLiteral(".xlsx");
}

QString TExportManager::CriteriaFileName(const QString& aFileName) {
    const QString workbook = WorkbookFileName(aFileName);
    // The 5 is the length of ".xlsx", which WorkbookFileName has made sure is there: both "wells"
    // and "wells.xlsx" give "wells.txt".
    return workbook.left(workbook.size() - 5) + QStringLiteral(".txt");
}

// Each setter must have been called once, and at least one network must be selected. An empty list
// of substances is let through.
void TExportManager::CheckExportPreconditions(const char* aOperation, const QString& aFileName) const {
    Assert(FStofIDSelectionSet && FPeriodeSelectionSet && FTypeMeetlocatieSet && FFilterDiepteSelectionSet &&
               FMeetnetIDSelectionSet,
           Op(aOperation) + QStringLiteral("not all selection criteria have been given."));
    Assert(!IsEmptyStr(aFileName), Op(aOperation) + QStringLiteral("empty file name."));
    Assert(FMeetnetIDSelection.Count() > 0, Op(aOperation) + QStringLiteral("no networks selected."));
}

// Collects all lines before the file is opened, so a failing lookup leaves no file behind. The
// name is used as given; no extension is added.
void TExportManager::ExportSelectionCriteria(const QString& aFileName) {
    CheckExportPreconditions("ExportSelectionCriteria", aFileName);
    // Pads the label to 35 characters on the right, so the colons line up under each other.
    const QString label = QStringLiteral("%-35s");
    QStringList lines;
    lines << Text(QStringLiteral("Title"));
    lines << Format("%s: %s", {Text(QStringLiteral("Versie")), VersionText()});
    lines << Format("%s: %s", {Text(QStringLiteral("Datum")), ShortDateText(QDate::currentDate())});
    lines << QString();
    lines << Text(QStringLiteral("SelectieCriteria"));
    lines << QString();
    for (const int64_t stofID : FStofIDSelection)
        lines << Format(label + QStringLiteral(": %s"),
                        {Text(QStringLiteral("Stof.Casnr")), StofNaamCasNr(stofID)});
    lines << QString();
    lines << Format(label + QStringLiteral(": %d - %d"),
                    {Text(QStringLiteral("Periode")), FBeginJaarSelection, FEindJaarSelection});
    lines << QString();
    lines << Format(label + QStringLiteral(":"), {Text(QStringLiteral("TypeMeetlocatie"))}) +
                 QStringLiteral(" ") + Text(Format("typebron%d", {FTypeMeetlocatie}));
    lines << QString();
    // Depths are given for type 0 only; for type 1 the line says that they do not apply.
    if (FTypeMeetlocatie == 0)
        lines << Format(
            label + QStringLiteral(": %3.2f - %3.2f"),
            {Text(QStringLiteral("Filterdiepte")), FFilterDiepteBeginSelection, FFilterDiepteEndSelection});
    else
        lines << Format(label + QStringLiteral(": %s"),
                        {Text(QStringLiteral("Filterdiepte")), Text(QStringLiteral("NotAppl"))});
    lines << Format(label + QStringLiteral(": %s "),
                    {Text(QStringLiteral("Meetnetten")), FMeetnetIDSelectionAsString});

    try {
        TFileWriter writer(aFileName);
        for (const QString& line : lines)
            writer.WriteLn(line);
        writer.Close();
    } catch (const EFileAccessError& e) {
        // A file that was only partly written is removed before the error is passed on.
        QFile::remove(aFileName);
        throw Exception(
            FileAccessMessageShort(aFileName, ClassName, "ExportSelectionCriteria", e.SystemText()));
    }
    // Remembered only after a complete write, so that ExportSelection can delete this file when
    // the workbook that belongs to it fails.
    FCriteriaFileWritten = aFileName;
}

int32_t TExportManager::ExportSelection1(const QString& aFileName) {
    return ExportSelection(1, aFileName);
}
int32_t TExportManager::ExportSelection2(const QString& aFileName) {
    return ExportSelection(2, aFileName);
}
int32_t TExportManager::ExportSelection3(const QString& aFileName) {
    return ExportSelection(3, aFileName);
}

namespace {

// The tables of an export joined from the values of the substance outwards. The engine keeps outer joins
// in the order written, so it starts at the substance's values (by the index on their substance) instead
// of walking every well; each IS NOT NULL makes its outer join an inner one (the column is the one its
// join compares, so it is null exactly when no row matched), so the rows are those of the inner joins.
// Export 0 stands for the value rows: the values with their analyses, samples and tubes only.
QString EngineOrderJoins(int aExportNr) {
    // One joined table: its condition, the column tested for null, and the first and last export
    // that use it, both included.
    struct TJoin {
        const char* Table;
        const char* On;
        const char* Key;
        int FromExport;
        int ToExport;
    };
    // The order matters, since a condition may only name tables that stand above it: Put needs
    // Buis, and Meetnet needs PutxMeetnet.
    static constexpr TJoin joins[] = {
        {"Analyse", "Analyse.AnalyseID = Meetwaarde.AnalyseID", "Analyse.AnalyseID", 0, 3},
        {"Monster", "Monster.MonsterID = Analyse.MonsterID", "Monster.MonsterID", 0, 3},
        {"Buis", "Buis.BuisID = Monster.BuisID", "Buis.BuisID", 0, 3},
        {"Put", "Put.PutID = Buis.PutID", "Put.PutID", 1, 3},
        {"PutEigenaar", "PutEigenaar.PutEigenaarID = Put.PutEigenaarID", "PutEigenaar.PutEigenaarID", 1, 3},
        {"PutxMeetnet", "PutxMeetnet.PutID = Put.PutID", "PutxMeetnet.PutID", 1, 3},
        {"Meetnet", "Meetnet.MeetnetID = PutxMeetnet.MeetnetID", "Meetnet.MeetnetID", 1, 3},
        {"Meetronde", "Meetronde.MeetrondeID = Monster.MeetrondeID", "Meetronde.MeetrondeID", 2, 3},
        {"Lab", "Lab.LabID = Analyse.LabID", "Lab.LabID", 2, 3},
        {"Stof", "Stof.StofID = Meetwaarde.StofID", "Stof.StofID", 3, 3},
    };
    QString from = QStringLiteral(" FROM Meetwaarde");
    QString where = QStringLiteral(" WHERE");
    for (const TJoin& join : joins) {
        // Export 0 takes Analyse, Monster and Buis; export 1 adds the four from Put to Meetnet;
        // export 2 adds Meetronde and Lab; export 3 adds Stof.
        if (aExportNr < join.FromExport || aExportNr > join.ToExport)
            continue;
        // The text " WHERE" has 6 characters, so a longer one already holds a condition and needs
        // AND before the next.
        from += QStringLiteral(" LEFT JOIN %1 ON %2").arg(QLatin1String(join.Table), QLatin1String(join.On));
        where += QStringLiteral("%1 %2 IS NOT NULL")
                     .arg(where.size() > 6 ? QStringLiteral(" AND") : QString(), QLatin1String(join.Key));
    }
    // Analyse takes part in every export, so the WHERE part is never empty and callers can append
    // conditions that begin with AND.
    return from + where + QStringLiteral(" ");
}

} // namespace

// Always the form with a plain table list, whatever the engine; ExportSQL gives the statement that
// is really run.
QString TExportManager::SelectionSQL(int aExportNr, int64_t aStofID) const {
    return StatementSQL(aExportNr, aStofID, false);
}

QString TExportManager::ExportSQL(int aExportNr, int64_t aStofID) const {
    return StatementSQL(aExportNr, aStofID, DialectOf(FDBNotOwned->DBType()) == TDialect::Firebird);
}

// Builds one statement for one substance out of the select list, the joins, the filters and the
// order. Both ways of joining end inside a WHERE part, so the filters after them are shared. The
// two forms select the same rows; only the order of the joins, and of rows with equal sort keys,
// can differ.
QString TExportManager::StatementSQL(int aExportNr, int64_t aStofID, bool aEngineOrder) const {
    Assert(aExportNr >= 1 && aExportNr <= 3, Op("SelectionSQL") + Format("invalid export %d.", {aExportNr}));
    const TDialect dialect = DialectOf(FDBNotOwned->DBType());
    const bool firebird = dialect == TDialect::Firebird;
    QString sql;
    switch (aExportNr) {
    case 1:
        // Each select list ends in a comma, because the quality codes are appended below in the
        // wording of the dialect.
        sql = QStringLiteral(
            "SELECT Put.PutID, Put.Code, Put.CodeTNO, Put.PutGroep, Put.TypeBron, Put.JaarInrichting,        "
            "Put.DatumInrichting, Put.X_RD, Put.Y_RD,        Buis.BuisNr, Buis.FilterDiepteBovenM, "
            "Buis.FilterDiepteOnderM,        PutEigenaar.PutEigenaarCode,        Meetnet.Naam, "
            "Meetnet.HoortBijID,");
        // Access requires AS before a column alias, while Firebird accepts the alias without it.
        sql += firebird ? QStringLiteral(" Put.KwaliteitsCode QPut, Buis.KwaliteitsCode QBuis")
                        : QStringLiteral(" Put.KwaliteitsCode AS QPut, Buis.KwaliteitsCode AS QBuis");
        if (!aEngineOrder)
            sql += QStringLiteral(
                " FROM  Put, Buis, PutxMeetnet, Meetnet, PutEigenaar, Monster, Analyse, Meetwaarde ");
        break;
    case 2:
        sql = QStringLiteral(
            "SELECT Put.PutID, Put.Code, Put.CodeTNO, Put.PutGroep, Put.TypeBron, Put.JaarInrichting, "
            "Put.DatumInrichting, Put.X_RD, Put.Y_RD, Buis.BuisNr, Buis.FilterDiepteBovenM, "
            "Buis.FilterDiepteOnderM, PutEigenaar.PutEigenaarCode, Monster.MonsterNr, Monster.MonsterDatum, "
            "Monster.MonsterJaar, Monster.KwaliteitsCode, Lab.LabID, Lab.LabCode, Meetnet.MeetnetCode, "
            "Meetnet.HoortBijID, ");
        break;
    default:
        sql = QStringLiteral(
            "SELECT Put.PutID, Put.Code, Put.CodeTNO, Put.PutGroep, Put.TypeBron, Put.JaarInrichting, "
            "Put.DatumInrichting, Put.X_RD, Put.Y_RD, Buis.BuisNr, Buis.FilterDiepteBovenM, "
            "Buis.FilterDiepteOnderM, PutEigenaar.PutEigenaarCode, Monster.MonsterNr, Monster.MonsterDatum, "
            "Monster.MonsterJaar, Lab.LabID, Lab.LabCode, Meetnet.MeetnetCode, "
            "Meetnet.HoortBijID,Meetwaarde.ConcentratieCode, Meetwaarde.Concentratie, "
            "Monster.KwaliteitsCode, "
            "Stof.NaamNL, Stof.NaamUK, Stof.CasNr, Stof.ProductGroepCode, ");
        break;
    }
    if (aExportNr > 1)
        sql += firebird ? QStringLiteral(" Put.KwaliteitsCode QPut, Buis.KwaliteitsCode QBuis,") +
                              QStringLiteral(" Meetronde.Naam NaamMeetronde")
                        : QStringLiteral(" Put.KwaliteitsCode AS QPut, Buis.KwaliteitsCode AS QBuis, ") +
                              QStringLiteral(" Meetronde.Naam AS NaamMeetronde");
    if (aEngineOrder) {
        sql += EngineOrderJoins(aExportNr);
    } else {
        // The tables listed here must match the join conditions below. A table without its
        // condition would multiply the rows.
        if (aExportNr > 1)
            sql += aExportNr == 2
                       ? QStringLiteral(" FROM  Put, Buis, PutxMeetnet, Meetnet, PutEigenaar, Monster, "
                                        "Analyse, Meetwaarde, Meetronde, Lab ")
                       : QStringLiteral(" FROM  Put, Buis, PutxMeetnet, Meetnet, PutEigenaar, Monster, "
                                        "Analyse, Meetwaarde, Meetronde, Lab, Stof");
        sql += QStringLiteral(" WHERE Put.PutID = Buis.PutID ");
        sql += QStringLiteral(" AND   PutEigenaar.PutEigenaarID = Put.PutEigenaarID ");
        sql += QStringLiteral(" AND   PutxMeetnet.PutID = Put.PutID ");
        sql += QStringLiteral(" AND   PutxMeetnet.MeetnetID = Meetnet.MeetnetID ");
        sql += QStringLiteral(" AND   Buis.BuisID = Monster.BuisID ");
        sql += QStringLiteral(" AND   Monster.MonsterID = Analyse.MonsterID ");
        sql += QStringLiteral(" AND   Analyse.AnalyseID = Meetwaarde.AnalyseID ");
        // Export 1 does not list Meetronde, Lab and Stof, so their conditions may only appear for
        // the exports that do.
        if (aExportNr > 1) {
            sql += QStringLiteral(" AND   Monster.MeetrondeID = Meetronde.MeetrondeID ");
            sql += QStringLiteral(" AND   Analyse.LabID = Lab.LabID ");
        }
        if (aExportNr == 3)
            sql += QStringLiteral(" AND   Meetwaarde.StofID = Stof.StofID ");
    }
    sql += QStringLiteral(" AND   Meetwaarde.StofID = ") + QString::number(aStofID);
    sql += DepthSQL();
    sql += QStringLiteral(" AND   Put.TypeBron = ") + QString::number(FTypeMeetlocatie);
    sql += YearSQL(firebird);
    // The filter is on the network, so a well that belongs to two selected networks gives a row
    // for each of them.
    sql += QStringLiteral(" AND   ") + FMeetnetIDSelection.SQLIn(QStringLiteral("Meetnet.MeetnetID"));
    // The joins give a row for every value, and the grouping folds them together: a tube with 40
    // values in one network becomes one row. Every selected column must be in the grouping, so a
    // new column for export 1 has to be added in both places.
    if (aExportNr == 1) {
        sql += QStringLiteral(" GROUP BY Put.PutID, Put.Code, Put.CodeTNO, Put.PutGroep, Put.TypeBron, "
                              "Put.JaarInrichting, ");
        sql += QStringLiteral("       Put.DatumInrichting, Put.KwaliteitsCode, Put.X_RD, Put.Y_RD,");
        sql += QStringLiteral("       Buis.BuisNr, Buis.FilterDiepteBovenM, Buis.FilterDiepteOnderM, "
                              "Buis.KwaliteitsCode, ");
        sql += QStringLiteral("       PutEigenaar.PutEigenaarCode, ");
        sql += QStringLiteral("       Meetnet.Naam, Meetnet.HoortBijID");
        sql += QStringLiteral(" ORDER BY Put.PutID, Buis.BuisNr");
    } else {
        sql += QStringLiteral(" ORDER BY Put.PutID, Buis.BuisNr, Monster.MonsterNr");
        // Rows of one sample (one per network of the well) in a fixed order, whatever the plan.
        if (aEngineOrder)
            sql += QStringLiteral(", Meetnet.MeetnetID, Meetwaarde.MeetwaardeID");
    }
    return sql;
}

QString TExportManager::DepthSQL() const {
    QString sql;
    // With limits 10 and 20 a filter from 12 to 15 is selected and one from 8 to 12 is not, as the
    // whole filter must lie between them. A tube without depths drops out as soon as the limits
    // apply, because a comparison with null is never true.
    if (FTypeMeetlocatie == 0) {
        if (FFilterDiepteFilters) {
            sql += QStringLiteral(" AND   Buis.FilterDiepteBovenM >=") +
                   FloatToStrG(FFilterDiepteBeginSelection);
            sql +=
                QStringLiteral(" AND   Buis.FilterDiepteOnderM <= ") + FloatToStrG(FFilterDiepteEndSelection);
        }
    } else {
        // For the other type only tubes with neither depth are selected, and the limits play no
        // part.
        sql += QStringLiteral(" AND   Buis.FilterDiepteBovenM is null");
        sql += QStringLiteral(" AND   Buis.FilterDiepteOnderM is null");
    }
    return sql;
}

QString TExportManager::YearSQL(bool aFirebird) const {
    // Both limits are included. A sample dated in 2005 counts as 2005 even if its year column says
    // 2004; without a date the year column decides, and with neither the sample is left out.
    QString sql;
    // The sample year as the measurement store reads it: the year of the date, else the year column.
    if (aFirebird) {
        const QString year =
            QStringLiteral("COALESCE(extract(year from Monster.MonsterDatum), Monster.MonsterJaar)");
        sql +=
            QStringLiteral(" AND   ") + year + QStringLiteral(" >= ") + QString::number(FBeginJaarSelection);
        sql +=
            QStringLiteral(" AND   ") + year + QStringLiteral(" <= ") + QString::number(FEindJaarSelection);
    } else {
        // Makes the same choice with IIf, since Access SQL has no COALESCE.
        const QString year = QStringLiteral(
            "IIf(Monster.MonsterDatum Is Null, Monster.MonsterJaar, Year(Monster.MonsterDatum))");
        sql += QStringLiteral(" AND   (") + year + QStringLiteral(" >= ") +
               QString::number(FBeginJaarSelection) + QStringLiteral(")");
        sql += QStringLiteral(" AND   (") + year + QStringLiteral(" <= ") +
               QString::number(FEindJaarSelection) + QStringLiteral(")");
    }
    return sql;
}

// The narrow statement for exports 2 and 3, in Firebird's wording only. It does not filter on
// network or type of well and selects no well details; ExportSelection hands the networks and the
// type to TExportValueRows instead. The value's ID comes last in the order, so values of one
// sample keep a fixed sequence.
QString TExportManager::ValueRowsSQL(int64_t aStofID) const {
    return QStringLiteral("SELECT Buis.PutID, Buis.BuisID, Buis.BuisNr, Buis.FilterDiepteBovenM, "
                          "Buis.FilterDiepteOnderM, Buis.KwaliteitsCode QBuis, Monster.MonsterNr, "
                          "Monster.MonsterDatum, Monster.MonsterJaar, Monster.KwaliteitsCode, "
                          "Monster.MeetrondeID, Analyse.LabID, Meetwaarde.MeetwaardeID, "
                          "Meetwaarde.ConcentratieCode, Meetwaarde.Concentratie") +
           EngineOrderJoins(0) + QStringLiteral(" AND   Meetwaarde.StofID = ") + QString::number(aStofID) +
           DepthSQL() + YearSQL(true) +
           QStringLiteral(" ORDER BY Buis.PutID, Buis.BuisNr, Monster.MonsterNr, Meetwaarde.MeetwaardeID");
}

// The statement is read on a thread of its own while this one writes: the engine's time and the
// writer's overlap. Events are handled here, on the thread of the windows, as rows are written.
int32_t TExportManager::WriteValueRows(TExportValueRows& aRows, int64_t aStofID, TSheetWriter& aSheet,
                                       int32_t aCount) {
    // Opened before the thread starts, so a statement that fails raises here directly.
    const std::unique_ptr<TDACQuery> query = FDBNotOwned->OpenQuery(ValueRowsSQL(aStofID));
    TExportBatchPipe pipe;
    // An exception that leaves a thread function ends the program, so it is caught and handed to
    // the pipe. Finish is called on success too, with an empty pointer, and tells the writing side
    // that no more batches follow.
    std::thread reader([&] {
        std::exception_ptr error;
        try {
            aRows.Read(*query, aStofID,
                       [&](std::unique_ptr<TExportRowBatch> aBatch) { return pipe.Push(std::move(aBatch)); });
        } catch (...) {
            error = std::current_exception();
        }
        pipe.Finish(std::move(error));
    });
    // Also when writing fails: the reader is stopped and waited for before the query goes.
    struct TJoin {
        TExportBatchPipe& Pipe;
        std::thread& Reader;
        // Declared last, so it runs before the thread, the pipe and the query are destroyed;
        // destroying a thread that was not joined would end the program. Stop must come before
        // join, or a reader still handing over batches could keep join waiting.
        ~TJoin() {
            Pipe.Stop();
            Reader.join();
        }
    } join{pipe, reader};
    int32_t count = aCount;
    // An empty pointer from the pipe ends the loop.
    while (const std::unique_ptr<TExportRowBatch> batch = pipe.Pop()) {
        // The batch holds its cells as one flat list of pointers, row after row, so a single
        // running pointer visits them in writing order.
        const TExportCell* const* cells = batch->Cells.data();
        for (int row = 0; row < batch->Rows; ++row) {
            aSheet.NextRow();
            for (int col = 0; col < batch->Columns; ++col)
                aSheet.Cell(**cells++);
            // The count goes on from the substances before, so events are handled after every 1000
            // rows of the whole export, not of each substance.
            if (++count % 1000 == 0)
                PlatformServices::Get().ProcessEvents();
        }
    }
    query->Close();
    // The total including aCount, so the caller replaces its count with it and does not add.
    return count;
}

// Runs one export from start to finish and returns the number of data rows, without titles and
// headers. Everything from creating the workbook to closing it is inside one try, so a failure at
// any point also removes the criteria file.
int32_t TExportManager::ExportSelection(int aExportNr, const QString& aFileName) {
    const QByteArray operation = QByteArrayLiteral("ExportSelection") + QByteArray::number(aExportNr);
    CheckExportPreconditions(operation.constData(), aFileName);
    const QString fileName = WorkbookFileName(aFileName);

    QStringList headers;
    for (const TColumn& column : cColumns)
        if (column.In[aExportNr - 1])
            headers << Text(QStringLiteral("dbfieldname.") + QString::fromLatin1(column.Key));

    // Exports 2 and 3 on Firebird read their rows from the value statement and its small tables.
    const bool valueRows =
        aExportNr > 1 && !FOneStatementPerStof && DialectOf(FDBNotOwned->DBType()) == TDialect::Firebird;
    int32_t count = 0;
    try {
        TSheetWriter sheet(fileName, FRowLimit, headers, valueRows);
        // The wells of the water companies, whose coordinates are never shown.
        std::unordered_set<int64_t> waterbedrijfPutten;
        {
            // Read once for the whole export. It does not look at the selected networks, so a well
            // of a selected network that also belongs to a water company network still has its
            // coordinates hidden.
            const std::unique_ptr<TDACQuery> query = FDBNotOwned->OpenQuery(Format(
                "SELECT DISTINCT PUTXMEETNET.PUTID FROM MEETNET, PUTXMEETNET WHERE MEETNET.MEETNETID = "
                "PUTXMEETNET.MEETNETID AND MEETNET.HOORTBIJID = %d",
                {static_cast<long long>(WaterbedrijvenHoortBijID)}));
            for (; !query->Eof(); query->Next())
                waterbedrijfPutten.insert(query->AsLargeInt(0));
            query->Close();
        }
        std::unique_ptr<TExportValueRows> valueRowsReader;
        const int total = static_cast<int>(FStofIDSelection.size());
        for (int i = 0; i < total; ++i) {
            const int64_t stofID = FStofIDSelection[size_t(i)];
            // Written before the rows are read, so a substance without any rows still shows up
            // with its title.
            sheet.Title(StofNaamCasNr(stofID));
            if (valueRows) {
                // Made at the first substance and kept for the rest, so its setup is done once per
                // export.
                if (!valueRowsReader) {
                    TExportValueRows::TSetup setup;
                    setup.ExportNr = aExportNr;
                    setup.TypeMeetlocatie = FTypeMeetlocatie;
                    // The value statement does not filter on networks, so the reader needs the
                    // list.
                    for (int32_t n = 0; n < FMeetnetIDSelection.Count(); ++n)
                        setup.Networks.push_back(FMeetnetIDSelection.Items(n));
                    setup.TypeTexts[0] = Text(QStringLiteral("typebron0"));
                    setup.TypeTexts[1] = Text(QStringLiteral("typebron1"));
                    setup.Versie = FDBVersie;
                    // Index 0 selects the Dutch names, the same choice WriteRow makes between
                    // NaamNL and NaamUK.
                    setup.DutchNames = TLanguagesManager::GetSingleton().LanguageIndex() == 0;
                    setup.WaterbedrijfPutten = waterbedrijfPutten;
                    valueRowsReader = std::make_unique<TExportValueRows>(*FDBNotOwned, std::move(setup));
                }
                count = WriteValueRows(*valueRowsReader, stofID, sheet, count);
            } else {
                const std::unique_ptr<TDACQuery> query = FDBNotOwned->OpenQuery(ExportSQL(aExportNr, stofID));
                // The positions belong to this one query, so they are looked up again for each
                // substance but not for each row.
                const TFields fields(aExportNr, *query);
                for (; !query->Eof(); query->Next()) {
                    sheet.NextRow();
                    WriteRow(aExportNr, sheet, *query, &fields,
                             waterbedrijfPutten.count(query->AsLargeInt(fields.PutID)) > 0);
                    ++count;
                    if (count % 1000 == 0)
                        PlatformServices::Get().ProcessEvents();
                }
                query->Close();
            }
            // Reports the number of substances done, from 1 up to the total, also for a substance
            // without rows. The handler is optional.
            if (FOnStofDone)
                FOnStofDone(i + 1, total);
        }
        // Inside the try, so a workbook that cannot be finished counts as a failed export.
        sheet.Close();
    } catch (const EWorkbookFailure& e) {
        // Workbook failures get a message with the file name; the handler below passes all others
        // on unchanged. Both delete the criteria file, as it would describe an export that does
        // not exist.
        if (!FCriteriaFileWritten.isEmpty())
            QFile::remove(FCriteriaFileWritten);
        throw Exception(
            FileAccessMessageShort(fileName, ClassName, QString::fromLatin1(operation), e.SystemMessage));
    } catch (...) {
        if (!FCriteriaFileWritten.isEmpty())
            QFile::remove(FCriteriaFileWritten);
        throw;
    }
    return count;
}

// Writes one row in the column order of cColumns. A value that does not apply is still written as
// an empty cell, because leaving the call out would shift the rest of the row.
void TExportManager::WriteRow(int aExportNr, TSheetWriter& aSheet, const TDACQuery& aQuery,
                              const void* aFields, bool aWaterbedrijfPut) {
    // The pointer must refer to a TFields made from this same query and export number; the cast
    // cannot check that.
    const TFields& f = *static_cast<const TFields*>(aFields);
    const auto text = [&](int aIndex) { return aQuery.AsString(aIndex); };
    // A null date becomes an invalid QDate, which DateCell leaves empty.
    const auto date = [&](int aIndex) {
        return aQuery.IsNull(aIndex) ? QDate() : QDateFromDateTime(aQuery.AsDateTime(aIndex));
    };

    aSheet.Cell(text(f.Code));
    aSheet.Cell(text(f.CodeTNO));
    aSheet.Cell(text(f.PutGroep));
    aSheet.Cell(Text(Format("typebron%d", {aQuery.AsInteger(f.TypeBron)})));
    aSheet.Cell(text(f.JaarInrichting));
    const QDate inrichting = date(f.DatumInrichting);
    // A date before the year FirstJaarInrichting is left empty. The year column before it is
    // written as stored.
    aSheet.DateCell(inrichting.isValid() && inrichting.year() >= FirstJaarInrichting ? inrichting : QDate());
    aSheet.Cell(text(f.PutEigenaarCode));
    // An asterisk stands in both coordinate columns for a well of a water company.
    aSheet.Cell(aWaterbedrijfPut ? QStringLiteral("*") : text(f.X_RD));
    aSheet.Cell(aWaterbedrijfPut ? QStringLiteral("*") : text(f.Y_RD));
    aSheet.Cell(text(f.QPut));
    // Only type 0 shows the tube's number, depths and quality code.
    const bool tube = FTypeMeetlocatie == 0;
    aSheet.Cell(tube ? text(f.BuisNr) : QString());
    aSheet.Cell(tube ? text(f.FilterDiepteBovenM) : QString());
    aSheet.Cell(tube ? text(f.FilterDiepteOnderM) : QString());
    aSheet.Cell(tube ? text(f.QBuis) : QString());
    if (aExportNr == 1) {
        aSheet.Cell(text(f.Naam));
    } else {
        aSheet.Cell(text(f.MeetnetCode));
        aSheet.Cell(text(f.MonsterNr));
        aSheet.DateCell(date(f.MonsterDatum));
        aSheet.Cell(text(f.MonsterJaar));
        aSheet.Cell(text(f.KwaliteitsCode));
        aSheet.Cell(text(f.NaamMeetronde));
        // For the laboratory with ID EigenaarLabID the code of the well's owner is shown in place
        // of the laboratory's own code. The null test keeps a row without a laboratory from being
        // compared.
        const bool eigenaar = !aQuery.IsNull(f.LabID) && aQuery.AsLargeInt(f.LabID) == EigenaarLabID;
        aSheet.Cell(eigenaar ? text(f.PutEigenaarCode) : text(f.LabCode));
        if (aExportNr == 3) {
            aSheet.Cell(text(f.ConcentratieCode));
            aSheet.Cell(text(f.Concentratie));
            aSheet.Cell(TLanguagesManager::GetSingleton().LanguageIndex() == 0 ? text(f.NaamNL)
                                                                               : text(f.NaamUK));
            aSheet.Cell(text(f.CasNr));
            aSheet.Cell(text(f.ProductGroepCode));
        }
    }
    // The version closes every row, in line with "dbversie" as the last header.
    aSheet.Cell(FDBVersie);
}
