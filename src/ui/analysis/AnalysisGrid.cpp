/*
 * Sets up, fills and paints table grids. Cell texts go into items made on first use, and colouring
 * the empty cells is a separate pass that looks at the texts present at that moment, so it belongs
 * after the filling. The delegate draws simple cells itself and hands the others to the standard
 * delegate before it has painted anything.
 */
#include "AnalysisGrid.h"

#include "DesignSizes.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>

void PrepareAnalysisGrid(QTableView* aGrid, int aRowHeight) {
    aGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    aGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    aGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aGrid->setGridStyle(Qt::SolidLine);
    aGrid->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d3d3d3; }"));
    aGrid->verticalHeader()->hide();
    aGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lifts the style's lower limit, which could otherwise keep rows taller than the height asked
    // for.
    aGrid->verticalHeader()->setMinimumSectionSize(0);
    // Worked out from the font the grid has now; a font set later does not change the row height.
    aGrid->verticalHeader()->setDefaultSectionSize(RowPixels(aGrid, aRowHeight, aGrid->font()));
    aGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    aGrid->horizontalHeader()->setHighlightSections(false);
    QFont headerFont = aGrid->horizontalHeader()->font();
    headerFont.setBold(true);
    aGrid->horizontalHeader()->setFont(headerFont);
}

// The table owns the header item once it is set; later calls only replace its text.
void SetGridHeader(QTableWidget* aGrid, int aColumn, const QString& aText) {
    QTableWidgetItem* item = aGrid->horizontalHeaderItem(aColumn);
    if (!item) {
        item = new QTableWidgetItem();
        aGrid->setHorizontalHeaderItem(aColumn, item);
    }
    item->setText(aText);
}

// An existing item is reused with its background. A cell coloured as empty and then given "5"
// keeps that colour until PaintEmptyCells runs again.
void SetGridCell(QTableWidget* aGrid, int aRow, int aColumn, const QString& aText, Qt::Alignment aAlignment) {
    QTableWidgetItem* item = aGrid->item(aRow, aColumn);
    if (!item) {
        item = new QTableWidgetItem();
        aGrid->setItem(aRow, aColumn, item);
    }
    item->setText(aText);
    item->setTextAlignment(aAlignment);
}

// Reads through the model, so it serves any table view that has one; an index outside the model
// gives an empty text.
QString GridCell(const QTableView* aGrid, int aRow, int aColumn) {
    return aGrid->model()->index(aRow, aColumn).data().toString();
}

void PaintEmptyCells(QTableWidget* aGrid) {
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (int row = 0; row < aGrid->rowCount(); ++row)
        for (int column = 0; column < aGrid->columnCount(); ++column) {
            QTableWidgetItem* item = aGrid->item(row, column);
            if (!item) {
                item = new QTableWidgetItem();
                aGrid->setItem(row, column, item);
            }
            // Both branches are needed for a repeated call: the empty QVariant removes the colour
            // from a cell that has been filled since.
            if (item->text().isEmpty())
                item->setBackground(buttonFace);
            else
                item->setData(Qt::BackgroundRole, QVariant());
        }
}

void TPlainCellDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                               const QModelIndex& aIndex) const {
    QStyleOptionViewItem option = aOption;
    // Fills the copy with the index's text, font and alignment; aOption stays as it was, for the
    // standard delegate to start from.
    initStyleOption(&option, aIndex);
    constexpr QStyleOptionViewItem::ViewItemFeatures cOwnLayout =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    // Both characters are tested because the standard delegate turns a newline into a line
    // separator when it prepares the text.
    if ((option.features & cOwnLayout) || (option.state & QStyle::State_Editing) ||
        option.text.contains(QLatin1Char('\n')) || option.text.contains(QChar::LineSeparator)) {
        QStyledItemDelegate::paint(aPainter, aOption, aIndex);
        return;
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's text room: the cell less its focus frame margin and one pixel on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a focus frame margin of 2, the margin is 3 and a cell 100 pixels wide leaves 94 for the
    // text.
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(option.text, option.font);
    // The shaped text is kept from its layout to its drawing.
    layout.setCacheEnabled(true);
    if (!option.text.isEmpty()) {
        QTextOption textOption;
        // ManualWrap breaks only at explicit line breaks, so a long text stays on one line and is
        // caught by the width test below.
        textOption.setWrapMode(option.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                                : QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        // A second line is valid only if text remains after the first, which means that the text
        // was wrapped. It must be asked for before endLayout.
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
        // A text wider than its cell is wrapped or elided by the style.
        if (!oneLine || line.naturalTextWidth() > textRect.width()) {
            QStyledItemDelegate::paint(aPainter, aOption, aIndex);
            return;
        }
    }
    aPainter->save();
    aPainter->setClipRect(option.rect);
    // Background and selection go first, so that the text lies on top of them.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, aPainter, widget);
    if (!option.text.isEmpty()) {
        // Disabled takes precedence; an enabled cell in a window that is not active gets the
        // Inactive colours.
        QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        aPainter->setPen(option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Only the top of this rectangle is used, since the layout already aligns the text across
        // the full line width. Centred text 14 pixels high in a cell of 20 starts 3 pixels down.
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                                 layout.boundingRect().size().toSize(), textRect);
        layout.draw(aPainter, QPointF(textRect.x(), placed.top()));
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The qualified call copies just the base part, such as state and palette; the focus
        // rectangle and background colour are set separately.
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        // Some styles draw the focus frame only when this state is set.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.state |= QStyle::State_Item;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, aPainter, widget);
    }
    aPainter->restore();
}

void UsePlainCellDelegate(QTableView* aGrid) {
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    aGrid->setItemDelegate(new TPlainCellDelegate(aGrid));
}
