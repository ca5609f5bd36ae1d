#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The cells of a one-sheet report as they are written: rows from 1, columns from 0 (A). The report
// lays its cells out here first, so that a failure half-way leaves no file behind and the layout can
// be checked without reading a workbook back.
enum class TReportCellKind { rckText, rckInteger, rckNumber };

struct TReportCell {
    int32_t Row = 0;
    int32_t Col = 0;
    TReportCellKind Kind = TReportCellKind::rckText;
    QString Text;
    double Number = 0.0;
    bool Bold = false;
};

class TReportSheet {
public:
    // Moves the current row down by aRows (the first call from row 0 lands on row aRows) and returns it.
    int32_t NextRow(int32_t aRows = 1);
    int32_t Row() const { return FRow; }

    void Text(int32_t aCol, const QString& aText, bool aBold = false);
    void Integer(int32_t aCol, int64_t aValue);
    void Number(int32_t aCol, double aValue);

    const std::vector<TReportCell>& Cells() const { return FCells; }
    // The cell at aRow and aCol, or nullptr when nothing was written there.
    const TReportCell* Find(int32_t aRow, int32_t aCol) const;

private:
    std::vector<TReportCell> FCells;
    int32_t FRow = 0;
};
