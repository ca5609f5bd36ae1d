/*
 * Measures the texts in a window against the space their controls have and returns a line of text
 * for each one that does not fit. ClippedTexts goes through the labels, choices, line edits, grids
 * and chart views in turn, skips what is hidden or empty, and computes the needed size from the
 * control's own font. The lambdas report and shown are shared by these passes. Sizes are read as
 * they are at the call, so the window must have its final layout by then.
 */
#pragma once

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTextDocument>

#include <QStringList>

#include <algorithm>
#include <cmath>

// What a window shows cut off: every text of a label, choice, line edit, grid header, chart text (axis
// titles, axis labels, legend entries) that does not fit the room it gets, and every grid that needs a
// horizontal scroll bar. Each entry names the control and its text; empty when everything fits.
inline QStringList ClippedTexts(QWidget& aWindow) {
    QStringList clipped;
    // Gives for example: lblNaam "Naam": needs 80, has 60.
    const auto report = [&](const QWidget* aControl, const QString& aText, int aNeeded, int aRoom) {
        clipped << QStringLiteral("%1 \"%2\": needs %3, has %4")
                       .arg(aControl->objectName(), aText)
                       .arg(aNeeded)
                       .arg(aRoom);
    };
    // Asks whether the control would show if the window did, so a window that is not on screen can
    // be measured, while children of a hidden parent are skipped.
    const auto shown = [&](const QWidget* aControl) { return aControl->isVisibleTo(&aWindow); };

    for (const QLabel* label : aWindow.findChildren<QLabel*>()) {
        if (!shown(label) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // The label's margin is taken off at both sides: 100 pixels of contents with a margin of 2
        // leave 96 for the text.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const QFontMetrics metrics(label->font());
        // Wrapped text adapts to the width, so a lack of room shows in the height alone. The
        // single-line checks below would report such labels wrongly.
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            if (height > label->height())
                report(label, label->text(), height, label->height());
            continue;
        }
        int width = 0;
        // Markup has to be laid out first, as measuring the raw string would count the tags as
        // text. The document margin is set to 0 because Qt's default would add to the width, and
        // the result is rounded up, so 80.2 needs 81.
        if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            width = static_cast<int>(std::ceil(document.idealWidth()));
        } else {
            // The widest line decides: lines of 40 and 70 pixels need 70.
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                width = std::max(width, metrics.horizontalAdvance(line));
        }
        if (width > room.width())
            report(label, label->text(), width, room.width());
        if (metrics.height() > room.height())
            report(label, label->text() + QStringLiteral(" (height)"), metrics.height(), room.height());
    }
    for (const QAbstractButton* button : aWindow.findChildren<QAbstractButton*>()) {
        // Radio buttons and check boxes only; other buttons are passed over. Their size hint
        // covers the indicator and its spacing as well as the text.
        if (!shown(button) || button->text().isEmpty() ||
            !(qobject_cast<const QRadioButton*>(button) || qobject_cast<const QCheckBox*>(button)))
            continue;
        if (button->sizeHint().width() > button->width())
            report(button, button->text(), button->sizeHint().width(), button->width());
    }
    for (const QLineEdit* edit : aWindow.findChildren<QLineEdit*>()) {
        if (!shown(edit) || edit->text().isEmpty())
            continue;
        // The room inside the frame and the edit's own text margins.
        const int room = edit->width() - 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4 -
                         edit->textMargins().left() - edit->textMargins().right();
        // An edit 100 pixels wide, with a frame of 1 and no text margins, has 100 - 2 - 4 = 94
        // pixels for this text.
        const int width = edit->fontMetrics().horizontalAdvance(edit->text());
        if (width > room)
            report(edit, edit->text(), width, room);
    }
    for (const QTableWidget* grid : aWindow.findChildren<QTableWidget*>()) {
        if (!shown(grid))
            continue;
        // A maximum above 0 means there is something to scroll to, so the columns are wider than
        // the grid. The number reported is that scroll range.
        if (grid->horizontalScrollBar()->maximum() > 0)
            report(grid, QStringLiteral("horizontal scroll bar"), grid->horizontalScrollBar()->maximum(), 0);
        const QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics metrics(header->font());
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
            if (grid->isColumnHidden(column) || !item || item->text().isEmpty())
                continue;
            // Four pixels are added as padding: a text of 60 needs a section of at least 64.
            const int width = metrics.horizontalAdvance(item->text()) + 4;
            if (width > header->sectionSize(column))
                report(grid, item->text(), width, header->sectionSize(column));
            if (metrics.height() > header->height())
                report(grid, item->text() + QStringLiteral(" (height)"), metrics.height(), header->height());
        }
    }
    for (QChartView* view : aWindow.findChildren<QChartView*>()) {
        if (!shown(view) || !view->scene())
            continue;
        // One pixel of slack at each side, so an item that just touches the edge is not reported.
        const QRectF scene = view->chart()->sceneBoundingRect().adjusted(-1, -1, 1, 1);
        // The scene lists nested items too, so the texts inside axes and legend are reached
        // without walking the tree.
        for (const QGraphicsItem* item : view->scene()->items()) {
            if (!item->isVisible())
                continue;
            QString text;
            // The two text item classes are unrelated, and the simple one is not a QObject, hence
            // dynamic_cast for both.
            if (const auto* rich = dynamic_cast<const QGraphicsTextItem*>(item))
                text = rich->toPlainText();
            else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
                text = simple->text();
            else
                continue;
            if (text.trimmed().isEmpty())
                continue;
            // The chart elides what does not fit with three dots.
            if (text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
                report(view, text + QStringLiteral(" (elided)"), 1, 0);
            // Elided texts get here as well, so one item can give two entries. The rectangle is in
            // scene coordinates and includes rotation. The numbers reported are the right edges,
            // even when the text sticks out at another side.
            const QRectF place = item->sceneBoundingRect();
            if (!scene.contains(place))
                report(view, text + QStringLiteral(" (outside the chart)"), int(place.right()),
                       int(scene.right()));
        }
    }
    return clipped;
}
