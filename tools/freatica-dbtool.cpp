/*
 * Command-line tool that makes and upgrades database files and hands evaluations of existing ones
 * to other modules. main sorts the arguments: usage first, then the batch form of five evaluation
 * commands, then their single form, and whatever is left goes through Parse into a TCommandLine
 * that Run carries out. Run puts the content of a new file in a callback for BuildDatabaseFile,
 * which supplies the sink to write to. Bad input is reported by throwing Exception; main turns it
 * into one line on stderr and exit code 1.
 */
#include "DatabaseContent.h"
#include "DbToolBatch.h"
#include "DbToolExport.h"
#include "DbToolReport.h"
#include "DbToolSession.h"
#include "DbToolStats.h"
#include "DbToolTrend.h"
#include "DbToolTrendScreen.h"
#include "DbToolUpgrade.h"
#include "Exception.h"
#include "Format.h"
#include "OldVersionContent.h"
#include "TCountryOutline.h"
#include "TDemoGenerator.h"
#include "TFirebirdSink.h"
#include "TReferenceData.h"
#include "TTerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

// Written with fputs and not printf, so a percent sign such as the one in "75 %" stands for itself
// and must not be doubled. The text repeats by hand what the code decides elsewhere: the version
// range checked by IsOldVersion, the formats in the batch table of main and the options known to
// Parse. A change in one of those needs a change here.
const char* const kUsage =
    "Usage:\n"
    "  freatica-dbtool template OUT.fdb [--force] [--resources DIR]\n"
    "  freatica-dbtool demo OUT.fdb --values N [--wells W] [--seed S] [--one-network-per-well] [--force]\n"
    "                  [--resources DIR]\n"
    "  freatica-dbtool old-version V OUT.fdb [--values N [--seed S]] [--force] [--resources DIR]\n"
    "  freatica-dbtool upgrade FILE.fdb\n"
    "  freatica-dbtool export DB OUT.xlsx --kind 1|2|3 --stof ID[,ID...] --years F-L --type 0|1\n"
    "                  [--depth T-B [--all-depths]] [--networks ID,...] [--language nl|en] [--resources "
    "DIR]\n"
    "  freatica-dbtool report DB OUT.xlsx --stof ID --depth T-B --years F-L [--period-as-registration]\n"
    "                  [--depth-as-registration] [--language nl|en] [--today YYYY-MM-DD] [--resources DIR]\n"
    "  freatica-dbtool stats DB --stof ID [--years F-L] [--type 0|1] [--depth T-B] [--networks ID,...]\n"
    "                  [--reference X] [--format text|csv|json] [--language nl|en] [--resources DIR]\n"
    "  freatica-dbtool trend DB --stof ID (--put ID | --all) [--seasonal] [--format csv|json]\n"
    "                  [--language nl|en] [--resources DIR]\n"
    "  freatica-dbtool trend-screen DB OUT.xlsx --stof ID [--networks ID,...] [--reference X]\n"
    "                  [--last-year Y] [--language nl|en] [--resources DIR]\n"
    "\n"
    "template  a new, empty version-12 database with the reference data\n"
    "demo      the template plus about N synthetic measurement values (same seed, same content)\n"
    "--wells W at least W wells; those beyond the ones the values need have no tubes\n"
    "old-version  a database at schema version V (2 to 11), as that version held it; with --values the\n"
    "          demo content at that version\n"
    "upgrade   brings FILE.fdb to the current version as the program does, without questions; the log\n"
    "          goes to standard output\n"
    "--force   replace OUT.fdb when it exists\n"
    "export    a workbook export with its criteria file, as the main window's export items make it;\n"
    "          prints \"rows: N\"\n"
    "report    the registration report of one substance, as the main window's registration item makes it\n"
    "stats     the statistics of all results of one substance, those below a limit included\n"
    "trend     the trend test and slope of every tube of a well (--put) or of every tube with results of\n"
    "          the substance (--all), as the time-series window shows them; --seasonal sums the test over\n"
    "          November-April and May-October\n"
    "trend-screen  every tube of the networks (all without --networks) tested on its yearly values, the\n"
    "          p-values corrected for the false discovery rate, as a workbook: the tubes and their "
    "verdicts,\n"
    "          and the tubes per verdict in each network; a rise is relevant above 75 % of --reference\n"
    "\n"
    "DB is a database file or a server database server:HOST[/PORT]:DATABASE (an alias or a path on the\n"
    "server, port 3050 when left out) with --user NAME; the password comes from the environment variable\n"
    "FREATICA_PASSWORD or, on a terminal, is asked for; it is never given on the command line.\n"
    "\n"
    "Batch form of report, export, stats, trend and trend-screen, one output per substance:\n"
    "  freatica-dbtool report|export|stats|trend|trend-screen DB OUTDIR --stof all|ID,ID,...|@FILE\n"
    "                  [--jobs N] [--resume|--force] [--quiet] [--format F] <the command's other options>\n"
    "          chosen when OUTDIR is given (an existing folder, or one ending with /), --stof is all or\n"
    "          @FILE, or one of --jobs, --resume, --quiet is given; the output is named after the substance\n"
    "--format  report, export, trend-screen: xlsx; stats: text, csv or json; trend: csv or json\n"
    "--stof    all: every substance with values; a list of IDs or names; @FILE: one ID or name a line,\n"
    "          # starts a comment\n"
    "--jobs N  N substances at once, each on a connection of its own\n"
    "--resume  skip the substances whose output is complete; --force replaces existing outputs\n"
    "--quiet   no progress; the summary is printed all the same (exit 0: none failed, 1: some failed,\n"
    "          130/143: stopped by SIGINT/SIGTERM)\n"
    "--resources DIR  the folder holding database/ and map/ (default: the source tree's resources;\n"
    "                 installed, the files beside the program)\n";

