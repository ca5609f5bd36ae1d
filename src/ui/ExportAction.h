#pragma once

#include "MainActions.h"

// Item aItem (1 to 3) of the export box: asks for the workbook file, writes the criteria file beside it,
// runs the export of that number on the panel's criteria and reports the number of lines written.
// Failures raise, for the main window's error box.
void RunExportAction(const TMainActionArgs& aArgs);
