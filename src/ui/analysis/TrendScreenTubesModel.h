#pragma once

#include "TrendScreenTable.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class TTrendScreenPresenter;

// The grid of the screen's tubes over its presenter: a cell is made when the grid shows it, so that
// opening the window on tens of thousands of tubes costs the rows in view. Sorts as the screen's cells
// ask: by number where both cells hold one, else by text; cells without a number (no figures) come after
// the numbers in either order. Column -1 is the screen's own order.
class TTrendScreenTubesModel : public QAbstractTableModel {
public:
    // The number of a number cell.
    static constexpr int NumberRole = Qt::UserRole + 1;

    explicit TTrendScreenTubesModel(const TTrendScreenPresenter& aPresenter, QObject* aParent = nullptr);

    // The presenter's tubes anew (another screen, or its texts in another language), in the order sorted.
    void Reload();
    // The presenter's row of a row of the grid.
    int TubeOfRow(int aRow) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;
    void sort(int aColumn, Qt::SortOrder aOrder = Qt::AscendingOrder) override;

private:
    void Arrange();
    // The cells of a presenter's row, made at the first look at one of them: a grid asks a cell for its
    // text, its alignment and its number in turn.
    const std::vector<TScreenCell>& CellsOf(int aTube) const;

    const TTrendScreenPresenter& FPresenter;
    QStringList FHeaders;
    std::vector<int> FOrder;                              // the presenter's row of each row
    mutable std::vector<std::vector<TScreenCell>> FCells; // by the presenter's row; empty until looked at
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
