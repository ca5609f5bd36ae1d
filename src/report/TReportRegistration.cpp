/*
 * Builds the registration report of one substance in FSheet and saves it as a workbook. Report
 * drives the work: it checks its arguments, has WriteHeader write the opening rows and fix the
 * period, calls Compute, writes the figures and land use from the resulting fields, and adds the
 * footer. These steps hand over their data through member fields, so their order is fixed. The
 * workbook is written last, so a report that ends in ENothingToReport produces none. Fixed texts
 * are English, while substance names follow the user's language.
 */
#include "TReportRegistration.h"

#include "AnalysisHelpers.h"
#include "Exception.h"
#include "FileAccessError.h"
#include "Format.h"
#include "RegistrationSupport.h"
#include "ReportWorkbook.h"
#include "SchemaInfo.h"
#include "StofLookups.h"
#include "TDACDatabase.h"
#include "TLanguageSwitch.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcStof.h"

#include <vector>

namespace {

// Pads with zeros, so 1 March 2009 reads 2009-03-01 whatever the user's date format; the messages
// of an empty report use ShortDateText instead.
QString DateText(const QDate& aDate) {
    return Format("%.4d-%.2d-%.2d", {aDate.year(), aDate.month(), aDate.day()});
}

// The name of a substance in aLanguage (the user's language) with its CAS number.
QString NameText(const TdciStof& aStof, const QString& aLanguage) {
    // A language other than these two raises an error here, whereas CheckRegistrationStof falls
    // back to the UK name.
    QString name;
    if (aLanguage == QLatin1String(LanguageNederlands))
        name = aStof.NaamNL();
    else if (aLanguage == QLatin1String(LanguageEnglishUK))
        name = aStof.NaamUK();
    else
        throw Exception(Format("Unknown language: %s", {aLanguage}));
    return Format("%s (CASNr %s)", {name, aStof.CASNr()});
}

const TdciStof& LocateStof(const TdcStof& aStoffen, int64_t aStofID) {
    // The list is a const reference for the layout code; locating only moves its search hint.
    TdcStof& list = const_cast<TdcStof&>(aStoffen);
    // The reference points into the list, so it holds only as long as the list lives and is not
    // reloaded.
    return *list.Item(list.LocateByItemID(0, aStofID, true));
}

QDate DateOf(TDateTime aDateTime) {
    return QDateFromDateTime(aDateTime);
}

// "%.1f" of the share of measured values among the results, or "*" without results.
QString PercentageText(int64_t aValues, int64_t aResults) {
    // Also keeps the division below from a zero divisor. For 3 values in 8 results the text is
    // "37.5"; the factor 100.0 makes the calculation floating point.
    if (aResults < 1)
        return QStringLiteral("*");
    return Format("%.1f", {aValues * 100.0 / aResults});
}

QString StatText(double aValue) {
    if (IsMissingDouble(aValue))
        return QStringLiteral("*");
    return FormatStatValue(aValue, 2, QString());
}

QString LayerCountsText(int64_t aValues, int64_t aResults) {
    // 3 values in 8 results read "3/8 (37.5%)". Without results the percentage is left out and the
    // text is "0/0".
    if (aResults >= 1)
        return Format("%d/%d (%.1f%%)", {aValues, aResults, aValues * 100.0 / aResults});
    return Format("%d/%d", {aValues, aResults});
}

QString AverageText(double aAverage) {
    // Without usable points the average is missing; its text is then the 0 of "%.0f".
    return Format("%.0f", {IsMissingDouble(aAverage) ? 0.0 : aAverage});
}

} // namespace

TReportRegistration::TReportRegistration(TDACDatabase* aDB) : FDB(aDB) {
    // The null check has to come first, as the next one calls a method of the database. The
    // connection is checked here only, not again in Report.
    Assert(aDB != nullptr, Format("%s.%s : database not assigned", {ClassName, "Create"}));
    Assert(aDB->Connected(), Format("%s.%s : database not connected", {ClassName, "Create"}));
}

