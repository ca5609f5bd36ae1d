#include "TestSupport.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    // Settings and standard folders of tests stay apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    return RunAllTests(argc, argv);
}
