#pragma once

#include "PerJaarFigures.h"

#include <vector>

class QLabel;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The title bars of a grid window: pnlTitel1 (bold, 12 pt) and pnlTitel2, whose texts the frame fills.
void AddGridTitleBars(QWidget* aParent, QVBoxLayout* aLayout);

// Writes aFigures into aGrid: its header, then every row centred, with the column widths given and the
// empty cells below the header in the button face colour.
void ShowYearGrid(QTableWidget* aGrid, const TYearGrid& aFigures, const std::vector<int>& aColumnWidths);
