/*
 * Supplies what a registration report needs besides its sheet: the check and name of the
 * substance, the report's English name, the period to count and the messages for a report without
 * content. The functions keep no state and do not depend on one another. TReportRegistration takes
 * its period from here and throws the two messages as ENothingToReport.
 */
#include "RegistrationSupport.h"

#include "Format.h"
#include "ShortDateText.h"
#include "StofLookups.h"
#include "TLanguageSwitch.h"
#include "TLanguagesManager.h"

namespace {
const QString MainClassName = QStringLiteral("TfrmMain_FRT");
} // namespace

TRegistrationStof CheckRegistrationStof(TDACDatabase* aDB, int64_t aStofID) {
    std::unique_ptr<TdcStof> stoffen;
    GetStofByStofID(aDB, aStofID, true, stoffen);
    // Refers into stoffen, so the values needed are copied to the result before that list goes out
    // of scope.
    const TdciStof& stof = *stoffen->Item(0);
    TLanguagesManager& texts = TLanguagesManager::GetSingleton();
    TRegistrationStof result;
    result.BeginDatum = stof.TOELATINGBEGINDATUM2();
    result.EindDatum = stof.TOELATINGEINDDATUM2();
    // Every language other than Dutch gets the UK name.
    result.Naam = texts.CurLanguage() == QLatin1String(LanguageNederlands) ? stof.NaamNL() : stof.NaamUK();
    // Anything but exactly "Y", an empty value included, counts as not authorised.
    if (stof.TOELATINGGEWASBESCHERMING() != QLatin1String("Y"))
        result.Refusal = Format(texts.GetText({MainClassName, QStringLiteral("cbxRegistrationCloseUp"),
                                               QStringLiteral("StofNietToegelaten")}),
                                {Format("%s (%s)", {result.Naam, stof.CASNr()})});
    return result;
}

QString RegistrationReportName(int32_t aItemIndex) {
    // Read in "English, UK" without switching the language: the user's choice is neither changed nor
    // written, whatever happens.
    TLanguagesManager& texts = TLanguagesManager::GetSingleton();
    const QString id = Format(
        "%s.%s.%s", {MainClassName, QStringLiteral("cbxRegistration"), Format("Item%d", {aItemIndex})});
    const int english =
        static_cast<int>(texts.GetLanguages().indexOf(QString::fromLatin1(LanguageEnglishUK)));
    // When English is not among the languages, or has no text for the ID, the name falls back to
    // the current language.
    const QString name = english >= 0 ? texts.TextIn(id, english) : QString();
    return name.isEmpty() ? texts.GetText(id) : name;
}

TRegistrationPeriod RegistrationPeriod(TDateTime aBeginDatum, TDateTime aEindDatum, int32_t aBeginJaar,
                                       int32_t aEindJaar, bool aAsForRegistration, const QDate& aToday) {
    if (!aAsForRegistration)
        return {QDate(aBeginJaar, 1, 1), QDate(aEindJaar, 12, 31)};
    // The end year plays no part here. Authorised 2010-05-01, expired 2015-03-31 and today
    // 2024-06-01 gives 2010-05-01 to 2015-03-31. Without a first date, begin year 2000 and expiry
    // 1998-12-31 give a period that is Empty().
    TRegistrationPeriod period{
        IsMissingDateTime(aBeginDatum) ? QDate(aBeginJaar, 1, 1) : QDateFromDateTime(aBeginDatum), aToday};
    if (!IsMissingDateTime(aEindDatum) && QDateFromDateTime(aEindDatum) < period.Eind)
        period.Eind = QDateFromDateTime(aEindDatum);
    return period;
}

QString EmptyPeriodText(const TRegistrationPeriod& aPeriod) {
    return Format(TLanguagesManager::GetSingleton().GetText(
                      {QStringLiteral("TReportRegistration"), QStringLiteral("PeriodeLeeg")}),
                  {ShortDateText(aPeriod.Begin), ShortDateText(aPeriod.Eind)});
}

QString NoValuesText(const TRegistrationPeriod& aPeriod) {
    return Format(TLanguagesManager::GetSingleton().GetText(
                      {QStringLiteral("TReportRegistration"), QStringLiteral("GeenMeetwaarden")}),
                  {ShortDateText(aPeriod.Begin), ShortDateText(aPeriod.Eind)});
}
