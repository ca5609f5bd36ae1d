/*
 * Serves the presenter's tubes to a grid through a permutation, FOrder, which maps each grid row
 * to a presenter row. Sorting rearranges only that permutation; the cells are cached by presenter
 * row and so stay valid. The model is empty until the first Reload, which must also follow every
 * change of the presenter's rows, because the cache gets its size there.
 */
#include "TrendScreenTubesModel.h"

#include "TTrendScreenPresenter.h"

#include <algorithm>
#include <numeric>

TTrendScreenTubesModel::TTrendScreenTubesModel(const TTrendScreenPresenter& aPresenter, QObject* aParent)
    : QAbstractTableModel(aParent), FPresenter(aPresenter) {}

void TTrendScreenTubesModel::Reload() {
    beginResetModel();
    // The headers come before Arrange, which checks the sort column against them. The sort column
    // itself survives the reload.
    FHeaders = TTrendScreenPresenter::TubeHeaders();
    FCells.assign(static_cast<size_t>(FPresenter.TubeRows()), {});
    Arrange();
    endResetModel();
}

int TTrendScreenTubesModel::TubeOfRow(int aRow) const {
    return aRow >= 0 && aRow < static_cast<int>(FOrder.size()) ? FOrder[static_cast<size_t>(aRow)] : -1;
}

int TTrendScreenTubesModel::rowCount(const QModelIndex& aParent) const {
    return aParent.isValid() ? 0 : static_cast<int>(FOrder.size());
}

int TTrendScreenTubesModel::columnCount(const QModelIndex& aParent) const {
    return aParent.isValid() ? 0 : static_cast<int>(FHeaders.size());
}

QVariant TTrendScreenTubesModel::data(const QModelIndex& aIndex, int aRole) const {
    const int tube = TubeOfRow(aIndex.row());
    if (tube < 0 || aIndex.column() < 0 || aIndex.column() >= FHeaders.size())
        return {};
    // Other roles, such as font or background, leave here, before CellsOf would make a whole row
    // of cells for them.
    if (aRole != Qt::DisplayRole && aRole != Qt::ToolTipRole && aRole != Qt::TextAlignmentRole &&
        aRole != NumberRole)
        return {};
    const TScreenCell& cell = CellsOf(tube)[static_cast<size_t>(aIndex.column())];
    switch (aRole) {
    case Qt::DisplayRole:
        return cell.Text;
    case Qt::ToolTipRole:
        // Long texts (the networks of a well, the flags) are cut at the column's width.
        return cell.IsNumber || cell.Text.isEmpty() ? QVariant() : QVariant(cell.Text);
    case Qt::TextAlignmentRole:
        return cell.IsNumber ? QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return cell.IsNumber ? QVariant(cell.Number) : QVariant();
    }
}

QVariant TTrendScreenTubesModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
        aSection < FHeaders.size())
        return FHeaders[aSection];
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

void TTrendScreenTubesModel::sort(int aColumn, Qt::SortOrder aOrder) {
    FSortColumn = aColumn;
    FSortOrder = aOrder;
    Q_EMIT layoutAboutToBeChanged();
    // The selection follows its tubes.
    const QModelIndexList before = persistentIndexList();
    // The tubes are noted while FOrder still holds the old order; after Arrange the old rows would
    // lead to other tubes.
    std::vector<int> tubes;
    for (const QModelIndex& index : before)
        tubes.push_back(TubeOfRow(index.row()));
    Arrange();
    // The inverse of FOrder: with FOrder {2, 0, 1}, tube 2 stands in row 0, so rowOfTube becomes
    // {1, 2, 0}.
    std::vector<int> rowOfTube(FOrder.size());
    for (size_t row = 0; row < FOrder.size(); ++row)
        rowOfTube[static_cast<size_t>(FOrder[row])] = static_cast<int>(row);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << (tubes[static_cast<size_t>(i)] < 0
                      ? QModelIndex()
                      : index(rowOfTube[static_cast<size_t>(tubes[static_cast<size_t>(i)])],
                              before[i].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

// Fills the row's cache on first use, from a const method, hence the mutable FCells. The reference
// holds until the next Reload.
const std::vector<TScreenCell>& TTrendScreenTubesModel::CellsOf(int aTube) const {
    std::vector<TScreenCell>& cells = FCells[static_cast<size_t>(aTube)];
    if (cells.empty()) {
        cells.reserve(static_cast<size_t>(FHeaders.size()));
        for (int column = 0; column < FHeaders.size(); ++column)
            cells.push_back(FPresenter.TubeCell(aTube, column));
    }
    return cells;
}

void TTrendScreenTubesModel::Arrange() {
    FOrder.resize(static_cast<size_t>(FPresenter.TubeRows()));
    // Each sort starts from the presenter's order, not the previous one, so the stable sort leaves
    // equal cells in that order, also when descending. It also makes keys[tube] the key of that
    // tube below.
    std::iota(FOrder.begin(), FOrder.end(), 0);
    if (FSortColumn < 0 || FSortColumn >= FHeaders.size())
        return;
    // One column's cells, made once for the whole sort.
    std::vector<TScreenCell> keys;
    keys.reserve(FOrder.size());
    for (int tube : FOrder)
        keys.push_back(FPresenter.TubeCell(tube, FSortColumn));
    const bool descending = FSortOrder == Qt::DescendingOrder;
    std::stable_sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
        const TScreenCell& x = keys[static_cast<size_t>(a)];
        const TScreenCell& y = keys[static_cast<size_t>(b)];
        // Decided before the direction is looked at, so cells without a number stay last: 3,
        // empty, 7 becomes 3, 7, empty ascending and 7, 3, empty descending.
        if (x.IsNumber != y.IsNumber)
            return x.IsNumber;
        if (x.IsNumber)
            return descending ? y.Number < x.Number : x.Number < y.Number;
        return descending ? y.Text < x.Text : x.Text < y.Text;
    });
}
