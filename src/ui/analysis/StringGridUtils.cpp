/*
 * Writes a table widget to a text file, the header first and then the rows, one line each. Cells
 * without an item count as empty text, so each line keeps the same number of separators.
 */
#include "StringGridUtils.h"

#include "Exception.h"
#include "FileAccessError.h"
#include "TFileWriter.h"

#include <QTableWidget>

namespace {

QString HeaderText(const QTableWidget* aGrid, int aColumn) {
    const QTableWidgetItem* item = aGrid->horizontalHeaderItem(aColumn);
    return item ? item->text() : QString();
}

// A table widget holds no item for a cell that was never set, so null is normal here.
QString CellText(const QTableWidget* aGrid, int aRow, int aColumn) {
    const QTableWidgetItem* item = aGrid->item(aRow, aColumn);
    return item ? item->text() : QString();
}

} // namespace

void SaveToFile(const QTableWidget* aGrid, const QString& aFilePath, const QString& aSeparator) {
    Assert(!aFilePath.trimmed().isEmpty(),
           QStringLiteral("StringGridUtils_2.SaveToFile : FilePath is empty"));
    TFileWriter writer(aFilePath);
    try {
        // The file is created here, so only its creation gets the rephrased message.
        writer.Flush();
    } catch (EFileAccessError& e) {
        e.SetMessage(FileAccessMessageShort(aFilePath, QStringLiteral("StringGridUtils_2"),
                                            QStringLiteral("SaveToFile"), e.SystemText()));
        // Rethrows the caught object itself, with its type kept and the new message in it.
        throw;
    }
    const int columns = aGrid->columnCount();
    // Row -1 stands for the header: a grid of two rows runs through -1, 0 and 1 and gives three
    // lines.
    for (int row = -1; row < aGrid->rowCount(); ++row) {
        QString line;
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                line += aSeparator;
            line += row < 0 ? HeaderText(aGrid, column) : CellText(aGrid, row, column);
        }
        writer.WriteLn(line);
    }
    writer.Close();
}
