#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TBatchJob;

// "freatica-dbtool trend-screen DB OUT.xlsx --stof ID [--networks ID,...] [--reference X]
//  [--last-year Y] [--language nl|en] [--resources DIR]": the trend screen of every tube of the networks
// (all without --networks) as a workbook, the same one the trend screen window exports. aArguments start
// after "trend-screen"; failures raise.
int RunTrendScreenCommand(const QStringList& aArguments, const QString& aDefaultResources);

// The batch form's job: one screen per substance with the options above (--stof aside).
std::unique_ptr<TBatchJob> MakeTrendScreenBatchJob(const QStringList& aOptions,
                                                   const QString& aDefaultResources, const QString& aFormat);
