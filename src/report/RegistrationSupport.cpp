#include "RegistrationSupport.h"

#include "Format.h"
#include "StofLookups.h"
#include "TLanguageSwitch.h"
#include "TLanguagesManager.h"

namespace {
const QString MainClassName = QStringLiteral("TfrmMain_FRT");
} // namespace

TRegistrationStof CheckRegistrationStof(TDACDatabase* aDB, int64_t aStofID) {
    std::unique_ptr<TdcStof> stoffen;
    GetStofByStofID(aDB, aStofID, true, stoffen);
    const TdciStof& stof = *stoffen->Item(0);
    TLanguagesManager& texts = TLanguagesManager::GetSingleton();
    TRegistrationStof result;
    result.Naam = texts.CurLanguage() == QLatin1String(LanguageNederlands) ? stof.NaamNL() : stof.NaamUK();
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
    const QString name = english >= 0 ? texts.TextIn(id, english) : QString();
    return name.isEmpty() ? texts.GetText(id) : name;
}
