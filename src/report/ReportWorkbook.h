#pragma once

#include "TReportSheet.h"

#include <QString>

// Writes the cells of aSheet as the one sheet of a new workbook at aPath; raises on every failure and
// leaves no file behind then.
void WriteReportWorkbook(const TReportSheet& aSheet, const QString& aPath);
