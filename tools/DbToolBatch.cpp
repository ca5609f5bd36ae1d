/*
 * Writes one output file per substance of a database, spread over worker threads with one
 * connection apiece. RunBatchCommand parses the line, makes the job, checks the folder, opens the
 * session, plans the tasks and settles what to do with outputs that exist, and only then starts
 * TBatchRun. There the workers take task indices from a queue while the calling thread reports
 * progress and watches for termination signals; the queue, the counters and the task states are
 * shared under one lock. WriteOutputFile brings a finished file to its name by a rename, and
 * RemoveTemporaryFiles relies on the naming pattern of its temporary files.
 */
#include "DbToolBatch.h"

#include "DbToolSession.h"
#include "Exception.h"
#include "FileModes.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"
#include "TLanguagesManager.h"
#include "TTerminationSignals.h"
#include "TdcsStof.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

// With no companions, OutputExists and OutputComplete depend on the output file alone.
QStringList TBatchJob::CompanionFiles(const QString&) const {
    return {};
}

namespace {

// One object serves all workers at once through const methods, so the function kept in FMake must
// bear being called from several threads, each with its own connection.
class TTextBatchJob : public TBatchJob {
public:
    TTextBatchJob(QString aExtension, std::function<bool(const QByteArray&)> aIsComplete,
                  std::function<QString(TDACDatabase&, int64_t)> aMake)
        : FExtension(std::move(aExtension)), FIsComplete(std::move(aIsComplete)), FMake(std::move(aMake)) {}
    QString Extension() const override { return FExtension; }
    // An output that cannot be opened counts as incomplete, so --resume plans it again rather than
    // skipping it.
    bool IsComplete(const QString& aOutput) const override {
        QFile file(aOutput);
        return file.open(QIODevice::ReadOnly) && FIsComplete(file.readAll());
    }
    void Run(TDACDatabase& aDB, int64_t aStofID, const QString& aOutput) const override {
        // The text is computed in full before WriteOutputFile touches the folder, so a failing
        // computation leaves an existing output as it was.
        WriteOutputFile(aOutput, FMake(aDB, aStofID).toUtf8());
    }

private:
    QString FExtension;
    std::function<bool(const QByteArray&)> FIsComplete;
    std::function<QString(TDACDatabase&, int64_t)> FMake;
};

// Options of the batch form that take no value. IsBatchForm must know them, or it would swallow
// the argument after --force as its value; the other two already settle the form there.
const QStringList kBatchFlags = {QStringLiteral("--resume"), QStringLiteral("--force"),
                                 QStringLiteral("--quiet")};

struct TBatchLine {
    QString FDatabase;
    QString FOutDir;
    QString FStof;
    int FJobs = 1;
    bool FResume = false;
    bool FForce = false;
    bool FQuiet = false;
    QString FFormat;
    QString FLanguage;
    QString FResources;
    QStringList FJobOptions;
};

// A comma list is left out on purpose of the test: "12,15" as the --stof value does not by itself
// turn a command line into the batch form.
bool IsListValue(const QString& aStof) {
    return aStof == QLatin1String("all") || aStof.startsWith(u'@');
}

TBatchLine ParseBatch(const TBatchCommand& aCommand, const QStringList& aArguments,
                      const QString& aDefaultResources) {
    TBatchLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        // Holds i by reference, because the loop counts on the value being consumed together with
        // its option; otherwise the value would come round again as a positional argument.
        const auto next = [&]() { return OptionValue(aArguments, i); };
        if (argument == QLatin1String("--stof")) {
            line.FStof = next().trimmed();
        } else if (argument == QLatin1String("--jobs")) {
            const QString text = next();
            bool ok = false;
            line.FJobs = text.trimmed().toInt(&ok);
            // ok catches text such as "4x" or nothing at all, the range catches 0 and 65. The
            // message quotes the text as it was typed.
            if (!ok || line.FJobs < 1 || line.FJobs > 64)
                throw Exception(Format("--jobs needs a whole number from 1 to 64, not \"%s\"", {text}));
        } else if (argument == QLatin1String("--resume")) {
            line.FResume = true;
        } else if (argument == QLatin1String("--force")) {
            line.FForce = true;
        } else if (argument == QLatin1String("--quiet")) {
            line.FQuiet = true;
        } else if (argument == QLatin1String("--format")) {
            line.FFormat = next();
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Options that are not the batch's own go to MakeJob in their order, with their
            // values. An option missing from Flags is taken to have a value, so a new valueless
            // option must be added there or it eats the next argument.
            line.FJobOptions << argument;
            if (aCommand.Flags.contains(argument))
                continue;
            const QString value = next();
            line.FJobOptions << value;
            // The session needs these values before the job exists, so they are noted here as well
            // as kept in FJobOptions. The user is set while parsing, ahead of the session that
            // RunBatchCommand opens later.
            if (argument == QLatin1String("--language"))
                line.FLanguage = value;
            else if (argument == QLatin1String("--resources"))
                line.FResources = value;
            else if (argument == QLatin1String("--user"))
                TDbToolSession::SetServerUser(value);
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2)
        throw Exception(Format("%s needs a database and an output folder", {aCommand.Name}));
    line.FDatabase = positional[0];
    line.FOutDir = positional[1];
    // Also reached when --stof was given only blanks, as its value is trimmed above.
    if (line.FStof.isEmpty())
        throw Exception(
            Format("%s needs --stof all, ID,ID,... or @FILE with an output folder", {aCommand.Name}));
    if (line.FResume && line.FForce)
        throw Exception(QStringLiteral("--resume and --force exclude each other"));
    return line;
}

// The output folder must take files before anything is read or computed.
void CheckOutDir(const QString& aOutDir) {
    const QFileInfo info(aOutDir);
    if (!info.isDir())
        throw Exception(Format("The output folder %s does not exist", {aOutDir}));
    // Creating a real file also finds out about a read-only file system or a full one, which
    // permission bits do not show. The probe removes itself when it goes out of scope.
    QTemporaryFile probe(QDir(aOutDir).filePath(QStringLiteral(".freatica-batch-probe.XXXXXX")));
    if (!probe.open())
        throw Exception(Format("Cannot write in the output folder %s: %s", {aOutDir, probe.errorString()}));
}

QStringList ListEntries(const QString& aStof) {
    if (aStof.startsWith(u'@'))
        return ReadSubstanceListFile(aStof.mid(1));
    // Commas always separate here: "1,2-dichloroethane" becomes "1", looked up as an ID, and
    // "2-dichloroethane". Names with a comma need a list file, where a line is one entry. Empty
    // parts are dropped, so "12,,15," gives two entries.
    QStringList entries;
    for (const QString& part : aStof.split(u','))
        if (!part.trimmed().isEmpty())
            entries << part.trimmed();
    if (entries.isEmpty())
        throw Exception(Format("--stof needs IDs or names separated by commas, not \"%s\"", {aStof}));
    return entries;
}

// The embedded engine shares one page cache among the connections of a process, 2048 pages by
// default. A batch reads the values of substance after substance; with a cache far smaller than the
// database the workers evict each other's pages and wait on the cache's latches, so that two jobs took
// longer than one. A cache that can hold the whole file (an upper bound of its pages: the file's size
// over the smallest page size) ends that; the engine takes memory for it only as pages are read. At
// most 32768 pages (512 MB of 16 KB pages): above that the engine spends a second setting the cache up.
QString BatchEngineConfig(const QString& aDatabase) {
    // A file of 100 MB gives 104857600 / 4096 = 25600 pages; one of 4 MB gives 1024, raised to
    // 2048; one of 1 GB gives 262144, cut to 32768. A path that is no local file has size 0 and
    // gets the lower bound.
    const qint64 pages = std::clamp<qint64>(QFileInfo(aDatabase).size() / 4096, 2048, 32768);
    return Format("DefaultDbCachePages = %d", {static_cast<int64_t>(pages)});
}

// ---- the substances of a run

struct TTask {
    // Stays 0 for a list entry that did not lead to exactly one substance; such a task has no
    // Output or Base either and must not reach a worker.
    int64_t StofID = 0;
    QString Label; // "name (ID n)" or the list's entry in quotes
    QString Output;
    QString Base; // the output's file name
    QString Failure;
    // Only tsPlanned tasks are queued; a worker moves them to tsAtWork and then to tsDone or
    // tsFailed, under the lock of TBatchRun. tsSkipped, and tsFailed for unresolved entries, are
    // set before the run starts.
    enum { tsPlanned, tsSkipped, tsAtWork, tsDone, tsFailed } State = tsPlanned;
    double Seconds = 0;
};

// Name is in the session's language and gives the label and the file name; OtherName serves only
// to find a substance by its name in the other language.
struct TStofName {
    int64_t ID;
    QString Name;
    QString OtherName;
    QString CASNr;
    bool HasValues;
};

// Since aDutch decides which name becomes the file name, a --resume in another language looks for
// other files wherever the two names differ.
std::vector<TStofName> CachedStoffen(bool aDutch) {
    std::vector<TStofName> stoffen;
    const TdcStof& list = TdcsStof::GetSingleton().Stof();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TdciStof* stof = list.Item(i);
        stoffen.push_back({stof->StofID(), aDutch ? stof->NaamNL() : stof->NaamUK(),
                           aDutch ? stof->NaamUK() : stof->NaamNL(), stof->CASNr().trimmed(),
                           stof->AantalMeetwaarden() > 0});
    }
    return stoffen;
}

