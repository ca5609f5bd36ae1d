#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    // The windows read and remember the user's settings (the last database, the language); the tests
    // keep theirs in a folder of their own instead of the user's.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    // The offscreen screen is as large as a common desktop (its own default is 800 x 600), so the main
    // window fits at its design size and its size rules work as on a real display. Under a scale factor
    // it has as many more pixels, as a high-density display does: a desktop at scale 2 is a 3840 x 2160
    // screen showing 1920 x 1080 of the windows' pixels, not a 1920 x 1080 one showing 960 x 540.
    QTemporaryDir platformFolder;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        bool scaled = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
        const double density = scaled && factor > 0 ? factor : 1.0;
        const QString configFile = platformFolder.filePath(QStringLiteral("offscreen.json"));
        QFile config(configFile);
        if (config.open(QIODevice::WriteOnly)) {
            config.write(QStringLiteral(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": %1,
                             "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                             .arg(qRound(1920 * density))
                             .arg(qRound(1080 * density))
                             .toUtf8());
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configFile));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    // A desktop whose default font is larger than the usual one.
    if (const int pointSize = qEnvironmentVariableIntValue("FREATICA_TEST_FONT_POINT_SIZE"); pointSize > 0) {
        QFont font = QApplication::font();
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    // The application title the program entry gives, which the windows' messages start with.
    QApplication::setApplicationName(QStringLiteral("Freatica"));
    return RunAllTests(argc, argv);
}
