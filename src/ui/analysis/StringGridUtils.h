#pragma once

#include <QString>

class QAbstractItemModel;
class QTableWidget;

// Writes a grid as separated text: the header row first, then every row; cells are joined by
// aSeparator and written unchanged, each row ends with CR LF. A file that cannot be created raises
// "Cannot access file ... from StringGridUtils_2.SaveToFile. (SystemMsg=...)".
void SaveToFile(const QTableWidget* aGrid, const QString& aFilePath, const QString& aSeparator);
// The same of a table model: its horizontal header, then its rows as they are sorted.
void SaveToFile(const QAbstractItemModel* aModel, const QString& aFilePath, const QString& aSeparator);
