#pragma once

#include "ScriptedPlatformServices.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs every test with fresh scripted platform services per test and the "C" locale; call it from a
// test runner's main once its application object exists.
int RunAllTests(int& argc, char** argv);

// The scripted platform services installed for the running test (fresh for every test).
ScriptedPlatformServices& Scripted();

// The source tree, for tests that read files of the repository.
QString SourceDir();

// Runs aAction and returns the message of the Exception it raises; fails the test when none is raised.
QString ExceptionMessage(const std::function<void()>& aAction);

// A fresh temporary folder per test; Path() ends without a delimiter.
class TempDirTest : public ::testing::Test {
protected:
    QTemporaryDir FTempDir;
    QString Path(const QString& aName) const { return FTempDir.filePath(aName); }
};
