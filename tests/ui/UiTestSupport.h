#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Lets events run until aDone holds or aTimeoutMilliseconds pass; true when aDone held.
inline bool WaitUntil(const std::function<bool()>& aDone, int aTimeoutMilliseconds = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!aDone()) {
        if (timer.elapsed() > aTimeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}