TReportRegistration::~TReportRegistration() = default;

QDate TReportRegistration::Today() const {
    // A valid FToday replaces the system date; a default QDate is invalid, so the clock counts
    // unless a day was set. The day matters as the latest end of a period taken as for
    // registration.
    return FToday.isValid() ? FToday : QDate::currentDate();
}

void TReportRegistration::Report(const QString& aFilePath, const QString& aReportName, int64_t aStofID,
                                 double aFilterDiepteBoven, double aFilterDiepteOnder, int32_t aBeginJaar,
                                 int32_t aEindJaar, bool aPeriodAsForRegistration,
                                 bool aFilterDiepteAsForRegistration) {
    // Read once and handed down for the substance names. The switches to English further on are
    // confined to their own blocks and do not affect it.
    const QString language = TLanguagesManager::GetSingleton().CurLanguage();
    Assert(!aFilePath.trimmed().isEmpty(), Format("%s.%s : file path empty", {ClassName, "Report"}));
    // A layer of zero thickness is a valid choice, as the selection and the export accept it.
    Assert(!IsMissingDouble(aFilterDiepteBoven) && !IsMissingDouble(aFilterDiepteOnder) &&
               aFilterDiepteOnder >= aFilterDiepteBoven,
           Format("%s.%s : bottom of the target layer above its top", {ClassName, "Report"}));
    // The missing values are ruled out before the comparison, which would take them for ordinary
    // years. Equal years are accepted: 2015 to 2015 covers that one year.
    Assert(!IsMissingInteger(aBeginJaar) && !IsMissingInteger(aEindJaar) && aEindJaar >= aBeginJaar,
           Format("%s.%s : end year before begin year", {ClassName, "Report"}));

    FStofID = aStofID;
    // Starts from an empty sheet, so a second call on the same object does not add to the rows of
    // the first.
    FSheet = TReportSheet();
    // Local to this call: references and pointers to its items, as used by WriteHeader and
    // WriteRelatedStoffen, must not be kept in fields.
    TdcStof stoffen(FDB);
    stoffen.Open(omReplace);

    // Set before WriteHeader, which prints them.
    FFilterDiepteBoven = aFilterDiepteBoven;
    FFilterDiepteOnder = aFilterDiepteOnder;
    // More than output: this call also sets FDateBegin and FDateEind, so it cannot be moved below
    // the code that uses the period.
    WriteHeader(aReportName, language, stoffen, aBeginJaar, aEindJaar, aPeriodAsForRegistration,
                aFilterDiepteAsForRegistration);
    Compute();
    // Results decide, not measured values: one result in any of the three layers, from either
    // group, is enough for a report, even if no value was measured. The header rows already in
    // FSheet are not saved when this throws.
    if (ResultsCntInTgtLayWatCom + ResultsCntInTgtLayOther + ResultsCntAbvTgtLayWatCom +
            ResultsCntAbvTgtLayOther + ResultsCntBelTgtLayWatCom + ResultsCntBelTgtLayOther ==
        0)
        throw ENothingToReport(NoValuesText({DateOf(FDateBegin), DateOf(FDateEind)}));
    WriteFigures();
    WriteLandUse();
    {
        // The block ends the switch before SaveWorkbook runs, so a message about a failed save is
        // made in the user's language again.
        const TLanguageSwitch english(QString::fromLatin1(LanguageEnglishUK));
        FSheet.NextRow(2);
        FSheet.Text(0, AnalysisFooterText(VersionText(),
                                          QDateFromDateTime(TVersionInfo::GetSingleton().BuildDateAsDate())));
    }
    SaveWorkbook(aFilePath);
}

