#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The input of one run as bytes.
inline QByteArray FuzzBytes(const uint8_t* aData, size_t aSize) {
    return QByteArray(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
}

// The readers of files are fuzzed through a real file: the input is written to one file in a folder
// of this process and its path returned.
QString FuzzFile(const QByteArray& aContents, const char* aName = "input.txt");
