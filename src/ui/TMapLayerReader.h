#pragma once

#include "XY_RD_Points.h"

#include <QByteArray>
#include <QString>

// Reads the map layer format: blocks of "n" followed by n lines "X Y" (RD metres); the rest of each
// line is ignored. Every block becomes one polyline whose points have ID 0.
class TMapLayerReader {
public:
    // aOwnerClassName names the reader in the messages (the window that reads its layers).
    explicit TMapLayerReader(const QString& aOwnerClassName);

    // Appends the polylines of the file to aSeries. A missing file raises aNotFoundFormat filled with
    // the path; a file that cannot be read or holds no valid number where one is due raises the
    // "Cannot access file" text; a block of fewer than one point fails its assertion.
    void ReadFileSeries(const QString& aFilePath, TAXY_RD_Points& aSeries,
                        const QString& aNotFoundFormat) const;

    // The same rules over the contents of a file already in memory.
    void ParseSeries(const QByteArray& aContents, const QString& aFilePath, TAXY_RD_Points& aSeries) const;

private:
    [[noreturn]] void RaiseFileError(const QString& aFilePath, const QString& aSystemText,
                                     int aErrorCode) const;

    QString FOwnerClassName;
};