void TReportRegistration::WriteHeader(const QString& aReportName, const QString& aLanguage,
                                      const TdcStof& aStoffen, int32_t aBeginJaar, int32_t aEindJaar,
                                      bool aPeriodAsForRegistration, bool aFilterDiepteAsForRegistration) {
    // Relies on FStofID, and further down on the two depth fields, having been set by Report.
    const TdciStof& stof = LocateStof(aStoffen, FStofID);
    FSheet.NextRow(1);
    FSheet.Text(0, aReportName, true);
    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Substance"));
    FSheet.Text(1, NameText(stof, aLanguage));
    WriteRelatedStoffen(aLanguage, aStoffen, true);
    WriteRelatedStoffen(aLanguage, aStoffen, false);

    const TDateTime beginDatum = stof.TOELATINGBEGINDATUM2();
    const TDateTime eindDatum = stof.TOELATINGEINDDATUM2();
    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Date of first authorization"));
    // The missing marker is tested first, so that it is never converted and printed as if it were
    // a date.
    FSheet.Text(1, IsMissingDateTime(beginDatum) ? QStringLiteral("No date specified")
                                                 : DateText(DateOf(beginDatum)));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Expiration date"));
    FSheet.Text(1, IsMissingDateTime(eindDatum) ? QStringLiteral("None specified")
                                                : DateText(DateOf(eindDatum)));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Productgroup"));
    // Trimmed, so that a code of blanks only counts as not specified.
    const QString productGroep = stof.ProductGroepCode().trimmed();
    FSheet.Text(1, productGroep.isEmpty() ? QStringLiteral("None specified")
                                          : ProductGroepOmschrijving(productGroep));

    const TRegistrationPeriod period =
        RegistrationPeriod(beginDatum, eindDatum, aBeginJaar, aEindJaar, aPeriodAsForRegistration, Today());
    // Checked before the dates are stored, so an empty period never reaches FDateBegin and
    // FDateEind.
    if (period.Empty())
        throw ENothingToReport(EmptyPeriodText(period));
    const QDate begin = period.Begin;
    const QDate eind = period.Eind;
    // Encoding from year, month and day leaves out any time of day the authorisation or expiry
    // date carried.
    FDateBegin = EncodeDate(begin.year(), begin.month(), begin.day());
    FDateEind = EncodeDate(eind.year(), eind.month(), eind.day());

    FSheet.NextRow(2);
    FSheet.Text(0, aPeriodAsForRegistration
                       ? QStringLiteral("Selection of period (as proposed for registration)")
                       : QStringLiteral("Selection of period (according to user selection)"));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Begin date"));
    FSheet.Text(1, DateText(begin));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("End date"));
    FSheet.Text(1, DateText(eind));

    FSheet.NextRow(2);
    // This flag changes the label only: the depths printed are those passed to Report in both
    // cases. The period flag differs, as it also decides the dates.
    FSheet.Text(0, aFilterDiepteAsForRegistration
                       ? QStringLiteral("Depth of target layer (m-ss., as proposed for registration)")
                       : QStringLiteral("Depth of target layer (m-ss., according to user selection)"));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Top"));
    FSheet.Number(1, FFilterDiepteBoven);
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Bottom"));
    FSheet.Number(1, FFilterDiepteOnder);

    FSheet.NextRow(2);
    {
        // Needed because the caption comes from the language file; the literals around it are
        // English already.
        const TLanguageSwitch english(QString::fromLatin1(LanguageEnglishUK));
        FSheet.Text(0, TLanguagesManager::GetSingleton().GetText({"TfrmDescriptiveStatistics", "Caption"}),
                    true);
    }
}

