#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TBatchJob;

// "freatica-dbtool stats DB --stof ID [--years F-L] [--type 0|1] [--depth T-B] [--networks ID,...]
//  [--reference X] [--format text|csv|json] [--language nl|en] [--resources DIR]": the statistics of all
// results of one substance, those below a limit included (Kaplan–Meier, ROS, lognormal maximum
// likelihood, the shares above the reference), from the routine the window uses, printed to stdout.
// Without --years every year, without --type wells (0), without --depth every depth, without
// --networks every record, without --reference 0.1 µg/L (the main window's first reference value).
// aArguments start after "stats"; failures raise.
int RunStatsCommand(const QStringList& aArguments, const QString& aDefaultResources);

// The batch form's job: the statistics of each substance with the options above (--stof and --format
// aside) in aFormat, "text", "csv" or "json", one file per substance with that extension.
std::unique_ptr<TBatchJob> MakeStatsBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                             const QString& aFormat);
