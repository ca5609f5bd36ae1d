// A second process for the file lock tests. "try <path>" prints "LOCKED" or the refusal message;
// "hold <path>" takes the lock, prints "READY" and keeps it until its standard input closes.
#include "Exception.h"
#include "TFileLock.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    TFileLock::CreateSingleton();
    try {
        TFileLock::GetSingleton().TryLock(path);
    } catch (const Exception& e) {
        std::cout << e.Message().toStdString() << std::endl;
        return 1;
    }
    if (mode == "hold") {
        std::cout << "READY" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    } else {
        std::cout << "LOCKED" << std::endl;
    }
    TFileLock::DestroySingleton();
    return 0;
}
