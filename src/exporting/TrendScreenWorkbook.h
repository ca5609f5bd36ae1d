#pragma once

#include "TTrendScreen.h"

#include <QString>

// Writes the trend screen as a workbook through the checked writer: a sheet of the tubes, headed by the
// criteria line, and a sheet of the networks; the window and the command write the same one. Raises
// Exception on failure; an older file stays as it was.
void WriteTrendScreenWorkbook(const QString& aFileName, const QString& aStofName, const TScreenInput& aInput,
                              const TTrendScreenResult& aResult);
