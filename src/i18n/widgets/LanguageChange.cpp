#include "LanguageChange.h"

#include "TLanguagesManager.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

namespace {

// The translation in use; owned by the application object, so it goes with it.
QPointer<QTranslator>& Installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

QString ToolkitLanguageCode(const QString& aLanguage) {
    return aLanguage.trimmed().compare(QLatin1String("Nederlands"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("nl")
               : QString();
}

bool LoadToolkitTranslations() {
    const QString code = TLanguagesManager::Created()
                             ? ToolkitLanguageCode(TLanguagesManager::GetSingleton().CurLanguage())
                             : QString();
    QPointer<QTranslator>& installed = Installed();
    if (installed && installed->property("languageCode").toString() == code)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (code.isEmpty() || !QCoreApplication::instance())
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    translator->setProperty("languageCode", code);
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void SwitchLanguage(const QString& aLanguage) {
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
    LoadToolkitTranslations();
    // Changing the toolkit's translation only posts the event; it is sent here as well, so the switch
    // is complete when this returns, also where no translation changed. Windows re-translate only
    // when the language differs from the one they show, so the posted copies cost nothing.
    QEvent event(QEvent::LanguageChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::sendEvent(window, &event);
}

bool TLanguageFollower::Changed(const QEvent* aEvent) const {
    return aEvent->type() == QEvent::LanguageChange && TLanguagesManager::Created() &&
           TLanguagesManager::GetSingleton().LanguageIndex() != FLanguageIndex;
}

void TLanguageFollower::Translated() {
    FLanguageIndex = TLanguagesManager::Created() ? TLanguagesManager::GetSingleton().LanguageIndex() : -1;
}
