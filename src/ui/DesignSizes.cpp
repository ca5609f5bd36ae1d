/*
 * Turns sizes laid out for Tahoma 8 pt at 96 dpi into pixels for the font a widget really has, so
 * that text still fits. One scale factor, measured from the font, drives the pixel conversions,
 * the grid column and row sizes and the moving of controls placed by hand. Because that factor is
 * read from the widget's current font, the font has to be set before anything is scaled. Grids and
 * windows are then widened further where their real content needs more room.
 */
#include "DesignSizes.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

const char* const DesignFamily = "Tahoma";
constexpr int DesignPointSize = 8;
// Tahoma 8 pt at 96 dpi: a line is 13 pixels high, a letter of "a".."z", "A".."Z" 5.5 wide on average.
constexpr double DesignLineSpacing = 13.0;
constexpr double DesignAverageLetterWidth = 5.5;
// The room a header section or a cell takes around its text: the header's sort indicator space and
// the cell's margins on both sides.
constexpr int TextPadding = 12;
// The room above and below a row's text.
constexpr int RowTextMargin = 4;

double AverageLetterWidth(const QFontMetricsF& aMetrics) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return aMetrics.horizontalAdvance(letters) / letters.size();
}

// Measures each line of a multi-line text on its own and returns the widest, since the metrics
// would otherwise take the line breaks as part of one long line.
int TextWidth(const QFont& aFont, const QString& aText) {
    const QFontMetrics metrics(aFont);
    int widest = 0;
    for (const QString& line : aText.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

void UseDesignFont(QWidget* aWindow) {
    if (QFontDatabase::hasFamily(QString::fromLatin1(DesignFamily)))
        aWindow->setFont(QFont(QString::fromLatin1(DesignFamily), DesignPointSize));
    else
        aWindow->setFont(QFont());
}

// The larger of the height and width ratios wins, so text fits in both directions, and 1.0 is the
// floor, so a small font never shrinks the design. A line spacing of 16 and an average letter of
// 6.6 give max(1, 1.23, 1.2) = 1.23.
double DesignScale(const QFont& aFont) {
    const QFontMetricsF metrics(aFont);
    return std::max({1.0, metrics.lineSpacing() / DesignLineSpacing,
                     AverageLetterWidth(metrics) / DesignAverageLetterWidth});
}

int DesignPixels(const QWidget* aWidget, double aDesignPixels) {
    // Rounds up so that no text loses a pixel; the small subtraction keeps floating-point noise,
    // such as 110.00000000000001, from becoming 111.
    return static_cast<int>(std::ceil(aDesignPixels * DesignScale(aWidget->font()) - 1e-9));
}

QSize DesignSize(const QWidget* aWidget, const QSize& aDesignSize) {
    return {DesignPixels(aWidget, aDesignSize.width()), DesignPixels(aWidget, aDesignSize.height())};
}

int RowPixels(const QWidget* aGrid, int aDesignHeight, const QFont& aFont) {
    return std::max(DesignPixels(aGrid, aDesignHeight), QFontMetrics(aFont).height() + RowTextMargin);
}

// A negative design width hides the column, and a column beyond the end of the list starts from
// 64. The scaled design width is a minimum that the header, and with aFitCells the cells, can only
// widen.
void FitGridColumns(QTableWidget* aGrid, const std::vector<int>& aDesignWidths, bool aFitCells) {
    const QFont headerFont = aGrid->horizontalHeader()->font();
    QFont gridBold = aGrid->font();
    gridBold.setBold(true);
    // Bold, because cells are measured in bold below. With a widest letter of 12 and a column of
    // 100, seven letters need at most 96 and are skipped; eight could need 108 and are measured.
    const qsizetype widestBoldLetter = QFontMetrics(gridBold).maxWidth();
    for (int column = 0; column < aGrid->columnCount(); ++column) {
        const int design = column < static_cast<int>(aDesignWidths.size()) ? aDesignWidths[column] : 64;
        if (design < 0) {
            aGrid->setColumnHidden(column, true);
            continue;
        }
        int width = DesignPixels(aGrid, design);
        if (const QTableWidgetItem* header = aGrid->horizontalHeaderItem(column))
            width = std::max(width, TextWidth(headerFont, header->text()) + TextPadding);
        for (int row = 0; aFitCells && row < aGrid->rowCount(); ++row)
            // A cell spanning several columns has their room together.
            if (const QTableWidgetItem* item = aGrid->item(row, column);
                item && aGrid->columnSpan(row, column) == 1) {
                const QString text = item->text();
                const bool ownFont = item->data(Qt::FontRole).isValid();
                // Most cells are short beside their column: no letter of the grid's font is wider than
                // its widest, so such a text fits without being measured.
                if (!ownFont && !text.contains(QLatin1Char('\t')) &&
                    text.size() * widestBoldLetter + TextPadding <= width)
                    continue;
                QFont bold = ownFont ? item->font() : aGrid->font();
                // A cell may turn bold when it becomes the current one.
                bold.setBold(true);
                width = std::max(width, TextWidth(bold, text) + TextPadding);
            }
        aGrid->setColumnWidth(column, width);
    }
    // Must follow the loop, as the sum reads the column widths just set.
    aGrid->setMinimumWidth(GridFullWidth(aGrid));
}

int GridFullWidth(const QTableWidget* aGrid) {
    int width = 2 * aGrid->frameWidth();
    if (aGrid->verticalHeader()->isVisible())
        width += aGrid->verticalHeader()->width();
    for (int column = 0; column < aGrid->columnCount(); ++column)
        if (!aGrid->isColumnHidden(column))
            width += aGrid->columnWidth(column);
    // Room for the scroll bar is kept even while it is not showing, so its appearance does not
    // cover the last column.
    if (aGrid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += aGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, aGrid);
    return width;
}

int GridFullHeight(const QTableWidget* aGrid) {
    int height = 2 * aGrid->frameWidth();
    if (aGrid->horizontalHeader()->isVisible())
        height += aGrid->horizontalHeader()->height();
    for (int row = 0; row < aGrid->rowCount(); ++row)
        if (!aGrid->isRowHidden(row))
            height += aGrid->rowHeight(row);
    return height;
}

// Scales the present geometry in place, so each further call would enlarge the controls again.
void ScaleDesignGeometry(QWidget* aWindow) {
    const double scale = DesignScale(aWindow->font());
    const auto scaled = [scale](int aPixels) { return static_cast<int>(std::lround(aPixels * scale)); };
    for (QWidget* control : aWindow->findChildren<QWidget*>()) {
        const QWidget* parent = control->parentWidget();
        // A layout places its own children and would overwrite a geometry set here.
        if (control->isWindow() || !parent || parent->layout())
            continue;
        const QRect place = control->geometry();
        control->setGeometry(scaled(place.x()), scaled(place.y()), scaled(place.width()),
                             scaled(place.height()));
    }
}

// Only ever enlarges the window: each dimension is the larger of the present size and the layout's
// minimum.
void GrowToContent(QWidget* aWindow) {
    QLayout* layout = aWindow->layout();
    if (!layout)
        return;
    layout->activate();
    const QSize needed = aWindow->size().expandedTo(layout->totalMinimumSize());
    if (needed == aWindow->size())
        return;
    // Equal minimum and maximum mean a fixed size, which a plain resize could not exceed.
    if (aWindow->minimumSize() == aWindow->maximumSize())
        aWindow->setFixedSize(needed);
    else
        aWindow->resize(needed);
}
