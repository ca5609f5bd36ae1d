#include "AnalysisTexts.h"

#include "Format.h"

QString AnalysisText(std::initializer_list<const char*> aID) {
    QString id;
    for (const char* element : aID) {
        if (!id.isEmpty())
            id += QLatin1Char('.');
        id += QString::fromLatin1(element);
    }
    // Until the languages manager answers, an unknown ID reads as it would there.
    return Format("Text for %s not found.", {id});
}

QString AnalysisError(const char* aClassName, const char* aMethod,
                      std::initializer_list<const char*> aTextID) {
    return Format("%s.%s : %s.", {aClassName, aMethod, AnalysisText(aTextID)});
}
