/*
 * Makes the registration report for one substance from the command line, or one per substance in a
 * batch. One parser serves both forms and raises unless years and a usable depth range are known,
 * so the writer can use them untested. The writer first checks whether the substance is refused,
 * then configures the report and lets it write the output. In a batch, workers share one job
 * object, which keeps the wells and tubes read for each connection in a map under a mutex.
 */
#include "DbToolReport.h"

#include "DbToolBatch.h"
#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "RegistrationSupport.h"
#include "TDACDatabase.h"
#include "TLanguagesManager.h"
#include "TReportRegistration.h"
#include "TWorkbookWriter.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// After ParseReport, FStofID is certain to hold a value only in the command form; a batch gets the
// substance with each Run.
struct TReportLine {
    QString FDatabase;
    QString FOutput;
    std::optional<int64_t> FStofID;
    std::optional<std::pair<double, double>> FDepth;
    std::optional<std::pair<int32_t, int32_t>> FYears;
    bool FPeriodAsRegistration = false;
    bool FDepthAsRegistration = false;
    QString FLanguage;
    // Null unless --today was given; WriteReport then does not call SetToday.
    QDate FToday;
    QString FResources;
};

// aBatch: the options of the batch form, without positional arguments and --stof.
TReportLine ParseReport(const QStringList& aArguments, const QString& aDefaultResources, bool aBatch) {
    TReportLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    // next() moves i onto the option's value, so the loop's own step goes to the following option:
    // with --stof 7 --years 2010-2020, i is 0, then 1 for the value 7, then 2.
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        // Still refers to the option after next() has moved i, so errors name the option and not
        // its value.
        const QString& argument = aArguments[i];
        const auto next = [&]() { return OptionValue(aArguments, i); };
        const auto integer = [&](const QString& aText) { return WholeNumber(argument, aText); };
        const auto real = [&](const QString& aText) {
            bool ok = false;
            // The C locale reads a decimal point whatever the system language is; isfinite turns
            // away inf and nan, which convert without an error.
            const double value = QLocale::c().toDouble(aText.trimmed(), &ok);
            if (!ok || !std::isfinite(value))
                throw Exception(Format("%s needs a number, not \"%s\"", {argument, aText}));
            return value;
        };
        if (argument == QLatin1String("--stof")) {
            line.FStofID = integer(next());
        } else if (argument == QLatin1String("--depth")) {
            const auto [top, bottom] = SplitRange(argument, next());
            line.FDepth = {real(top), real(bottom)};
        } else if (argument == QLatin1String("--years")) {
            const auto [first, last] = SplitRange(argument, next());
            const qlonglong begin = integer(first), end = integer(last);
            // The bounds are tested on the 64-bit values, before the narrowing to int32_t, so a
            // huge number cannot wrap round to a plausible year.
            if (begin < 1 || begin > 9999 || end < 1 || end > 9999)
                throw Exception(QStringLiteral("--years needs years from 1 to 9999"));
            line.FYears = {static_cast<int32_t>(begin), static_cast<int32_t>(end)};
        } else if (argument == QLatin1String("--period-as-registration")) {
            line.FPeriodAsRegistration = true;
        } else if (argument == QLatin1String("--depth-as-registration")) {
            line.FDepthAsRegistration = true;
        } else if (argument == QLatin1String("--language")) {
            line.FLanguage = next();
            if (line.FLanguage != QLatin1String("nl") && line.FLanguage != QLatin1String("en"))
                throw Exception(QStringLiteral("--language needs nl or en"));
        } else if (argument == QLatin1String("--today")) {
            const QString text = next();
            line.FToday = QDate::fromString(text, Qt::ISODate);
            if (!line.FToday.isValid())
                throw Exception(Format("--today needs a date YYYY-MM-DD, not \"%s\"", {text}));
        } else if (argument == QLatin1String("--resources")) {
            line.FResources = next();
        } else if (argument == QLatin1String("--user")) {
            // Kept in a process-wide value that the session reads when it connects, so parsing has
            // to come before the session is opened.
            TDbToolSession::SetServerUser(next());
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Only a double hyphen marks an option; -x is taken as a positional argument.
            throw Exception(Format("Unknown option %s", {argument}));
        } else {
            positional.append(argument);
        }
    }
    if (!aBatch) {
        if (positional.size() != 2)
            throw Exception(QStringLiteral("report needs a database and an output file"));
        line.FDatabase = positional[0];
        line.FOutput = positional[1];
        if (!line.FStofID)
            throw Exception(QStringLiteral("report needs --stof ID"));
    }
    if (!line.FYears)
        throw Exception(QStringLiteral("report needs --years FROM-TO"));
    if (line.FYears->second < line.FYears->first)
        throw Exception(QStringLiteral("--years: the last year lies before the first"));
    // Replaces a range given with --depth, and comes before the check for a missing one, so either
    // option is enough.
    if (line.FDepthAsRegistration)
        line.FDepth = {TReportRegistration::FilterDiepteBovenRegistration,
                       TReportRegistration::FilterDiepteOnderRegistration};
    if (!line.FDepth)
        throw Exception(QStringLiteral("report needs --depth TOP-BOTTOM or --depth-as-registration"));
    // 10-15 and 10-10 pass; 15-10 fails, and so does -1-5, which SplitRange reads as -1 and 5.
    if (line.FDepth->first < 0 || line.FDepth->second < line.FDepth->first)
        throw Exception(QStringLiteral("--depth needs a top of at least 0 above or at the bottom"));
    return line;
}

