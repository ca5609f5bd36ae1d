/*
 * Copies, measures, reads and searches files. Empty paths fail an assertion before the disk is
 * touched; a file that cannot be opened for reading as text raises the file-access error with the
 * system's code, while a failed copy raises a plain Exception.
 */
#include "FileUtils.h"

#include "Exception.h"
#include "FileAccessError.h"
#include "Format.h"
#include "SpecialStrUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cerrno>

namespace {
constexpr const char* UnitName = "FileUtils_22";

// A folder does not count as a file, although it exists on disk.
bool FileExists(const QString& aPath) {
    const QFileInfo info(aPath);
    return info.exists() && !info.isDir();
}

// Opens a text file for reading or raises the file-access error of aOperation.
void OpenForReading(QFile& aFile, const char* aOperation) {
    errno = 0;
    if (!aFile.open(QIODevice::ReadOnly | QIODevice::Text))
        RaiseFileAccessError(aFile.fileName(), UnitName, aOperation, errno);
}
} // namespace

void FileCopy(const QString& aSourcePath, const QString& aTargetPath) {
    Assert(!IsEmptyStr(aSourcePath), Format("%s.FileCopy : SourcePath is empty", {UnitName}));
    Assert(FileExists(aSourcePath),
           Format("%s.FileCopy : File \"%s\" does not exist", {UnitName, aSourcePath}));
    Assert(!IsEmptyStr(aTargetPath), Format("%s.FileCopy : Targetpath is empty", {UnitName}));
    QFile source(aSourcePath);
    // QSaveFile writes to a temporary file and puts it in the target's place at commit; leaving
    // without commit discards it and keeps the old target.
    QSaveFile target(aTargetPath);
    bool copied = source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly);
    // Copies blocks of up to 1 MiB. An empty block before the end means a read error and a short
    // write a full disk or the like; both stop the loop. An empty source skips it and gives an
    // empty target.
    while (copied && !source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        copied = !block.isEmpty() && target.write(block) == block.size();
    }
    if (!copied || !target.commit())
        throw Exception(Format("Copying \"%s\" to \"%s\" failed.", {aSourcePath, aTargetPath}));
}

// An empty file gives 0, so only -1 tells that there is no such file; a folder also gives -1.
int64_t FileSize(const QString& aFilePath) {
    Assert(!IsEmptyStr(aFilePath), Format("%s.FileSize : FilePath is empty", {UnitName}));
    const QFileInfo info(aFilePath);
    return info.exists() && !info.isDir() ? info.size() : -1;
}

QString LoadFromFile(const QString& aFileName, const QString& aSeparator, bool aMustExist) {
    Assert(!IsEmptyStr(aFileName), Format("%s.LoadFromFile : FileName is empty", {UnitName}));
    if (!FileExists(aFileName)) {
        if (aMustExist)
            throw Exception(Format("%s.LoadFromFile : File \"%s\" does not exist", {UnitName, aFileName}));
        return QString();
    }
    QFile file(aFileName);
    OpenForReading(file, "LoadFromFile");
    QTextStream stream(&file);
    QString result;
    // The flag, not an empty result, marks the first line, since that line may itself be empty: an
    // empty line and "b" joined with ";" give ";b". A line break at the end of the file adds no
    // separator.
    bool first = true;
    QString line;
    while (stream.readLineInto(&line)) {
        if (!first)
            result += aSeparator;
        result += line;
        first = false;
    }
    return result;
}

bool FindInFile(const QString& aSourcePath, const QString& aStringToFind, bool aIgnoreCase) {
    Assert(!IsEmptyStr(aSourcePath), Format("%s.FindInFile : SourcePath is empty", {UnitName}));
    Assert(FileExists(aSourcePath),
           Format("%s.FindInFile : File \"%s\" does not exist", {UnitName, aSourcePath}));
    Assert(!IsEmptyStr(aStringToFind), Format("%s.FindInFile : Empty StringToFind", {UnitName}));
    QFile file(aSourcePath);
    OpenForReading(file, "FindInFile");
    QTextStream stream(&file);
    // Both sides are put in upper case when case is ignored; the wanted text needs this only once.
    // Since lines are compared one by one, a text that spans a line break is not found.
    const QString wanted = aIgnoreCase ? aStringToFind.toUpper() : aStringToFind;
    QString line;
    while (stream.readLineInto(&line))
        if ((aIgnoreCase ? line.toUpper() : line).contains(wanted))
            return true;
    return false;
}
