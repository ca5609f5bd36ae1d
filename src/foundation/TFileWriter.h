#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

// Writes a text file (UTF-8 without byte-order mark) through an in-memory buffer. The file is created
// at the first write or flush and held open exclusively until the writer is closed or destroyed: no
// other process can open or replace it meanwhile, which is what the file lock relies on.
class TFileWriter {
public:
    explicit TFileWriter(const QString& aFilePath);
    // Flushes and closes; a failure here is lost, so call Close() where it matters.
    ~TFileWriter();
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    void Write(const QString& aString);
    void Write(int32_t aInteger);
    void Write(int64_t aInteger);
    // As Format("%g").
    void Write(double aDouble);
    // The same, followed by CR LF.
    void WriteLn(const QString& aString);
    void WriteLn(int32_t aInteger);
    void WriteLn(int64_t aInteger);
    void WriteLn(double aDouble);
    void WriteLn();
    // Writes the pending text; creates the file when nothing was written yet.
    void Flush();
    // Flushes and closes the file, raising any failure; the writer takes no more text.
    void Close();

    const QString& FilePath() const { return FFilePath; }
    bool FileOpen() const { return FS != nullptr; }
    int32_t LineCount() const { return FLineCount; }

    // Text is buffered until it exceeds this many characters.
    static constexpr int32_t BufferThreshold = 10000;

private:
    void EnsureFS();
    void WriteBuffer();

    std::unique_ptr<QFile> FS;
    bool FSCreateTried = false;
    bool FClosed = false;
    QString FString;
    int32_t FNonFlushedCharCnt = 0;
    QString FFilePath;
    int32_t FLineCount = 0;
};
