/*
 * Turns a table widget or an item model into lines of separated text in a file. Both overloads
 * only supply the counts and a function giving the text at a position; WriteGrid checks the path,
 * creates the file, joins the cells and writes the lines. Texts are fetched during the writing, so
 * the source must not change until the call returns.
 */
#include "StringGridUtils.h"

#include "Exception.h"
#include "FileAccessError.h"
#include "TFileWriter.h"

#include <QAbstractItemModel>
#include <QTableWidget>

#include <functional>

namespace {

QString HeaderText(const QTableWidget* aGrid, int aColumn) {
    // A column without a header item gives null here and becomes an empty text, so later columns
    // keep their place.
    const QTableWidgetItem* item = aGrid->horizontalHeaderItem(aColumn);
    return item ? item->text() : QString();
}

QString CellText(const QTableWidget* aGrid, int aRow, int aColumn) {
    const QTableWidgetItem* item = aGrid->item(aRow, aColumn);
    return item ? item->text() : QString();
}

// aText(row, column): row -1 is the header row.
void WriteGrid(int aRows, int aColumns, const std::function<QString(int, int)>& aText,
               const QString& aFilePath, const QString& aSeparator) {
    Assert(!aFilePath.trimmed().isEmpty(),
           QStringLiteral("StringGridUtils_2.SaveToFile : FilePath is empty"));
    TFileWriter writer(aFilePath);
    try {
        // The file is created here, so only its creation gets the rephrased message.
        writer.Flush();
    } catch (EFileAccessError& e) {
        e.SetMessage(FileAccessMessageShort(aFilePath, QStringLiteral("StringGridUtils_2"),
                                            QStringLiteral("SaveToFile"), e.SystemText()));
        // Rethrows the same object, caught by reference, so the caller gets the new message.
        throw;
    }
    for (int row = -1; row < aRows; ++row) {
        QString line;
        for (int column = 0; column < aColumns; ++column) {
            // Three columns get two separators, none trailing; without columns each line is empty.
            if (column > 0)
                line += aSeparator;
            line += aText(row, column);
        }
        writer.WriteLn(line);
    }
    writer.Close();
}

} // namespace

void SaveToFile(const QTableWidget* aGrid, const QString& aFilePath, const QString& aSeparator) {
    WriteGrid(
        aGrid->rowCount(), aGrid->columnCount(),
        [&](int aRow, int aColumn) {
            return aRow < 0 ? HeaderText(aGrid, aColumn) : CellText(aGrid, aRow, aColumn);
        },
        aFilePath, aSeparator);
}

void SaveToFile(const QAbstractItemModel* aModel, const QString& aFilePath, const QString& aSeparator) {
    // Without a parent index, only top-level rows and columns are counted.
    WriteGrid(
        aModel->rowCount(), aModel->columnCount(),
        [&](int aRow, int aColumn) {
            return aRow < 0 ? aModel->headerData(aColumn, Qt::Horizontal).toString()
                            : aModel->index(aRow, aColumn).data().toString();
        },
        aFilePath, aSeparator);
}
