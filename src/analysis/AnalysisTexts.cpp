#include "AnalysisTexts.h"

#include "Format.h"
#include "TLanguagesManager.h"

QString AnalysisText(std::initializer_list<const char*> aID) {
    QString id;
    for (const char* element : aID) {
        if (!id.isEmpty())
            id += QLatin1Char('.');
        id += QString::fromLatin1(element);
    }
    if (TLanguagesManager::Created())
        return TLanguagesManager::GetSingleton().GetText(id);
    // Without a languages manager (tools, tests) the ID reads as an unknown one would there.
    return Format("Text for %s not found.", {id});
}

QString AnalysisError(const char* aClassName, const char* aMethod,
                      std::initializer_list<const char*> aTextID) {
    return Format("%s.%s : %s.", {aClassName, aMethod, AnalysisText(aTextID)});
}
