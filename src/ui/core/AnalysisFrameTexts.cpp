/*
 * Builds the short texts of the analysis windows and runs their CSV export. Words come from
 * LanguageText, looked up by a key path with a fallback text, while years and depths go through
 * Format. A missing year or depth is turned into an empty string first, so the missing-value
 * number itself does not show.
 */
#include "AnalysisFrameTexts.h"

#include "AnalysisHelpers.h"
#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"
#include "PlatformServices.h"
#include "TMeetWaardenCached.h"
#include "UiTexts.h"

namespace {

// The word between the two ends of a range ("t/m" in Dutch, "to" in English).
QString TotEnMet() {
    return LanguageText({QStringLiteral("Application"), QStringLiteral("TotEnMet")}, QStringLiteral("to"));
}

} // namespace

// The spaces belong to the format, so 1990 with a missing end year gives "1990 to " with the space
// kept.
QString PeriodeText(int32_t aBeginJaar, int32_t aEindJaar) {
    const auto year = [](int32_t aJaar) {
        return IsMissingInteger(aJaar) ? QString() : Format("%d", {aJaar});
    };
    return Format("%s %s %s", {year(aBeginJaar), TotEnMet(), year(aEindJaar)});
}

// The type's number is also the fallback, so a type without a language text shows as its number.
QString TypeMeetlocatieText(int32_t aPutType) {
    return LanguageText({QStringLiteral("TypeMeetlocatie"), QString::number(aPutType)},
                        QString::number(aPutType));
}

QString FilterdiepteText(int32_t aPutType, double aBegin, double aEnd, const QString& aClassName,
                         const QString& aInternalErrorGuid) {
    if (aPutType == PutTypePut) {
        const auto depth = [](double aDepth) {
            return IsMissingDouble(aDepth) ? QString() : Format("%3.2f", {aDepth});
        };
        return Format("%s %s %s", {depth(aBegin), TotEnMet(), depth(aEnd)});
    }
    if (aPutType == PutTypeBron)
        return LanguageText(
            {aClassName, QStringLiteral("edtFilterdiepte"), Format("put_typebron_%d", {PutTypeBron})},
            QStringLiteral("not applicable to springs"));
    // Reached only for a type that is neither a well nor a spring; the call must raise, as no text
    // is returned after it.
    RaiseInternalError(aInternalErrorGuid);
}

QString ReferentieText(const QString& aRefText, double aRefWaarde) {
    return Format("%s: %g µg/L", {aRefText, aRefWaarde});
}

void ExportSourceData(const TMeetWaardenCached& aMeetWaarden) {
    const QString path = PlatformServices::Get().SaveFileDialog(
        QString(), QStringLiteral("BrondataExport.csv"),
        Format("CSV bestanden (*%s)|*%s|", {".csv", ".csv"}) + QStringLiteral("Alle bestanden (*.*)|*.*"),
        QStringLiteral("csv"), true);
    if (path.isEmpty())
        return;
    // The message needs the count the write returns, so a write that raises shows no message.
    const int32_t n = aMeetWaarden.SaveSelectedToCSVFile(path);
    PlatformServices::Get().MessageDlg(Format("%d data regels geschreven.", {n}), TMsgDlgType::mtInformation,
                                       mbOK);
}
