#include "RegistrationAction.h"

#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "StofLookups.h"
#include "TLanguageSwitch.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TReportRegistration.h"
#include "TfrmReportRegistrationQry.h"

namespace {

const char* const MainClassName = "TfrmMain_FRT";

QString MainText(std::initializer_list<QString> aID) {
    QStringList id{QString::fromLatin1(MainClassName)};
    for (const QString& element : aID)
        id.append(element);
    return TLanguagesManager::GetSingleton().GetText(id);
}

// The name of the substance in the user's language.
QString NaamInUserLanguage(const TdciStof& aStof) {
    return TLanguagesManager::GetSingleton().CurLanguage() == QLatin1String(LanguageNederlands)
               ? aStof.NaamNL()
               : aStof.NaamUK();
}

} // namespace

std::optional<TRegistrationChoices> ShowRegistrationQuery(QWidget* aParent, const QString& aSubstance,
                                                          double aFilterDiepteBegin, double aFilterDiepteEnd,
                                                          int32_t aBeginJaar, int32_t aEindJaar) {
    TfrmReportRegistrationQry window(aParent, aSubstance, aFilterDiepteBegin, aFilterDiepteEnd, aBeginJaar,
                                     aEindJaar);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return TRegistrationChoices{window.FilterDiepteBeginSelection(), window.FilterDiepteEndSelection(),
                                window.PeriodAsForRegistration(), window.FilterDiepteAsForRegistration()};
}

void RunRegistrationReport(const TMainActionArgs& aArgs, const TRegistrationQuery& aQuery) {
    Assert(aArgs.Database != nullptr && !aArgs.StofIDs.empty(),
           QStringLiteral("RunRegistrationReport : no database or no substance"));
    const int64_t stofID = aArgs.StofIDs.front();
    std::unique_ptr<TdcStof> stoffen;
    GetStofByStofID(aArgs.Database, stofID, true, stoffen);
    const TdciStof& stof = *stoffen->Item(0);
    const QString naam = NaamInUserLanguage(stof);
    if (stof.TOELATINGGEWASBESCHERMING() != QLatin1String("Y")) {
        PlatformServices::Get().MessageDlg(
            Format(MainText({QStringLiteral("cbxRegistrationCloseUp"), QStringLiteral("StofNietToegelaten")}),
                   {Format("%s (%s)", {naam, stof.CASNr()})}),
            TMsgDlgType::mtError, mbOK);
        return;
    }

    // The selection of the store; the panel's criteria stand in when no store is given.
    const TMeetWaardenCached* store = aArgs.MeetWaarden;
    const double diepteBegin = store ? store->FilterDiepteBeginSelection() : aArgs.FilterDiepteBegin;
    const double diepteEnd = store ? store->FilterDiepteEndSelection() : aArgs.FilterDiepteEnd;
    const int32_t beginJaar = store ? store->BeginJaarSelection() : aArgs.BeginJaar;
    const int32_t eindJaar = store ? store->EindJaarSelection() : aArgs.EindJaar;
    const std::optional<TRegistrationChoices> choices =
        aQuery(aArgs.Parent, naam, diepteBegin, diepteEnd, beginJaar, eindJaar);
    if (!choices)
        return;

    const QString path = PlatformServices::Get().SaveFileDialog(
        QString(), aArgs.ItemText + QStringLiteral(".xlsx"),
        QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*"), QStringLiteral("xlsx"), true);
    if (path.isEmpty())
        return;

    {
        const TBusyCursorGuard busy;
        QString reportName;
        {
            const TLanguageSwitch english(QString::fromLatin1(LanguageEnglishUK));
            reportName = MainText({QStringLiteral("cbxRegistration"), Format("Item%d", {aArgs.ItemIndex})});
        }
        TReportRegistration report(aArgs.Database);
        report.Report(path, reportName, stofID, choices->FilterDiepteBegin, choices->FilterDiepteEnd,
                      beginJaar, eindJaar, choices->PeriodAsForRegistration,
                      choices->FilterDiepteAsForRegistration);
    }
    PlatformServices::Get().MessageDlg(MainText({QStringLiteral("msgRapportKlaar")}), TMsgDlgType::mtCustom,
                                       mbOK);
}