// aSites: the wells and tubes read earlier on aDB, or null to read them with the report.
void WriteReport(TDACDatabase& aDB, const TReportLine& aLine, int64_t aStofID, const QString& aOutput,
                 std::shared_ptr<const TReportSites> aSites = nullptr) {
    // A refused substance raises here, before the report object exists, so this function writes
    // nothing to aOutput for it.
    const TRegistrationStof stof = CheckRegistrationStof(&aDB, aStofID);
    if (!stof.Refusal.isEmpty())
        throw Exception(stof.Refusal);
    TReportRegistration report(&aDB);
    report.UseSites(std::move(aSites));
    if (aLine.FToday.isValid())
        report.SetToday(aLine.FToday);
    report.Report(aOutput, RegistrationReportName(1), aStofID, aLine.FDepth->first, aLine.FDepth->second,
                  aLine.FYears->first, aLine.FYears->second, aLine.FPeriodAsRegistration,
                  aLine.FDepthAsRegistration);
}

// Run is const and works on an object the workers share, so the cache is mutable and FSitesMutex
// guards each access to it. FLine does not change after construction and needs no lock.
class TReportBatchJob : public TBatchJob {
public:
    explicit TReportBatchJob(TReportLine aLine) : FLine(std::move(aLine)) {}
    QString Extension() const override { return QStringLiteral(".xlsx"); }
    bool IsComplete(const QString& aOutput) const override { return IsFinishedWorkbook(aOutput); }
    // The wells and tubes do not depend on the substance: each worker's connection reads them once
    // per run instead of once per report.
    void Run(TDACDatabase& aDB, int64_t aStofID, const QString& aOutput) const override {
        WriteReport(aDB, FLine, aStofID, aOutput, SitesOf(aDB));
    }

private:
    std::shared_ptr<const TReportSites> SitesOf(TDACDatabase& aDB) const {
        {
            // The inner block ends this lock before the database read; the iterator is used only
            // while the lock is held.
            const std::lock_guard lock(FSitesMutex);
            const auto found = FSites.find(&aDB);
            if (found != FSites.end())
                return found->second;
        }
        // Read outside the lock, so that the workers' first reports do not wait for each other; a
        // connection is used by one worker only.
        std::shared_ptr<const TReportSites> sites = TReportRegistration::ReadSites(&aDB);
        // Locked again because another worker may be inserting its own entry in the same map. If
        // ReadSites raises, nothing is stored and the next call reads again.
        const std::lock_guard lock(FSitesMutex);
        FSites[&aDB] = sites;
        return sites;
    }

    TReportLine FLine;
    mutable std::mutex FSitesMutex;
    // Per worker's connection; the connections live for the whole run.
    mutable std::map<const TDACDatabase*, std::shared_ptr<const TReportSites>> FSites;
};

} // namespace

int RunReportCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TReportLine line = ParseReport(aArguments, aDefaultResources, false);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    // FStofID holds a value here, as the command form of ParseReport raises without --stof. No
    // sites are passed, so they are read with the report.
    WriteReport(session.DB(), line, *line.FStofID, line.FOutput);
    std::printf("report: %s\n", line.FOutput.toUtf8().constData());
    return 0;
}

std::unique_ptr<TBatchJob> MakeReportBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                              const QString&) {
    // The job holds a mutex and can be neither copied nor moved, so it is built in place from the
    // parsed options.
    return std::make_unique<TReportBatchJob>(ParseReport(aOptions, aDefaultResources, true));
}
