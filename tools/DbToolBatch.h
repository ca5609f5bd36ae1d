#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDACDatabase;

// One kind of output the batch form writes per substance. A command joins the batch form with one
// TBatchCommand entry in the tool's table.
class TBatchJob {
public:
    virtual ~TBatchJob() = default;
    // The extension of an output file, with its dot (".xlsx").
    virtual QString Extension() const = 0;
    // Files written beside an output that belong to it (the export's criteria file).
    virtual QStringList CompanionFiles(const QString& aOutput) const;
    // Whether an existing aOutput is complete, by the check of the writer that made it; the batch also
    // requires the companion files.
    virtual bool IsComplete(const QString& aOutput) const = 0;
    // Writes the output of substance aStofID to aOutput on aDB, the calling thread's own connection, and
    // raises on failure. Runs in several threads at once: only complete files may appear under their
    // final names, and temporary ones must start with "." followed by the output's file name.
    virtual void Run(TDACDatabase& aDB, int64_t aStofID, const QString& aOutput) const = 0;
};

struct TBatchCommand {
    QString Name;
    // The options of the command that take no value, so the form of a command line can be told
    // without knowing every option.
    QStringList Flags;
    // The values --format takes, the default first: the single form's default where the single form
    // takes --format too ("text" for stats), so that the two forms write alike.
    QStringList Formats;
    // Makes the job from the command's own options (the batch's removed; --language and --resources
    // kept) and the chosen format. Raises on what the command does not take, before any work starts.
    std::function<std::unique_ptr<TBatchJob>(const QStringList& aOptions, const QString& aDefaultResources,
                                             const QString& aFormat)>
        MakeJob;
    // The positional arguments of the single form: 2 (DB OUT) for commands that write a file, 1 (DB)
    // for those that print; one more, the output folder, asks for the batch form.
    int SinglePositionals = 2;
    // Whether the single form takes --format too; then --format alone does not ask for the batch form.
    bool SingleTakesFormat = false;
};

// Whether the arguments after the command name ask for the batch form: the output is an existing
// folder (or ends with "/"), or a positional argument follows those of the single form, --stof is "all"
// or "@FILE", or an option of the batch form alone is given.
// Everything else is the single form, parsed as before.
bool IsBatchForm(const TBatchCommand& aCommand, const QStringList& aArguments);

// "<command> DB OUTDIR --stof all|ID,ID,...|@FILE [--jobs N] [--resume|--force] [--quiet]
// [--format F] <the command's options>": one output per substance; prints a summary and returns 0 when
// no substance failed, 1 otherwise, 128 + the signal number when a signal stopped the run.
int RunBatchCommand(const TBatchCommand& aCommand, const QStringList& aArguments,
                    const QString& aDefaultResources);

// Writes aBytes as aOutput: into a temporary file ".<name>.XXXXXX" beside it, synced to the disk,
// given the mode of a new file (or of the file it replaces) and then renamed over aOutput, so the name
// only ever holds a whole file. Raises with the reason and leaves no file behind on failure.
void WriteOutputFile(const QString& aOutput, const QByteArray& aBytes);

// A job whose output is one text document per substance, written by WriteOutputFile. aMake computes
// the document on the calling thread's connection; aIsComplete checks the bytes of an existing output
// by the form the writer gives it (a JSON document that parses to its end, a CSV file whose header and
// records are whole), which catches a file cut short or altered after its rename.
std::unique_ptr<TBatchJob> MakeTextBatchJob(const QString& aExtension,
                                            std::function<bool(const QByteArray&)> aIsComplete,
                                            std::function<QString(TDACDatabase&, int64_t)> aMake);

// Completeness checks for MakeTextBatchJob: a JSON document, of an object or array, that parses to its
// end; CSV text whose first line is aHeader, ending with a line break, every record (quotes honoured)
// with the header's number of fields.
bool IsWholeJson(const QByteArray& aBytes);
bool IsWholeCsv(const QByteArray& aBytes, const QString& aHeader);

// A substance name made safe as a file name: letters and digits of any script and "-_(),+" stay,
// every run of anything else becomes one "_"; at most 100 characters; empty when nothing is left.
QString SafeFileName(const QString& aName);

// The entries of a --stof list file: one ID or name a line, "#" starting a comment, blank lines and
// surrounding spaces ignored.
QStringList ReadSubstanceListFile(const QString& aPath);
