#pragma once

#include "ScriptedPlatformServices.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Runs every test with fresh scripted platform services per test and the "C" locale; call it from a
// test runner's main once its application object exists.
int RunAllTests(int& argc, char** argv);

// The scripted platform services installed for the running test (fresh for every test).
ScriptedPlatformServices& Scripted();

// The source tree, for tests that read files of the repository.
QString SourceDir();

// Runs aAction and returns the message of the Exception it raises; fails the test when none is raised.
QString ExceptionMessage(const std::function<void()>& aAction);

// A percentile by its definition, for checking the program's statistics independently: the sorted
// values at the cumulative positions (i - 0.5) / n, linear in between and extended from the nearest
// pair outside; MissingDouble for no values.
double DefinitionPercentile(const std::vector<double>& aSorted, double aPercent);

// A fresh temporary folder per test; Path() ends without a delimiter.
class TempDirTest : public ::testing::Test {
protected:
    QTemporaryDir FTempDir;
    QString Path(const QString& aName) const { return FTempDir.filePath(aName); }
};