void TReportRegistration::WriteRelatedStoffen(const QString& aLanguage, const TdcStof& aStoffen,
                                              bool aMetabolites) {
    // Collected first, because the line with the number precedes the names. The pointers refer to
    // items of aStoffen, not to copies.
    std::vector<const TdciStof*> listed;
    for (int64_t id : aMetabolites ? MetaboliteStofIDs(FStofID) : ParentStofIDs(FStofID)) {
        const TdciStof& related = LocateStof(aStoffen, id);
        // Related substances without measured values are left out, so "no metabolites" can also
        // mean that none has values. Of three metabolites with one measured, the sheet says "1
        // metabolite" and lists it as "Metabolite 1".
        if (related.AantalMeetwaarden() > 0)
            listed.push_back(&related);
    }
    const int n = static_cast<int>(listed.size());
    FSheet.NextRow(1);
    if (aMetabolites)
        FSheet.Text(0, n == 0   ? QStringLiteral("This substance has no metabolites")
                       : n == 1 ? QStringLiteral("This substance has 1 metabolite")
                                : Format("This substance has %d metabolites", {n}));
    else
        FSheet.Text(0, n == 0   ? QStringLiteral("This substance has no parents")
                       : n == 1 ? QStringLiteral("This substance has 1 parent")
                                : Format("This substance has %d parents", {n}));
    for (int i = 0; i < n; ++i) {
        FSheet.NextRow(1);
        FSheet.Text(0, Format(aMetabolites ? "Metabolite %d" : "Parent %d", {i + 1}));
        FSheet.Text(1, NameText(*listed[i], aLanguage));
    }
}

// Reads the fields as they stand after Compute. In the first block, fields ending in Other fill
// the column of the regional authorities, those ending in WatCom the water companies, and column 3
// covers both groups together.
void TReportRegistration::WriteFigures() {
    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Target layer"));
    FSheet.Text(1, QStringLiteral("regional"));
    FSheet.Text(2, QStringLiteral("water"));
    FSheet.Text(3, QStringLiteral("both"));
    FSheet.NextRow(1);
    FSheet.Text(1, QStringLiteral("authorities"));
    FSheet.Text(2, QStringLiteral("companies"));
    FSheet.Text(3, QStringLiteral("groups"));

    // Copied to 64 bits, so that the sums for column 3 are made in that width.
    const int64_t valuesOther = ValuesCntInTgtLayOther;
    const int64_t valuesWatCom = ValuesCntInTgtLayWatCom;
    const int64_t resultsOther = ResultsCntInTgtLayOther;
    const int64_t resultsWatCom = ResultsCntInTgtLayWatCom;
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Number of measurement values"));
    FSheet.Integer(1, valuesOther);
    FSheet.Integer(2, valuesWatCom);
    FSheet.Integer(3, valuesOther + valuesWatCom);
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Number of measurement results"));
    FSheet.Integer(1, resultsOther);
    FSheet.Integer(2, resultsWatCom);
    FSheet.Integer(3, resultsOther + resultsWatCom);
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Number of measurement values / results (%)"));
    FSheet.Text(1, PercentageText(valuesOther, resultsOther));
    FSheet.Text(2, PercentageText(valuesWatCom, resultsWatCom));
    // Calculated from the summed counts, not as the mean of the two percentages: 1 of 10 and 45 of
    // 90 give 46 of 100, so 46.0, and not the 30.0 halfway between 10.0 and 50.0.
    FSheet.Text(3, PercentageText(valuesOther + valuesWatCom, resultsOther + resultsWatCom));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Maximum measurement value (ug/L)"));
    FSheet.Text(1, StatText(MaxValueInTgtLayOther));
    FSheet.Text(2, StatText(MaxValueInTgtLayWatCom));
    FSheet.Text(3, StatText(MaxValueInTgtLayBoth));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("P90 of measurement values (ug/L)"));
    FSheet.Text(1, StatText(P90ValuesInTgtLayOther));
    FSheet.Text(2, StatText(P90ValuesInTgtLayWatCom));
    // Needs a field of its own, since the percentile of the combined values cannot be derived from
    // those of the two groups.
    FSheet.Text(3, StatText(P90ValuesInTgtLayBoth));

    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Layer above the target layer"));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Number of measurement values/number of measurement results"));
    // The two groups are pooled into one cell for this layer and the one below. Widening the first
    // operand makes the addition itself 64 bits wide.
    FSheet.Text(1, LayerCountsText(int64_t{ValuesCntAbvTgtLayOther} + ValuesCntAbvTgtLayWatCom,
                                   int64_t{ResultsCntAbvTgtLayOther} + ResultsCntAbvTgtLayWatCom));
    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Layer below the target layer"));
    FSheet.NextRow(1);
    FSheet.Text(0, QStringLiteral("Number of measurement values/number of measurement results"));
    FSheet.Text(1, LayerCountsText(int64_t{ValuesCntBelTgtLayOther} + ValuesCntBelTgtLayWatCom,
                                   int64_t{ResultsCntBelTgtLayOther} + ResultsCntBelTgtLayWatCom));
}

