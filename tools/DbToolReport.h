#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TBatchJob;

// "freatica-dbtool report DB OUT.xlsx --stof ID --depth T-B --years F-L [--period-as-registration]
//  [--depth-as-registration] [--language nl|en] [--today YYYY-MM-DD] [--resources DIR]": the registration
// report as the main window makes it, with its refusal of a substance not authorised as a
// plant-protection product and its English name. --depth-as-registration takes the layer 10-15 m
// (--depth is then not needed). aArguments start after "report"; failures raise.
int RunReportCommand(const QStringList& aArguments, const QString& aDefaultResources);

// The batch form's job: one report per substance with the options above (--stof aside).
std::unique_ptr<TBatchJob> MakeReportBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                              const QString& aFormat);