// Run where it was built the builder reads the source tree; installed, that tree is gone and the
// program folder holds the same files.
bool SourceResourcesThere() {
    // The macro has to expand to a string literal, since "/database" is joined to it at compile
    // time. Only that subfolder is tested; map/ is taken to be there with it.
    return QFileInfo::exists(QStringLiteral(FREATICA_RESOURCES_DIR "/database"));
}

// Passed by main to the commands that parse their own arguments, as the folder to use without
// --resources. Run doesn't call it, because it needs a TResourcePaths and chooses between the same
// two places itself. applicationDirPath needs the QCoreApplication object, so this can't be called
// before main has made it.
QString DefaultResources() {
    return SourceResourcesThere() ? QStringLiteral(FREATICA_RESOURCES_DIR)
                                  : QCoreApplication::applicationDirPath();
}

// What Parse found, checked and ready for Run. The optionals keep "not given" apart from a number,
// which lets Parse refuse an option that doesn't belong to the command and lets Run choose between
// demo and template content.
struct TCommandLine {
    QString FCommand;
    // The file to write or, for upgrade, the existing file to work on.
    QString FOutput;
    // Set for old-version only; 0 with the other commands.
    int FVersion = 0;
    bool FForce = false;
    QString FResources = QStringLiteral(FREATICA_RESOURCES_DIR);
    // Needed beside FResources, whose default is a path as well: the path alone doesn't tell
    // whether the user chose it, and Run must follow a chosen folder even when the source tree is
    // gone.
    bool FResourcesGiven = false;
    std::optional<int64_t> FValues;
    std::optional<int64_t> FWells;
    // FSeed and FOneNetworkPerWell are filled while the options are read; FValues and FWells only
    // afterwards, once the command is known.
    TDemoOptions FDemo;
};

// Reads a count from 1 to aMaximum inclusive. Text that isn't a whole number, 0 and negative
// numbers all end in the same exception, which names the option: "--values 0" gives "--values
// needs a whole number from 1 to 1000000000". Callers can therefore use 0 for "not given".
int64_t ParseCount(const QString& aOption, const QString& aText, int64_t aMaximum) {
    bool ok = false;
    const qlonglong value = aText.toLongLong(&ok);
    if (!ok || value < 1 || value > aMaximum)
        throw Exception(
            Format("%s needs a whole number from 1 to %d, not \"%s\"", {aOption, aMaximum, aText}));
    return value;
}