// File names for every substance of the database, so a name does not depend on the list it was
// asked in; names that only differ in case collide too (folders on such file systems exist).
QHash<int64_t, QString> OutputNames(const std::vector<TStofName>& aStoffen) {
    // Counts over the whole database, in lower case. "Xylene o" and "Xylene/o" both become
    // "Xylene_o", so with IDs 12 and 15 they get "Xylene_o_12" and "Xylene_o_15", even when only
    // one of them was asked for. A name with nothing usable left becomes the bare ID.
    QHash<QString, int> uses;
    for (const TStofName& stof : aStoffen)
        ++uses[SafeFileName(stof.Name).toLower()];
    QHash<int64_t, QString> names;
    for (const TStofName& stof : aStoffen) {
        const QString safe = SafeFileName(stof.Name);
        names.insert(stof.ID, safe.isEmpty()                   ? QString::number(stof.ID)
                              : uses.value(safe.toLower()) > 1 ? Format("%s_%d", {safe, stof.ID})
                                                               : safe);
    }
    return names;
}

// Returns the substances found in the order asked for, followed by the entries that could not be
// resolved as tasks that have failed already. A wrong entry thus costs only itself, not the run.
std::vector<TTask> Plan(const TBatchLine& aLine, const TBatchJob& aJob, bool aDutch) {
    const std::vector<TStofName> stoffen = CachedStoffen(aDutch);
    const QHash<int64_t, QString> names = OutputNames(stoffen);
    std::vector<int64_t> ids;
    std::vector<TTask> unknown;
    // Keeps the first place of an ID and drops repeats, for instance one substance given by ID and
    // by name; otherwise two workers could write the same output at once.
    const auto add = [&](int64_t aID) {
        if (std::find(ids.begin(), ids.end(), aID) == ids.end())
            ids.push_back(aID);
    };
    if (aLine.FStof == QLatin1String("all")) {
        // "all" leaves out substances without measured values; one that is named explicitly is
        // planned whether it has values or not.
        for (const TStofName& stof : stoffen)
            if (stof.HasValues)
                add(stof.ID);
    } else {
        for (const QString& entry : ListEntries(aLine.FStof)) {
            bool numeric = false;
            // An entry that is a whole number is compared with IDs only, never with names. A CAS
            // number such as "71-43-2" does not parse as a number and so is compared as text.
            const qlonglong id = entry.toLongLong(&numeric);
            std::vector<int64_t> found;
            for (const TStofName& stof : stoffen) {
                const bool match =
                    numeric ? stof.ID == id
                            : stof.Name.trimmed().compare(entry, Qt::CaseInsensitive) == 0 ||
                                  stof.OtherName.trimmed().compare(entry, Qt::CaseInsensitive) == 0 ||
                                  stof.CASNr.compare(entry, Qt::CaseInsensitive) == 0;
                // Collects distinct IDs, so a substance matching by both names, or cached twice,
                // does not look ambiguous.
                if (match && std::find(found.begin(), found.end(), stof.ID) == found.end())
                    found.push_back(stof.ID);
            }
            if (found.size() == 1) {
                add(found.front());
                continue;
            }
            TTask task;
            task.Label = Format("\"%s\"", {entry});
            task.State = TTask::tsFailed;
            task.Failure = found.empty() ? QStringLiteral("no substance has this ID or name")
                                         : Format("%d substances have this name; give the ID",
                                                  {static_cast<int64_t>(found.size())});
            unknown.push_back(task);
        }
    }
    std::vector<TTask> tasks;
    const QDir dir(aLine.FOutDir);
    for (const int64_t id : ids) {
        // The search cannot miss, because ids was filled only with IDs taken from stoffen; the
        // iterator is therefore used without a test.
        const auto stof =
            std::find_if(stoffen.begin(), stoffen.end(), [&](const auto& s) { return s.ID == id; });
        TTask task;
        task.StofID = id;
        task.Label = Format("%s (ID %d)", {stof->Name.trimmed(), id});
        task.Base = names.value(id) + aJob.Extension();
        task.Output = dir.filePath(task.Base);
        tasks.push_back(task);
    }
    tasks.insert(tasks.end(), unknown.begin(), unknown.end());
    return tasks;
}

