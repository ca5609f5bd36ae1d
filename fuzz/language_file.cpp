/*
 * Loads arbitrary bytes as a language file through a real file, then reads the languages and one
 * text to exercise the result.
 */
#include "Exception.h"
#include "FuzzSupport.h"
#include "TLanguagesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const QString path = FuzzFile(FuzzBytes(aData, aSize), "Freatica_Languages.txt");
    try {
        TLanguagesManager& manager = TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaFuzz"), path);
        for (const QString& language : manager.GetLanguages())
            (void)language.size();
        (void)manager.GetText({QStringLiteral("Application"), QStringLiteral("Title")});
    } catch (const Exception&) {
    }
    // Runs after a refused file too, so the next input creates its own manager.
    TLanguagesManager::DestroySingleton();
    return 0;
}
