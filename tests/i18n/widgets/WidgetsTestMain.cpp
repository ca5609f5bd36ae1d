/*
 * Runs the tests inside a QApplication, whose platform must be in the environment before it is
 * constructed.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RunAllTests(argc, argv);
}
