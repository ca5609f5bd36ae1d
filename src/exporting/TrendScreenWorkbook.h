#pragma once

#include "TrendScreenTable.h"

#include <QString>

// Writes the trend screen as a workbook through the checked writer: a sheet of the tubes, headed by the
// criteria line, and a sheet of the networks. Raises Exception on failure; an older file stays as it was.
void WriteTrendScreenWorkbook(const QString& aFileName, const QString& aCriteria, const TScreenTable& aTubes,
                              const TScreenTable& aNetworks);
