#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TBatchJob;

// "freatica-dbtool trend DB --stof ID (--put ID | --all) [--seasonal] [--format csv|json]
//  [--language nl|en] [--resources DIR]": the trend test and slope of every tube of one well, or of
// every tube with results of the substance, one line (or object) per tube on standard output, from the
// routine the time-series window uses. aArguments start after "trend"; failures raise.
int RunTrendCommand(const QStringList& aArguments, const QString& aDefaultResources);

// The batch form's job: the trends of each substance with the options above (--stof and --format
// aside) in aFormat, "csv" or "json", one file per substance with that extension.
std::unique_ptr<TBatchJob> MakeTrendBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                             const QString& aFormat);