// Works in two passes: the loop takes options in any position and collects the rest as positional
// arguments, then the command decides which options are allowed. So "--force template OUT.fdb" and
// "template OUT.fdb --force" mean the same. Nothing is opened or written here, so a mistake in the
// arguments is reported before any file is touched.
TCommandLine Parse(const QStringList& aArguments) {
    TCommandLine line;
    QStringList positional;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        // Captures i by reference, so that reading a value can move the loop past it; a value left
        // behind would be taken as a positional argument. argument stays bound to the option's own
        // element and still names the option in messages after i has moved.
        const auto next = [&]() { return OptionValue(aArguments, i); };
        if (argument == QLatin1String("--force")) {
            line.FForce = true;
        } else if (argument == QLatin1String("--resources")) {
            line.FResources = next();
            line.FResourcesGiven = true;
        } else if (argument == QLatin1String("--values")) {
            line.FValues = ParseCount(argument, next(), 1000000000);
        } else if (argument == QLatin1String("--wells")) {
            line.FWells = ParseCount(argument, next(), 10000000);
        } else if (argument == QLatin1String("--seed")) {
            const QString text = next();
            bool ok = false;
            // Read as unsigned 64-bit, so the full range up to 2^64 - 1 is accepted, and 0 is a
            // valid seed, unlike the counts that go through ParseCount.
            line.FDemo.FSeed = text.toULongLong(&ok);
            if (!ok)
                throw Exception(
                    Format("--seed needs a whole number from 0 to 18446744073709551615, not \"%s\"", {text}));
        } else if (argument == QLatin1String("--one-network-per-well")) {
            line.FDemo.FOneNetworkPerWell = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Comes after all known options, so a misspelt one stops the run instead of passing
            // for a file name. Only a double dash is tested; an argument with a single dash counts
            // as positional.
            throw Exception(Format("Unknown option %s", {argument}));
        } else {
            positional.append(argument);
        }
    }
    // This command alone has three positional arguments, so it is dealt with before the common
    // check on two.
    if (!positional.isEmpty() && positional[0] == QLatin1String("old-version")) {
        if (positional.size() != 3)
            throw Exception(QStringLiteral("old-version needs a version and an output file"));
        bool ok = false;
        line.FVersion = positional[1].toInt(&ok);
        // ok is tested as well because toInt gives 0 for text that isn't a number.
        if (!ok || !IsOldVersion(line.FVersion))
            throw Exception(Format("old-version needs a version from %d to %d, not \"%s\"",
                                   {OldestOldVersion, NewestOldVersion, positional[1]}));
        // With the version taken out, "old-version 5 OUT.fdb" becomes "old-version OUT.fdb" and
        // fits the check and the assignments below.
        positional.removeAt(1);
    }
    if (positional.size() != 2)
        throw Exception(QStringLiteral("Expected a command and an output file"));
    line.FCommand = positional[0];
    line.FOutput = positional[1];
    if (line.FCommand == QLatin1String("old-version")) {
        // Without --values the demo options stay unused, as Run then writes the template content.
        if (line.FValues)
            line.FDemo.FValues = *line.FValues;
        // 0 can only mean that --wells was not given, since ParseCount refuses it.
        line.FDemo.FWells = line.FWells.value_or(0);
    } else if (line.FCommand == QLatin1String("upgrade")) {
        // These three concern the making of a new file, while upgrade works on one that exists.
        if (line.FValues || line.FWells || line.FForce)
            throw Exception(QStringLiteral("upgrade takes no options"));
    } else if (line.FCommand == QLatin1String("demo")) {
        if (!line.FValues)
            throw Exception(QStringLiteral("demo needs --values N"));
        line.FDemo.FValues = *line.FValues;
        line.FDemo.FWells = line.FWells.value_or(0);
    } else if (line.FCommand == QLatin1String("template")) {
        if (line.FValues)
            throw Exception(QStringLiteral("--values belongs to the demo command"));
        if (line.FWells)
            throw Exception(QStringLiteral("--wells belongs to the demo command"));
    } else {
        throw Exception(Format("Unknown command \"%s\"", {line.FCommand}));
    }
    return line;
}

