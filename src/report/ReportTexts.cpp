#include "ReportTexts.h"

#include "Format.h"
#include "MissingValues.h"
#include "TDACDatabase.h"
#include "TLanguagesManager.h"

#include <QDate>
#include <QLocale>

#include <cmath>

QString ReportStatValueText(double aValue) {
    if (IsMissingDouble(aValue))
        return QString();
    const double rounded = std::floor(std::fabs(aValue) * 100.0 + 0.5) / 100.0;
    return FloatToStrG(aValue < 0 ? -rounded : rounded);
}

bool ReportP90Meaningful(double aP90, double aMaximum, int32_t aCount) {
    if (IsMissingDouble(aP90) || IsMissingDouble(aMaximum))
        return false;
    return aCount >= 2 && aP90 < aMaximum;
}

QString ReportFooterText(TDACDatabase* aDB) {
    TLanguagesManager& texts = TLanguagesManager::GetSingleton();
    const int32_t dataVersion = aDB->DBVersionData();
    const QString version = Format("%d.%d.%d", {FREATICA_VERSION_MAJOR, dataVersion / 100, dataVersion % 100});
    return Format("%s, %s %s (%s %s)",
                  {texts.GetText({"TfrmMain_FRT", "Caption"}), texts.GetText({"TfrmSplash", "Version"}), version,
                   texts.GetText({"TfrmAbout", "lblDatum1"}),
                   QLocale::system().toString(QDate(2023, 12, 14), QLocale::ShortFormat)});
}

namespace {
std::vector<int64_t> RelatedStofIDs(TDACDatabase* aDB, const char* aResultColumn, const char* aKeyColumn,
                                    int64_t aStofID) {
    std::vector<int64_t> ids;
    std::unique_ptr<TDACQuery> query = aDB->OpenQuery(
        Format("SELECT %s FROM STOFRELATIE WHERE STOFRELATIETYPECODE = 'M' AND %s = %d ORDER BY STOFRELATIEID",
               {aResultColumn, aKeyColumn, aStofID}));
    for (; !query->Eof(); query->Next())
        ids.push_back(query->AsLargeInt(0));
    query->Close();
    return ids;
}
} // namespace

std::vector<int64_t> ReportMetaboliteStofIDs(TDACDatabase* aDB, int64_t aStofID) {
    return RelatedStofIDs(aDB, "STOFIDOUT", "STOFIDIN", aStofID);
}

std::vector<int64_t> ReportParentStofIDs(TDACDatabase* aDB, int64_t aStofID) {
    return RelatedStofIDs(aDB, "STOFIDIN", "STOFIDOUT", aStofID);
}
