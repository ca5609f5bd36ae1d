#pragma once

#include "PerJaarFigures.h"

#include <vector>

class QTableWidget;

// Writes aFigures into aGrid: its header, then every row centred, with the column widths given and the
// empty cells below the header in the button face colour.
void ShowYearGrid(QTableWidget* aGrid, const TYearGrid& aFigures, const std::vector<int>& aColumnWidths);
