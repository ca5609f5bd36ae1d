#pragma once

#include "TCensoredStatistics.h"

#include <QString>

#include <array>
#include <vector>

// The figures of TCensoredStatistics as one table, the same for the window and the command: a column
// per method (Kaplan–Meier, ROS, lognormal maximum likelihood) and rows of figures; the rows of counts
// and of the reference value carry their figure in the first method column.
struct TCensoredCell {
    enum class TKind {
        Empty,
        Number,        // A
        Below,         // "< A"
        Count,         // A, a whole number
        Percent,       // A as a fraction
        PercentAtMost, // "≤ B" as a fraction
        PercentRange,  // "A – B" as fractions
        CountOf,       // "A of B (A / B)"
        Text,
    };
    TCensoredCell() = default;
    TCensoredCell(TKind aKind, double aA = 0.0, double aB = 0.0, const QString& aText = {})
        : Kind(aKind), A(aA), B(aB), Text(aText) {}

    TKind Kind = TKind::Empty;
    double A = 0.0;
    double B = 0.0;
    QString Text;
};

inline constexpr int CensoredMethodCount = 3;

struct TCensoredRow {
    // The row's name in the command's CSV and JSON output.
    const char* Key;
    QString Label;
    // A row of one figure, in the first method column.
    bool General = false;
    std::array<TCensoredCell, CensoredMethodCount> Cells;
};

struct TCensoredTable {
    // The label column's header, then one per method.
    std::array<QString, CensoredMethodCount + 1> Header;
    std::vector<TCensoredRow> Rows;
    QString Footnote;
};

// Texts from the language file (class TCensoredStatistics) when a languages manager exists, else in
// English.
TCensoredTable CensoredStatisticsTable(const TCensoredStatistics& aStatistics);

// A cell as text with aSignificant significant digits (plain notation, "." as decimal separator);
// percentages with one decimal.
QString CensoredCellText(const TCensoredCell& aCell, int aSignificant);
// The number with aSignificant significant digits in plain notation.
QString CensoredNumberText(double aValue, int aSignificant);
