/*
 * Collects text in memory and passes it to an exclusively opened file as UTF-8. Every Write and
 * WriteLn overload ends in Write(QString), which opens the file on first use and empties the
 * buffer once it passes the threshold. Flush and Close push out the rest, and after Close further
 * writes raise.
 */
#include "TFileWriter.h"

#include "Exception.h"
#include "ExclusiveFile.h"
#include "FileAccessError.h"
#include "FileModes.h"
#include "Format.h"
#include "SpecialStrUtils.h"

#include <cerrno>

namespace {
constexpr const char* ClassName = "TFileWriter";
}

TFileWriter::TFileWriter(const QString& aFilePath) : FFilePath(aFilePath) {}

TFileWriter::~TFileWriter() {
    try {
        if (!FClosed)
            Flush();
    } catch (...) {
        // A destructor must not raise; callers that need to know use Close().
    }
}

void TFileWriter::EnsureFS() {
    if (FClosed)
        throw Exception(Format("%s.%s : file \"%s\" is closed.", {ClassName, "EnsureFS", FFilePath}));
    if (FS)
        return;
    if (IsEmptyStr(FFilePath))
        throw Exception(Format("%s.%s : empty file name.", {ClassName, "EnsureFS"}));
    // Set before the attempt, so after a failed opening Flush, and with it the destructor, does
    // not try again; a further Write does.
    FSCreateTried = true;
    auto file = std::make_unique<QFile>();
    int errorCode = 0;
    std::unique_lock appearing(FileAppearanceMutex());
    const bool opened = OpenExclusiveForWriting(*file, FFilePath, errorCode);
    // The mutex covers only the opening and is released before a failure is raised.
    appearing.unlock();
    if (!opened)
        RaiseFileAccessError(FFilePath, ClassName, "EnsureFS", errorCode);
    FS = std::move(file);
}

void TFileWriter::WriteBuffer() {
    const QByteArray bytes = FString.toUtf8();
    // Emptied before writing: text whose write fails is dropped, and a later Flush does not repeat
    // it.
    FString.clear();
    FNonFlushedCharCnt = 0;
    qint64 written = 0;
    while (written < bytes.size()) {
        // Cleared so that an old error is not reported for this write; EIO stands in when none is
        // set.
        errno = 0;
        const qint64 count = FS->write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            RaiseFileAccessError(FFilePath, ClassName, "WriteBuffer", errno != 0 ? errno : EIO);
        written += count;
    }
}

void TFileWriter::Write(const QString& aString) {
    EnsureFS();
    FString += aString;
    FNonFlushedCharCnt += static_cast<int32_t>(aString.size());
    // 10000 pending characters still wait; the 10001st sends them all.
    if (FNonFlushedCharCnt > BufferThreshold)
        WriteBuffer();
}

void TFileWriter::Write(int32_t aInteger) {
    Write(QString::number(aInteger));
}

void TFileWriter::Write(int64_t aInteger) {
    Write(QString::number(aInteger));
}

void TFileWriter::Write(double aDouble) {
    Write(Format("%g", {aDouble}));
}

void TFileWriter::WriteLn(const QString& aString) {
    Write(aString + QStringLiteral("\r\n"));
    ++FLineCount;
}

void TFileWriter::WriteLn(int32_t aInteger) {
    WriteLn(QString::number(aInteger));
}

void TFileWriter::WriteLn(int64_t aInteger) {
    WriteLn(QString::number(aInteger));
}

void TFileWriter::WriteLn(double aDouble) {
    WriteLn(Format("%g", {aDouble}));
}

void TFileWriter::WriteLn() {
    WriteLn(QString());
}

void TFileWriter::Flush() {
    if (!FS && !FSCreateTried)
        EnsureFS();
    if (FS && !FString.isEmpty())
        WriteBuffer();
}

void TFileWriter::Close() {
    if (FClosed)
        return;
    // Must precede FClosed, because EnsureFS refuses a closed writer. If it raises, the writer
    // stays open.
    Flush();
    FClosed = true;
    FS.reset();
}
