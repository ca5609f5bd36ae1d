/*
 * Runs the registration report as a chain of steps, each of which can end it: checking the
 * substance, asking for depths and options, asking for a file, and writing the report. The query
 * window is reached through a function parameter, so a caller can supply the choices without a
 * dialog. Messages and the save dialog go through PlatformServices.
 */
#include "RegistrationAction.h"

#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "RegistrationSupport.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TReportRegistration.h"
#include "TfrmReportRegistrationQry.h"

namespace {
QString MainText(const char* aKey) {
    return TLanguagesManager::GetSingleton().GetText(
        {QStringLiteral("TfrmMain_FRT"), QString::fromLatin1(aKey)});
}
} // namespace

std::optional<TRegistrationChoices> ShowRegistrationQuery(QWidget* aParent, const QString& aSubstance,
                                                          double aFilterDiepteBegin, double aFilterDiepteEnd,
                                                          int32_t aBeginJaar, int32_t aEindJaar,
                                                          const TRegistrationPeriod& aRegistrationPeriod) {
    TfrmReportRegistrationQry window(aParent, aSubstance, aFilterDiepteBegin, aFilterDiepteEnd, aBeginJaar,
                                     aEindJaar);
    window.SetRegistrationPeriod(aRegistrationPeriod.Begin, aRegistrationPeriod.Eind);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    // The choices are read from the window's controls while it still exists; it is a local object
    // and is destroyed on return.
    return TRegistrationChoices{window.FilterDiepteBeginSelection(), window.FilterDiepteEndSelection(),
                                window.PeriodAsForRegistration(), window.FilterDiepteAsForRegistration()};
}

void RunRegistrationReport(const TMainActionArgs& aArgs, const TRegistrationQuery& aQuery) {
    // Must come before front() below, which is undefined on an empty list.
    Assert(aArgs.Database != nullptr && !aArgs.StofIDs.empty(),
           QStringLiteral("RunRegistrationReport : no database or no substance"));
    const int64_t stofID = aArgs.StofIDs.front();
    const TRegistrationStof stof = CheckRegistrationStof(aArgs.Database, stofID);
    if (!stof.Refusal.isEmpty()) {
        PlatformServices::Get().MessageDlg(stof.Refusal, TMsgDlgType::mtError, mbOK);
        return;
    }

    // The selection of the store; the panel's criteria stand in when no store is given.
    const TMeetWaardenCached* store = aArgs.MeetWaarden;
    // All four criteria come from the same source, either the store or the panel, so depths and
    // years belong to one selection. They only prefill the query here; the depths may still be
    // changed by the user.
    const double diepteBegin = store ? store->FilterDiepteBeginSelection() : aArgs.FilterDiepteBegin;
    const double diepteEnd = store ? store->FilterDiepteEndSelection() : aArgs.FilterDiepteEnd;
    const int32_t beginJaar = store ? store->BeginJaarSelection() : aArgs.BeginJaar;
    const int32_t eindJaar = store ? store->EindJaarSelection() : aArgs.EindJaar;
    const std::optional<TRegistrationChoices> choices = aQuery(
        aArgs.Parent, stof.Naam, diepteBegin, diepteEnd, beginJaar, eindJaar,
        RegistrationPeriod(stof.BeginDatum, stof.EindDatum, beginJaar, eindJaar, true, QDate::currentDate()));
    if (!choices)
        return;

    const QString path = PlatformServices::Get().SaveFileDialog(
        QString(), aArgs.ItemText + QStringLiteral(".xlsx"),
        QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*"), QStringLiteral("xlsx"), true);
    if (path.isEmpty())
        return;

    try {
        // The guard is local to the try block, so it is destroyed before either message box below
        // opens, both after success and when the exception unwinds.
        const TBusyCursorGuard busy;
        const QString reportName = RegistrationReportName(aArgs.ItemIndex);
        TReportRegistration report(aArgs.Database);
        // The depths are those returned by the query window, but the years are still the ones from
        // the selection: TRegistrationChoices carries no years, only a flag about the period.
        report.Report(path, reportName, stofID, choices->FilterDiepteBegin, choices->FilterDiepteEnd,
                      beginJaar, eindJaar, choices->PeriodAsForRegistration,
                      choices->FilterDiepteAsForRegistration);
    } catch (const ENothingToReport& e) {
        PlatformServices::Get().MessageDlg(e.Message(), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    PlatformServices::Get().MessageDlg(MainText("msgRapportKlaar"), TMsgDlgType::mtCustom, mbOK);
}