// Callback for WriteDemoContent. The carriage return puts each call over the previous one, and the
// padded fields let a shorter number cover a longer one. The line is closed once aDone reaches
// aTotal, which for an empty table (0 of 0) is at the first call. Without the flush a line that
// has no newline yet could stay in the buffer.
void PrintProgress(const QString& aTable, int64_t aDone, int64_t aTotal) {
    std::printf("\r  %-12s %12lld / %lld", aTable.toUtf8().constData(), static_cast<long long>(aDone),
                static_cast<long long>(aTotal));
    if (aDone >= aTotal)
        std::printf("\n");
    std::fflush(stdout);
}

// Carries out a command that Parse accepted and returns the exit code. Each branch returns by
// itself; what falls through to the end is demo, the only command left, for which Parse has made
// sure that FValues is set.
int Run(const TCommandLine& aLine) {
    QElapsedTimer timer;
    timer.start();
    // A folder from --resources wins, then the source tree, which is FResources' default, and last
    // the files beside the program, which have a layout of their own.
    const TResourcePaths paths = aLine.FResourcesGiven || SourceResourcesThere()
                                     ? TResourcePaths::InFolder(aLine.FResources)
                                     : TResourcePaths::BesideProgram(QCoreApplication::applicationDirPath());
    if (aLine.FCommand == QLatin1String("upgrade"))
        return UpgradeDatabaseFile(aLine.FOutput) ? 0 : 1;
    if (aLine.FCommand == QLatin1String("old-version")) {
        // Fetched before the file is built. The statements run in list order after the ordinary
        // content has been written, in the same callback, so both branches below write with the
        // same functions as demo and template and differ only in this last step.
        const QStringList back = OldVersionStatements(aLine.FVersion);
        if (aLine.FValues) {
            const TReferenceData reference = TReferenceData::Load(paths.FReferenceFolder);
            const TCountryOutline outline = TCountryOutline::Load(paths.FOutline);
            const TDemoGenerator generator(reference, outline, aLine.FDemo);
            BuildDatabaseFile(aLine.FOutput, aLine.FForce, [&](TFirebirdSink& aSink) {
                WriteDemoContent(aSink, paths, generator, PrintProgress);
                for (const QString& statement : back)
                    aSink.ExecuteStatement(statement);
            });
        } else {
            BuildDatabaseFile(aLine.FOutput, aLine.FForce, [&](TFirebirdSink& aSink) {
                WriteTemplateContent(aSink, paths);
                for (const QString& statement : back)
                    aSink.ExecuteStatement(statement);
            });
        }
        std::printf("Version %d database %s written in %.1f s\n", aLine.FVersion,
                    aLine.FOutput.toUtf8().constData(), timer.elapsed() / 1000.0);
        return 0;
    }
    if (aLine.FCommand == QLatin1String("template")) {
        BuildDatabaseFile(aLine.FOutput, aLine.FForce,
                          [&](TFirebirdSink& aSink) { WriteTemplateContent(aSink, paths); });
        std::printf("Template database %s written in %.1f s\n", aLine.FOutput.toUtf8().constData(),
                    timer.elapsed() / 1000.0);
        return 0;
    }
    const TReferenceData reference = TReferenceData::Load(paths.FReferenceFolder);
    const TCountryOutline outline = TCountryOutline::Load(paths.FOutline);
    const TDemoGenerator generator(reference, outline, aLine.FDemo);
    // The generator can give its sizes before anything is written, so the plan is shown ahead of
    // the build. The casts make the 64-bit values match %lld and %llu on every platform.
    std::printf(
        "Demo database %s: %zu wells, %zu tubes, %zu samples, %zu analyses, %lld values (seed %llu)\n",
        aLine.FOutput.toUtf8().constData(), generator.Wells().size(), generator.Tubes().size(),
        generator.Samples().size(), generator.Analyses().size(),
        static_cast<long long>(generator.PlannedValueCount()),
        static_cast<unsigned long long>(aLine.FDemo.FSeed));
    std::fflush(stdout);
    BuildDatabaseFile(aLine.FOutput, aLine.FForce, [&](TFirebirdSink& aSink) {
        WriteDemoContent(aSink, paths, generator, PrintProgress);
        // Last step of the callback: it appears after the final progress line, before
        // BuildDatabaseFile finishes its own work and returns.
        std::printf("  updating counts and index statistics\n");
        std::fflush(stdout);
    });
    std::printf("Done in %.1f s\n", timer.elapsed() / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Done before any command starts, so that a signal during a long build already finds the
    // handlers in place.
    TTerminationSignals::InstallRemovingFile();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // --help and -h count anywhere in the line, also after a command. Asking for help is a success
    // and goes to stdout with exit code 0; calling the tool without arguments is a usage error, on
    // stderr with 2.
    if (arguments.isEmpty() || arguments.contains(QLatin1String("--help")) ||
        arguments.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    try {
        // The batch form of each command that writes one output per substance.
        static const TBatchCommand batchCommands[] = {
            {QStringLiteral("report"),
             {QStringLiteral("--period-as-registration"), QStringLiteral("--depth-as-registration")},
             {QStringLiteral("xlsx")},
             MakeReportBatchJob},
            {QStringLiteral("export"),
             {QStringLiteral("--all-depths")},
             {QStringLiteral("xlsx")},
             MakeExportBatchJob},
            {QStringLiteral("stats"),
             {QStringLiteral("--all-depths")},
             {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
             MakeStatsBatchJob,
             1,
             true},
            {QStringLiteral("trend"),
             {QStringLiteral("--all"), QStringLiteral("--seasonal")},
             {QStringLiteral("csv"), QStringLiteral("json")},
             MakeTrendBatchJob,
             1,
             true},
            {QStringLiteral("trend-screen"), {}, {QStringLiteral("xlsx")}, MakeTrendScreenBatchJob},
        };
        // Must come before the single forms, which answer to the same command words and would
        // otherwise take every batch call. When IsBatchForm says no, control goes on to the tests
        // below. mid(1) drops the command word, which these five commands need as the first
        // argument.
        for (const TBatchCommand& command : batchCommands)
            if (arguments.first() == command.Name && IsBatchForm(command, arguments.mid(1)))
                return RunBatchCommand(command, arguments.mid(1), DefaultResources());
        if (arguments.first() == QLatin1String("export"))
            return RunExportCommand(arguments.mid(1), DefaultResources());
        if (arguments.first() == QLatin1String("report"))
            return RunReportCommand(arguments.mid(1), DefaultResources());
        if (arguments.first() == QLatin1String("stats"))
            return RunStatsCommand(arguments.mid(1), DefaultResources());
        if (arguments.first() == QLatin1String("trend"))
            return RunTrendCommand(arguments.mid(1), DefaultResources());
        if (arguments.first() == QLatin1String("trend-screen"))
            return RunTrendScreenCommand(arguments.mid(1), DefaultResources());
        // Reached by template, demo, old-version and upgrade, and by anything unknown, which Parse
        // refuses with a message.
        return Run(Parse(arguments));
    } catch (const Exception& e) {
        // Line breaks in the message become spaces, so that each failure is a single line on
        // stderr. The replacement is made on a copy, and the temporary UTF-8 text lives until
        // fprintf has returned.
        std::fprintf(stderr, "freatica-dbtool: %s\n",
                     QString(e.Message()).replace(u'\n', u' ').toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        // For errors from the standard library, such as a failed allocation, which carry plain
        // text only.
        std::fprintf(stderr, "freatica-dbtool: %s\n", e.what());
        return 1;
    }
}
