#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// A demo database as the database builder makes it (`freatica-dbtool demo`).
struct TDemoDatabase {
    TDemoDatabase(int64_t aValues = 20000, int aSeed = 7, const QStringList& aExtra = {})
        : Values(aValues), Seed(aSeed), Extra(aExtra) {}

    int64_t Values;
    int Seed;
    // Further arguments of the builder, such as "--wells" "10000".
    QStringList Extra;
};

// The file aCommand of the database builder beside the running program makes from aArguments (the
// target path follows the command), built once under aFolder and shared by everyone who asks for the
// same aFileName: read it through copies. Concurrent callers wait for one build. With aFollowBuilder
// a file older than the builder is made again. Raises with the builder's message when it fails.
QString BuiltByDbTool(const QString& aFileName, const QStringList& aCommand, const QStringList& aArguments,
                      const QString& aFolder, bool aFollowBuilder);

// test-data/ beside the build's bin folder: the files of one build that test runners share.
QString TestDataFolder();

// The shared file of the demo, made once per build of the builder under test-data/ beside the build's
// bin folder (or once ever under aFolder when one is given, for the benchmarks' large demos).
QString SharedDemoDatabase(const TDemoDatabase& aDemo = {}, const QString& aFolder = QString());

// A writable copy of the shared demo at aPath (its folder is made); raises like SharedDemoDatabase.
QString CopyOfDemoDatabase(const QString& aPath, const TDemoDatabase& aDemo = {});
