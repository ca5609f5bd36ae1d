#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TBatchJob;

// "freatica-dbtool export DB OUT.xlsx --kind 1|2|3 --stof ID[,ID...] --years F-L --type 0|1
//  [--depth T-B [--all-depths]] [--networks ID,...] [--language nl|en] [--resources DIR]":
// runs a workbook export with its criteria file as the main window does and prints "rows: N".
// Without --networks every network of the tree, with the tree's text; without --depth the range of all
// tubes, not filtering; --all-depths gives the range for the criteria file only. The language file is
// the one in the resources folder.
// aArguments start after "export"; failures raise.
int RunExportCommand(const QStringList& aArguments, const QString& aDefaultResources);

// The batch form's job: one workbook and criteria file per substance with the options above (--stof
// aside).
std::unique_ptr<TBatchJob> MakeExportBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                              const QString& aFormat);
