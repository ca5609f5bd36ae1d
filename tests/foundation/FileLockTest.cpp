/*
 * Tries TFileLock against two kinds of holder: another process and this process itself. The
 * filelock_probe program next to the test program plays the other process; it tries a lock once
 * and prints the outcome, or holds one until its input closes. SetUp creates the singleton that
 * the tests lock through, and TearDown destroys it. Errors are compared as full text because the
 * wording differs: a refusal by the system carries a SystemText, a refusal within this program
 * does not.
 */
#include "TFileLock.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstring>

namespace {

class FileLockTest : public TempDirTest {
protected:
    void SetUp() override { TFileLock::CreateSingleton(); }
    void TearDown() override { TFileLock::DestroySingleton(); }
    TFileLock& Lock() { return TFileLock::GetSingleton(); }

    static QString ProbePath() { return QCoreApplication::applicationDirPath() + "/filelock_probe"; }
    // The line a second process prints after trying the lock of aPath.
    static QString ProbeTry(const QString& aPath) {
        // A fatal ASSERT cannot be used in a function that returns a value, so after a timeout the
        // test goes on with whatever output had arrived.
        QProcess probe;
        probe.start(ProbePath(), {"try", aPath});
        EXPECT_TRUE(probe.waitForFinished(10000));
        return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
    }
    // Waiting for READY ensures that the lock is held before the test goes on. The caller must
    // keep aProbe alive, since destroying a running QProcess kills it.
    static void StartHolder(QProcess& aProbe, const QString& aPath) {
        aProbe.start(ProbePath(), {"hold", aPath});
        ASSERT_TRUE(aProbe.waitForReadyRead(10000));
        ASSERT_EQ(aProbe.readLine().trimmed(), "READY");
    }
    static QString Locked(const QString& aPath) {
        return "File \"" + aPath + "\" is currently locked. (SystemText=\"" +
               QString::fromLocal8Bit(std::strerror(EWOULDBLOCK)) + "\")";
    }
};

TEST_F(FileLockTest, SecondProcessIsRefusedWhileHeld) {
    const QString db = Path("A.fdb");
    Lock().TryLock(db);
    EXPECT_TRUE(QFile::exists(db + ".lck"));
    EXPECT_EQ(ProbeTry(db), Locked(db));
    Lock().ReleaseLock(db);
    EXPECT_FALSE(QFile::exists(db + ".lck"));
    EXPECT_EQ(ProbeTry(db), "LOCKED");
}

TEST_F(FileLockTest, ThisProcessIsRefusedWhileAnotherHolds) {
    const QString db = Path("B.fdb");
    QProcess holder;
    StartHolder(holder, db);
    EXPECT_EQ(ExceptionMessage([&] { Lock().TryLock(db); }), Locked(db));
    EXPECT_EQ(ExceptionMessage([&] { Lock().TryLock(db, "Database in use"); }),
              "Database in use (locked file=\"" + db + "\", SystemText=\"" +
                  QString::fromLocal8Bit(std::strerror(EWOULDBLOCK)) + "\")");
    EXPECT_FALSE(Lock().LockedByThisApplication(db));
    // End of input tells the holder to finish; only after its exit is the lock sure to be free.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    Lock().TryLock(db);
    EXPECT_TRUE(Lock().LockedByThisApplication(db));
}

TEST_F(FileLockTest, LockFileOfACrashedRunIsTakenOver) {
    const QString db = Path("C.fdb");
    QProcess holder;
    StartHolder(holder, db);
    // A killed holder cannot clean up, so its .lck file stays. The system lock ends with the
    // process, and the file alone must not block a new owner.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(db + ".lck"));
    Lock().TryLock(db);
    EXPECT_TRUE(Lock().LockedByThisApplication(db));
    Lock().ReleaseLock(db);
    EXPECT_FALSE(QFile::exists(db + ".lck"));
}

TEST_F(FileLockTest, LocksWithinThisProgram) {
    const QString db = Path("Data/A.fdb");
    QDir(FTempDir.path()).mkdir("Data");
    Lock().TryLock(db);
    // Paths match without regard to case, in folder and file name alike. The refusal below names
    // the path as first locked, not as asked for.
    EXPECT_TRUE(Lock().LockedByThisApplication(Path("data/a.FDB")));
    EXPECT_FALSE(Lock().LockedByThisApplication(Path("Data/B.fdb")));
    EXPECT_EQ(ExceptionMessage([&] { Lock().TryLock(Path("DATA/a.fdb")); }),
              "File \"" + db + "\" is currently locked.");
    // Here the custom message stands alone; for a lock held by another process, the path and
    // system text are appended.
    EXPECT_EQ(ExceptionMessage([&] { Lock().TryLock(db, "Already open"); }), "Already open");
    EXPECT_TRUE(Lock().LockedByThisApplication(db)); // the first lock stays

    Lock().ReleaseLock(db);
    EXPECT_FALSE(Lock().LockedByThisApplication(db));
    EXPECT_EQ(ExceptionMessage([&] { Lock().ReleaseLock(db); }),
              "TFileLock.ReleaseLock : Protected path cannot be released since it is not locked by this "
              "application.");
    Lock().TryLock(db);
    EXPECT_TRUE(Lock().LockedByThisApplication(db));

    for (const char* operation : {"TryLock", "ReleaseLock", "LockedByThisApplication"}) {
        const QString expected = QString("TFileLock.%1 : Empty protected path").arg(operation);
        EXPECT_EQ(ExceptionMessage([&] {
                      if (QString(operation) == "TryLock")
                          Lock().TryLock(" ");
                      else if (QString(operation) == "ReleaseLock")
                          Lock().ReleaseLock("");
                      else
                          Lock().LockedByThisApplication("\t");
                  }),
                  expected);
    }
}

TEST_F(FileLockTest, LockFileHoldsItsLineAndDestructionRemovesIt) {
    const QString db = Path("D.fdb");
    QFile(db).open(QIODevice::WriteOnly);   // the protected file exists
    const QString other = Path("gone.fdb"); // the protected file does not exist
    Lock().TryLock(db);
    Lock().TryLock(other);
    // Destruction removes a .lck file if its protected file exists: D.fdb.lck goes, while
    // gone.fdb.lck stays and can be read below.
    TFileLock::DestroySingleton();
    EXPECT_FALSE(QFile::exists(db + ".lck"));
    QFile left(other + ".lck");
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), "Locking \"" + other.toUtf8() + "\"\r\n");
    TFileLock::CreateSingleton();
    Lock().TryLock(other); // a left-over lock file is no obstacle
}

TEST_F(FileLockTest, FailureToCreateTheLockFile) {
    // The lock file goes beside the protected file, so a missing folder makes its creation fail,
    // reported in the wording of a held lock.
    const QString db = Path("no/folder/x.fdb");
    EXPECT_EQ(ExceptionMessage([&] { Lock().TryLock(db); }),
              "File \"" + db + "\" is currently locked. (SystemText=\"No such file or directory\")");
    EXPECT_FALSE(Lock().LockedByThisApplication(db));
}

} // namespace
