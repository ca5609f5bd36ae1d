#include "DBFileViews.h"
#include "DBFileWindows.h"
#include "DemoDatabase.h"
#include "PlatformServices.h"
#include "RunLog.h"
#include "TLanguagesManager.h"
#include "TQtPlatformServices.h"
#include "TSingleInstance.h"
#include "TTerminationSignals.h"
#include "TfrmMain_FRT.h"
#include "UserFolders.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace {

const QString Version = QStringLiteral("%1.%2.%3.%4")
                            .arg(FREATICA_VERSION_MAJOR)
                            .arg(FREATICA_VERSION_MINOR)
                            .arg(FREATICA_VERSION_PATCH)
                            .arg(FREATICA_VERSION_TWEAK);

// What the command line asks for; exitCode >= 0 ends the program before any window.
struct TCommandLine {
    QString databasePath;
    QString language;
    bool demo = false;
    int exitCode = -1;
};

TCommandLine ParseCommandLine(const QStringList& aArguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Freatica: measurements of plant-protection and biocide substances in Dutch groundwater."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Language of this run: nl (Dutch) or en (English)."),
                                      QStringLiteral("nl|en"));
    parser.addOption(language);
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Open the demo database (made in the user's data folder on first use)."));
    parser.addOption(demo);
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("A Freatica database file (.fdb) to open."),
                                 QStringLiteral("[database]"));
    TCommandLine result;
    const auto usageError = [&](const QString& aError) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(aError), qPrintable(parser.helpText()));
        result.exitCode = 2;
        return result;
    };
    if (!parser.parse(aArguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        std::printf("Freatica %s\n", qPrintable(Version));
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(language)) {
        const QString value = parser.value(language).toLower();
        if (value == QLatin1String("nl"))
            result.language = QStringLiteral("Nederlands");
        else if (value == QLatin1String("en"))
            result.language = QStringLiteral("English, UK");
        else
            return usageError(
                QStringLiteral("Unknown language \"%1\": use nl or en.").arg(parser.value(language)));
    }
    result.demo = parser.isSet(demo);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1 || (result.demo && !positional.isEmpty()))
        return usageError(QStringLiteral("Only one database file can be opened."));
    if (!positional.isEmpty())
        result.databasePath = QFileInfo(positional.first()).absoluteFilePath();
    return result;
}

// Opens a file another start handed over once the window is free: not while it loads or while a
// dialog of its own is open.
void OpenWhenFree(TfrmMain_FRT* aWindow, const QString& aPath) {
    if (!aWindow->FormActivated() || aWindow->StateQuerying() || QApplication::activeModalWidget()) {
        QTimer::singleShot(500, aWindow, [aWindow, aPath] { OpenWhenFree(aWindow, aPath); });
        return;
    }
    aWindow->OpenDatabaseFile(aPath);
}

} // namespace

int main(int argc, char** argv) {
    TCommandLine commandLine;
    {
        // Help, version and usage errors need no display, so they are handled before the windowing
        // system is reached.
        QCoreApplication commandLineApp(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("freatica"));
        QCoreApplication::setApplicationVersion(Version);
        commandLine = ParseCommandLine(QCoreApplication::arguments());
    }
    if (commandLine.exitCode >= 0)
        return commandLine.exitCode;

    QApplication app(argc, argv);
    // The log of this run beside its standard error, where a user can find it after the run.
    TRunLog::Start(UserLogFolder());
    // The application title; no display name, which Qt would add to every caption a second time.
    QApplication::setApplicationName(QStringLiteral("Freatica"));
    // Numbers are shown, parsed and written with "." as decimal and "," as thousands separator.
    QLocale::setDefault(QLocale::c());
    TLanguagesManager::SetRunLanguage(commandLine.language);

    TSingleInstance instance;
    if (instance.AskRunningInstanceToRaise(2000, commandLine.databasePath))
        return 0;
    instance.Listen();

    // An installed program keeps the user's databases in the user's own data folder.
    if (!RunsFromBuildFolder())
        UserDataFolder();

    PlatformServices::Install(std::make_unique<TQtPlatformServices>());
    InstallDBFileWindows();
    DBFileViews::SetDemoDatabaseMaker(
        [] { return MakeDemoDatabase(QCoreApplication::applicationDirPath()); });

    // A kill, Ctrl+C or the end of the desktop session closes the windows as their user would: open
    // dialogs first (as rejected), then the main window, which waits for running work. Taken before
    // the window exists, so a message shown while it starts is closed the same way.
    TTerminationSignals::InstallForEventLoop([] { QApplication::closeAllWindows(); });
    TfrmMain_FRT window;
    if (!window.CanStart())
        return 1;
    if (commandLine.demo) {
        commandLine.databasePath = MakeDemoDatabase(QCoreApplication::applicationDirPath());
        if (commandLine.databasePath.isEmpty())
            return 1;
    }
    window.SetStartDatabaseFile(commandLine.databasePath);
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, &window, &TfrmMain_FRT::BringToFront);
    QObject::connect(&instance, &TSingleInstance::OpenRequested, &window,
                     [&window](const QString& aPath) { OpenWhenFree(&window, aPath); });
    window.show();
    return app.exec();
}
