#pragma once

#include <QString>

#include <cstdint>

// Copies aSourcePath over aTargetPath; the target is replaced only once the copy is complete.
void FileCopy(const QString& aSourcePath, const QString& aTargetPath);
// Size in bytes, or -1 when the file does not exist.
int64_t FileSize(const QString& aFilePath);
// The lines of a text file joined with aSeparator; empty for a missing file unless aMustExist.
QString LoadFromFile(const QString& aFileName, const QString& aSeparator, bool aMustExist);
// Whether a line of the text file contains aStringToFind; stops at the first hit.
bool FindInFile(const QString& aSourcePath, const QString& aStringToFind, bool aIgnoreCase);