// A companion left on its own is enough to count as existing, so that a run without --resume or
// --force does not overwrite it. OutputComplete asks for the opposite: every file must be there.
bool OutputExists(const TBatchJob& aJob, const QString& aOutput) {
    if (QFileInfo::exists(aOutput))
        return true;
    const QStringList companions = aJob.CompanionFiles(aOutput);
    return std::any_of(companions.begin(), companions.end(),
                       [](const QString& f) { return QFileInfo::exists(f); });
}

bool OutputComplete(const TBatchJob& aJob, const QString& aOutput) {
    const QStringList companions = aJob.CompanionFiles(aOutput);
    // The existence test comes first, so IsComplete is asked only about a file that is there.
    return QFileInfo::exists(aOutput) && aJob.IsComplete(aOutput) &&
           std::all_of(companions.begin(), companions.end(),
                       [](const QString& f) { return QFileInfo::exists(f); });
}

// Temporary files of an output (the writers' ".<name>.XXXXXX"), left by a run that was killed.
void RemoveTemporaryFiles(const TBatchJob& aJob, const QString& aOutput) {
    QStringList names{QFileInfo(aOutput).fileName()};
    for (const QString& companion : aJob.CompanionFiles(aOutput))
        names << QFileInfo(companion).fileName();
    const QDir dir = QFileInfo(aOutput).dir();
    // For "Benzene.csv" the pattern is ".Benzene.csv.*". QDir::Hidden is needed because names with
    // a leading dot are not listed otherwise. SafeFileName lets no wildcard character through, so
    // the substance's part of the name matches literally.
    for (const QString& name : names)
        for (const QString& temporary :
             dir.entryList({QStringLiteral(".") + name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(temporary));
}

// ---- progress

QString Duration(double aSeconds) {
    // Rounds to whole seconds before choosing the form: 59.6 becomes 60 and prints "1m 00s" rather
    // than "60s"; 3725.4 prints "1h 02m".
    const int64_t s = static_cast<int64_t>(aSeconds + 0.5);
    if (s >= 3600)
        return Format("%dh %.2dm", {s / 3600, s / 60 % 60});
    if (s >= 60)
        return Format("%dm %.2ds", {s / 60, s % 60});
    return Format("%ds", {s});
}

// Writes to stderr in one of three ways: a bar on a terminal, one line per task elsewhere, nothing
// when quiet. It has no lock of its own, as only the thread that calls TBatchRun::Run uses it.
class TProgress {
public:
    TProgress(bool aQuiet, int aTotal)
        : FTerminal(!aQuiet && ::isatty(STDERR_FILENO)), FLines(!aQuiet && !FTerminal), FTotal(aTotal) {
        FClock.start();
    }

    // One line per substance that ends, for logs.
    void Finished(const TTask& aTask, int aFinished) {
        if (!FLines)
            return;
        const QString what = aTask.State == TTask::tsDone      ? Format("done in %.1f s", {aTask.Seconds})
                             : aTask.State == TTask::tsSkipped ? QStringLiteral("skipped, complete already")
                                                               : QStringLiteral("failed: ") + aTask.Failure;
        std::fprintf(stderr, "[%d/%d] %s: %s\n", aFinished, FTotal, aTask.Label.toUtf8().constData(),
                     what.toUtf8().constData());
        std::fflush(stderr);
    }

    // The bar of a terminal: counts, the substance at work, the time left from the pace so far.
    void Bar(int aFinished, int aWorked, int aFailed, const QString& aAtWork) {
        if (!FTerminal)
            return;
        winsize size{};
        // Falls back to 80 columns when the terminal gives no size or one of 20 columns or less.
        const int width =
            ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20 ? size.ws_col : 80;
        const int cells = 20;
        // Integer division: 7 of 30 finished fill 7 * 20 / 30 = 4 cells, and the bar is full only
        // when everything has finished. An empty run shows a full bar instead of dividing by zero.
        const int filled = FTotal > 0 ? aFinished * cells / FTotal : cells;
        QString text = QStringLiteral("[") + QString(filled, u'#') + QString(cells - filled, u'-') +
                       Format("] %d/%d", {aFinished, FTotal});
        if (aFailed > 0)
            text += Format(", %d failed", {aFailed});
        if (!aAtWork.isEmpty())
            text += QStringLiteral("  ") + aAtWork;
        const int left = FTotal - aFinished;
        // The pace counts only tasks a worker ran, since skipped ones took no time. With 4 worked
        // in 60 s and 6 left it shows 60 / 4 * 6 = 90 s, "1m 30s". Wall time is used, so the
        // effect of parallel workers is included.
        if (aWorked > 0 && left > 0)
            text += QStringLiteral("  ") + Duration(FClock.elapsed() / 1000.0 / aWorked * left) +
                    QStringLiteral(" left");
        // One column stays free so that the line does not wrap; the carriage return of the next
        // call could not get back to the start of a wrapped line.
        text = text.left(width - 1);
        std::fprintf(stderr, "\r\x1b[K%s", text.toUtf8().constData());
        std::fflush(stderr);
    }

    // Clears the bar, so that the summary does not start behind its remains on the same terminal.
    void End() {
        if (FTerminal) {
            std::fprintf(stderr, "\r\x1b[K");
            std::fflush(stderr);
        }
    }

private:
    // Must stay declared before FLines: members are initialised in this order, and the initialiser
    // of FLines reads FTerminal.
    bool FTerminal;
    bool FLines;
    int FTotal;
    QElapsedTimer FClock;
};

void PrintSummary(const std::vector<TTask>& aTasks, int aSignal) {
    int done = 0, skipped = 0, failed = 0, notDone = 0;
    for (const TTask& task : aTasks) {
        done += task.State == TTask::tsDone;
        skipped += task.State == TTask::tsSkipped;
        failed += task.State == TTask::tsFailed;
        // A task still at work when a signal came counts as not done, since its files are removed.
        // After a normal run this count is zero and is not printed.
        notDone += task.State == TTask::tsPlanned || task.State == TTask::tsAtWork;
    }
    QString text = Format("done: %d, skipped: %d, failed: %d", {done, skipped, failed});
    if (aSignal != 0)
        text += Format(", not done: %d\ninterrupted by %s", {notDone, aSignal == SIGINT    ? "SIGINT"
                                                                      : aSignal == SIGTERM ? "SIGTERM"
                                                                                           : "a signal"});
    text += u'\n';
    for (const TTask& task : aTasks)
        if (task.State == TTask::tsFailed)
            text += Format("failed: %s: %s\n", {task.Label, task.Failure});
    std::fputs(text.toUtf8().constData(), stdout);
    // Needed for the signal path, where the process ends by _exit, which does not flush stdio
    // buffers.
    std::fflush(stdout);
}

// ---- the run

class TBatchRun {
public:
    // Keeps references to both arguments, so they must outlive the run, and the vector must not
    // grow or shrink meanwhile: workers hold references to its elements and the queue holds
    // indices.
    TBatchRun(const TBatchJob& aJob, std::vector<TTask>& aTasks) : FJob(aJob), FTasks(aTasks) {}

    // Returns when every task came to its end; a signal ends the process from here.
    void Run(TDACDatabase& aDB, int aJobs, TProgress& aProgress) {
        for (std::size_t i = 0; i < FTasks.size(); ++i)
            if (FTasks[i].State == TTask::tsPlanned)
                FQueue.push_back(i);
        // Tasks that need no work are reported first, before a thread exists. With 3 of 10
        // skipped, the first one worked on ends as "[4/10]".
        for (const TTask& task : FTasks)
            if (task.State != TTask::tsPlanned)
                aProgress.Finished(task, ++FFinished);
        // Never more workers than queued tasks. With nothing queued there are none, and the loop
        // below ends after its first wait.
        const int workers = std::min<int>(aJobs, static_cast<int>(FQueue.size()));
        // Connections are made here, one after the other, before any work runs beside them.
        std::vector<std::unique_ptr<TDACDatabase>> connections(workers);
        for (auto& connection : connections)
            aDB.CloneConnection(connection);
        std::vector<std::thread> threads;
        for (auto& connection : connections)
            threads.emplace_back([this, db = connection.get()] { Work(*db); });

        // Held through the whole loop except while waiting, so each pass sees task states, queue
        // and counters that fit together.
        std::unique_lock<std::mutex> lock(FLock);
        while (true) {
            // The time limit lets the loop notice a signal, which does not notify the condition
            // variable, and keeps the time left moving. No predicate is needed: a spurious wake
            // only makes another pass over the current state.
            FChanged.wait_for(lock, std::chrono::milliseconds(200));
            // Reports in the order in which tasks end, which with several workers can differ from
            // the order of the list.
            for (; FReported < FEnded.size(); ++FReported)
                aProgress.Finished(FTasks[FEnded[FReported]], ++FFinished);
            if (const int signal = TTerminationSignals::ReceivedSignal()) {
                // The files at work go, with the part of an output already in place (the export's
                // workbook before its criteria file), and the summary is printed while the workers are
                // held at the lock; they end with the process. Kept to the end, the writers' lock makes
                // a worker that is about to create or rename a file wait instead.
                FileAppearanceMutex().lock();
                for (const TTask& task : FTasks) {
                    if (task.State != TTask::tsAtWork)
                        continue;
                    RemoveTemporaryFiles(FJob, task.Output);
                    for (const QString& file : QStringList{task.Output} + FJob.CompanionFiles(task.Output))
                        QFile::remove(file);
                }
                aProgress.End();
                // The exit status is 130 for SIGINT and 143 for SIGTERM. No destructors run and no
                // thread is joined, as workers may still be in the middle of a job.
                PrintSummary(FTasks, signal);
                ::_exit(128 + signal);
            }
            QString atWork;
            int failed = 0;
            for (const TTask& task : FTasks) {
                failed += task.State == TTask::tsFailed;
                if (task.State == TTask::tsAtWork && atWork.isEmpty())
                    atWork = task.Label;
            }
            aProgress.Bar(FFinished, FWorked, failed, atWork);
            // Both tests are needed: before the first worker gets the lock FRunning is 0 but the
            // queue is full, and during the last task the queue is empty but FRunning is not 0.
            if (FRunning == 0 && FQueue.empty() && FReported == FEnded.size())
                break;
        }
        // Must come before the joins. A thread that starts late, after the others emptied the
        // queue, still has to take the lock to see that and end; joining it with the lock held
        // would wait forever.
        lock.unlock();
        for (auto& thread : threads)
            thread.join();
        aProgress.End();
    }

private:
    void Work(TDACDatabase& aDB) {
        const TDACDatabaseConnection::TThreadDatabase own(&aDB);
        std::unique_lock<std::mutex> lock(FLock);
        ++FRunning;
        // On a signal a worker takes no further task and leaves the rest in the queue; the loop in
        // Run then ends the process.
        while (!FQueue.empty() && TTerminationSignals::ReceivedSignal() == 0) {
            TTask& task = FTasks[FQueue.front()];
            const std::size_t index = FQueue.front();
            FQueue.erase(FQueue.begin());
            task.State = TTask::tsAtWork;
            // Copied while the lock is held, so the job runs without reading the shared task.
            const int64_t stofID = task.StofID;
            const QString output = task.Output;
            // The job runs unlocked, or the workers would take turns. It also keeps the order of
            // locks: a worker takes the writers' lock without holding FLock, so Run can take it
            // while holding FLock without a deadlock.
            lock.unlock();
            QElapsedTimer clock;
            clock.start();
            QString failure;
            try {
                // Clears what a killed run left for this output. No other worker can be writing
                // these files, since an ID is planned only once.
                RemoveTemporaryFiles(FJob, output);
                FJob.Run(aDB, stofID, output);
            } catch (const Exception& e) {
                // Exceptions end here so that one failed substance does not stop the others; one
                // leaving the thread function would terminate the process. Line breaks become
                // spaces to keep a failure on one line of the log and summary.
                failure = QString(e.Message()).replace(u'\n', u' ');
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            lock.lock();
            task.Seconds = clock.elapsed() / 1000.0;
            task.State = failure.isEmpty() ? TTask::tsDone : TTask::tsFailed;
            task.Failure = failure;
            FEnded.push_back(index);
            ++FWorked;
            FChanged.notify_one();
        }
        --FRunning;
        FChanged.notify_one();
    }

    const TBatchJob& FJob;
    std::vector<TTask>& FTasks;
    std::mutex FLock;
    std::condition_variable FChanged;
    // Indices into FTasks still to be worked on, taken from the front so that work starts in the
    // order of the list.
    std::vector<std::size_t> FQueue;
    std::vector<std::size_t> FEnded;
    // How many entries of FEnded have been passed to the progress display; the entries from here
    // on are still to be reported.
    std::size_t FReported = 0;
    int FRunning = 0;
    // Counts every task at its end, including skipped and unresolved ones, while FWorked counts
    // only those a worker ran, failed or not. The bar needs the first, the pace the second.
    int FFinished = 0;
    int FWorked = 0;
};

} // namespace

void WriteOutputFile(const QString& aOutput, const QByteArray& aBytes) {
    const QFileInfo target(aOutput);
    // Made in the target's own folder, because a rename can replace a file in one step only within
    // a file system.
    QTemporaryFile temporary(
        target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    // Held while the file is created, so that the cleanup after a signal, which takes the same
    // lock, finds the file either not yet made or already in the folder to be removed.
    std::unique_lock appearing(FileAppearanceMutex());
    if (!temporary.open())
        throw Exception(Format("Cannot write %s: %s", {aOutput, temporary.errorString()}));
    appearing.unlock();
    // A short write (a full disk) and a failed sync both leave the name untouched.
    if (temporary.write(aBytes) != aBytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        throw Exception(Format("Cannot write %s: %s", {aOutput, temporary.errorString()}));
    // Done before the rename, as a QTemporaryFile is created for its owner only and the final name
    // would otherwise appear with that mode.
    GiveModeOfReplaced(temporary.fileName(), target.absoluteFilePath());
    if (const std::error_code error =
            RenameUnderAppearanceLock(temporary.fileName(), target.absoluteFilePath()))
        throw Exception(Format("Cannot rename %s to %s: %s",
                               {temporary.fileName(), aOutput, QString::fromLocal8Bit(error.message())}));
    // Comes last: on every throw above, the destructor still removes the temporary file.
    temporary.setAutoRemove(false);
}

std::unique_ptr<TBatchJob> MakeTextBatchJob(const QString& aExtension,
                                            std::function<bool(const QByteArray&)> aIsComplete,
                                            std::function<QString(TDACDatabase&, int64_t)> aMake) {
    return std::make_unique<TTextBatchJob>(aExtension, std::move(aIsComplete), std::move(aMake));
}

bool IsWholeJson(const QByteArray& aBytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(aBytes, &error);
    return error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
}

bool IsWholeCsv(const QByteArray& aBytes, const QString& aHeader) {
    const QByteArray header = aHeader.toUtf8() + '\n';
    if (!aBytes.startsWith(header) || !aBytes.endsWith('\n'))
        return false;
    // Counts the header's commas without regard to quotes, so a header must not have a comma
    // inside a field. For "a,b" the result is 2: the record 1,"x,y" passes, a lone 1 does not.
    const qsizetype fields = aHeader.count(u',') + 1;
    qsizetype inRecord = 1;
    bool quoted = false;
    // Going byte by byte is enough for UTF-8, where no byte of a multi-byte character equals a
    // quote, comma or line break.
    for (const char c : aBytes) {
        if (c == '"')
            quoted = !quoted; // a doubled quote inside a field turns it off and on again
        else if (c == ',' && !quoted)
            ++inRecord;
        else if (c == '\n' && !quoted) {
            if (inRecord != fields)
                return false;
            inRecord = 1;
        }
    }
    // Catches a file cut at a line break inside a quoted field, which does end with a line break.
    return !quoted;
}

// "Benzene / toluene" becomes "Benzene_toluene". Dots and slashes are replaced too, so the result
// cannot leave the folder, nor begin with a dot like the temporary files.
QString SafeFileName(const QString& aName) {
    QString safe;
    for (const QChar c : aName.trimmed()) {
        if (c.isLetterOrNumber() || QStringLiteral("-_(),+").contains(c))
            safe += c;
        else if (!safe.endsWith(u'_'))
            safe += u'_';
    }
    while (safe.startsWith(u'_'))
        safe.remove(0, 1);
    // Cut before the trailing "_" are removed, since the cut itself can leave one at the end.
    safe.truncate(100);
    while (safe.endsWith(u'_'))
        safe.chop(1);
    return safe;
}

QStringList ReadSubstanceListFile(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(Format("Cannot read the substance list %s: %s", {aPath, file.errorString()}));
    QStringList entries;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        // Cuts at the first "#" wherever it stands: "12 # benzene" gives "12", and a name
        // containing "#" has to be given by its ID.
        const qsizetype comment = line.indexOf(u'#');
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        // A byte order mark is not white space, so trimming leaves it, and the first entry would
        // match nothing. Removed after the comment is cut, it also leaves nothing of a first line
        // that holds only a comment.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (!line.isEmpty())
            entries << line;
    }
    if (entries.isEmpty())
        throw Exception(Format("The substance list %s names no substance", {aPath}));
    return entries;
}

bool IsBatchForm(const TBatchCommand& aCommand, const QStringList& aArguments) {
    QStringList positional;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        if (argument == QLatin1String("--jobs") || argument == QLatin1String("--resume") ||
            argument == QLatin1String("--quiet") ||
            (argument == QLatin1String("--format") && !aCommand.SingleTakesFormat))
            return true;
        if (!argument.startsWith(QLatin1String("--"))) {
            positional << argument;
            continue;
        }
        // These options have no value to step over. For others the value is skipped below, so that
        // it is not counted as a positional argument.
        if (aCommand.Flags.contains(argument) || kBatchFlags.contains(argument) || i + 1 >= aArguments.size())
            continue;
        const QString& value = aArguments[++i];
        if (argument == QLatin1String("--stof") && IsListValue(value.trimmed()))
            return true;
    }
    if (positional.size() > aCommand.SinglePositionals)
        return true;
    // The answer can depend on the disk: an existing folder asks for the batch form, a missing one
    // only with "/" at its end. The latter is then reported by CheckOutDir instead of being taken
    // for a file name.
    return positional.size() >= 2 && (positional[1].endsWith(u'/') || QFileInfo(positional[1]).isDir());
}

int RunBatchCommand(const TBatchCommand& aCommand, const QStringList& aArguments,
                    const QString& aDefaultResources) {
    const TBatchLine line = ParseBatch(aCommand, aArguments, aDefaultResources);
    const QString format = line.FFormat.isEmpty() ? aCommand.Formats.value(0) : line.FFormat;
    // Three formats are listed as "text, json or csv", a single one by itself.
    if (!aCommand.Formats.contains(format))
        throw Exception(
            Format("%s writes %s, not --format %s",
                   {aCommand.Name,
                    aCommand.Formats.size() < 2
                        ? aCommand.Formats.value(0)
                        : aCommand.Formats.mid(0, aCommand.Formats.size() - 1).join(QStringLiteral(", ")) +
                              QStringLiteral(" or ") + aCommand.Formats.last(),
                    format}));
    const std::unique_ptr<TBatchJob> job = aCommand.MakeJob(line.FJobOptions, aDefaultResources, format);
    CheckOutDir(line.FOutDir);
    if (line.FStof.startsWith(u'@'))
        ReadSubstanceListFile(line.FStof.mid(1)); // a list that cannot be read stops the run before work
    // A signal noted while the session opens or the plan is made takes effect in TBatchRun: the
    // workers take no task, and the loop prints the summary and exits.
    TTerminationSignals::InstallNoting();

    // Must outlive the run, since the workers' connections are cloned from its database.
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage,
                                 BatchEngineConfig(line.FDatabase));
    // Language index 0 is treated as Dutch here and decides the names used for labels and files.
    std::vector<TTask> tasks = Plan(line, *job, session.Languages().LanguageIndex() == 0);

    QStringList existing;
    for (TTask& task : tasks) {
        if (task.State != TTask::tsPlanned || !OutputExists(*job, task.Output))
            continue;
        // With --resume an incomplete output stays planned and is written anew; with --force every
        // output does. Without either, all existing outputs are collected first, so the refusal
        // below comes before any is touched.
        if (line.FResume && OutputComplete(*job, task.Output))
            task.State = TTask::tsSkipped;
        else if (!line.FResume && !line.FForce)
            existing << task.Base;
    }
    if (!existing.isEmpty())
        throw Exception(Format("%d outputs exist in %s already (%s); --resume skips the complete ones, "
                               "--force replaces them",
                               {static_cast<int64_t>(existing.size()), line.FOutDir,
                                existing.mid(0, 3).join(QStringLiteral(", ")) +
                                    (existing.size() > 3 ? QStringLiteral(", ...") : QString())}));

    // The cached substances find by ID through a dictionary built on first use: built here, before the
    // workers read it side by side.
    TdcsStof::GetSingleton().Stof().LocateByItemID(0, QStringLiteral("-1"), false);

    // The clock of the progress starts here, so opening the database and planning do not slow the
    // estimated pace.
    TProgress progress(line.FQuiet, static_cast<int>(tasks.size()));
    TBatchRun run(*job, tasks);
    run.Run(session.DB(), line.FJobs, progress);
    PrintSummary(tasks, 0);
    // Entries that could not be resolved count as failures too, so a misspelt name gives 1 even
    // when all other outputs were written. Skipped outputs do not.
    return std::any_of(tasks.begin(), tasks.end(), [](const TTask& t) { return t.State == TTask::tsFailed; })
               ? 1
               : 0;
}