void TReportRegistration::WriteLandUse() {
    // The doubled percent sign prints as one: with a count of 12 the label ends in "(%, n=12)".
    const QString valuesLabel =
        Format("Land-use for the sampling points with measurement values (%%, n=%d)", {ValuesLandUseCnt});
    const QString resultsLabel =
        Format("Land-use for the sampling points with measurement results (%%, n=%d)", {ResultsLandUseCnt});
    // Begins a new row and puts the averages in the columns from 1 on, as text without decimals.
    const auto row = [this](const QString& aLabel, std::initializer_list<double> aAverages) {
        FSheet.NextRow(1);
        FSheet.Text(0, aLabel);
        int32_t col = 1;
        for (double average : aAverages)
            FSheet.Text(col++, AverageText(average));
    };
    // Unlike row, this stays on the current row, so that the headings stand beside the label just
    // written. Position alone ties a heading to its figures, so each list of averages must keep
    // the order of the names.
    const auto headings = [this](std::initializer_list<const char*> aNames) {
        int32_t col = 1;
        for (const char* name : aNames)
            FSheet.Text(col++, QString::fromLatin1(name));
    };

    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Land-use in sampling points from the regional authorities"), true);
    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Sampling points with land-use data"));
    headings({"AGRI", "URBA", "NATU", "SWAT"});
    row(valuesLabel, {ValuesAGRIPerc(), ValuesURBAPerc(), ValuesNATUPerc(), ValuesSWATPerc()});
    row(resultsLabel, {ResultsAGRIPerc(), ResultsURBAPerc(), ResultsNATUPerc(), ResultsSWATPerc()});

    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Agricultural land-use (AGRI) break down"));
    headings({"PAST", "MAIZ", "ARCR", "GRHO", "ORCH", "FBLB"});
    row(valuesLabel, {ValuesPASTPerc(), ValuesMAIZPerc(), ValuesARCRPerc(), ValuesGRHOPerc(),
                      ValuesORCHPerc(), ValuesFBLBPerc()});
    row(resultsLabel, {ResultsPASTPerc(), ResultsMAIZPerc(), ResultsARCRPerc(), ResultsGRHOPerc(),
                       ResultsORCHPerc(), ResultsFBLBPerc()});

    FSheet.NextRow(2);
    FSheet.Text(0, QStringLiteral("Land-use explanation:"));
    // Explains the codes used as headings above; a code added there needs a line here too.
    for (const char* line :
         {"n=number of sampling points", "AGRI=agriculture", "URBA=non-agricultural land-use in urban area",
          "NATU=non-agricultural land-use and fallow in rural area", "SWAT=surface water", "PAST=pasture",
          "MAIZ=maize", "ARCR=arable crops", "GRHO=greenhouses", "ORCH=fruit orchard", "FBLB=flower bulbs"}) {
        FSheet.NextRow(1);
        FSheet.Text(0, QString::fromLatin1(line));
    }
}

void TReportRegistration::SaveWorkbook(const QString& aFilePath) const {
    try {
        WriteReportWorkbook(FSheet, aFilePath);
    } catch (Exception& e) {
        // The message is replaced in the caught object and the bare throw passes that same object
        // on, so a caller can still catch a derived type.
        e.SetMessage(FileAccessMessageShort(aFilePath, QString::fromLatin1(ClassName),
                                            QStringLiteral("Report"), e.Message()));
        throw;
    } catch (const std::exception& e) {
        // A standard exception offers no way to change its message, so a new Exception takes its
        // place and the original type is lost to the caller.
        throw Exception(FileAccessMessageShort(aFilePath, QString::fromLatin1(ClassName),
                                               QStringLiteral("Report"), QString::fromUtf8(e.what())));
    }
}
