/*
 * Writes an xlsx workbook as a stream, so that sheets of any length need only a few chunks of
 * memory. Cells are appended as XML to one buffer, which goes in chunks to a zip writer that
 * deflates and writes on its own thread. Rows and columns must therefore arrive in ascending
 * order, and one sheet is open at a time. What is known only at the end, such as a sheet's
 * dimension and the styles in use, is written when the sheet or the workbook closes. Everything
 * goes to a temporary file that takes the target's name in the last step of Close; any earlier end
 * removes it.
 */
#include "TStreamWorkbookWriter.h"

#include "Exception.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <xlsxwriter.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

#include "XlsxTheme.inc"

const QString cClassName = QStringLiteral("TWorkbookWriter");

[[noreturn]] void Raise(const QString& aText) {
    throw Exception(aText, cClassName);
}

constexpr std::size_t cChunk = std::size_t(1) << 20; // XML handed to the deflating thread at a time
// With one chunk being filled and one being deflated, about 6 MiB of XML is held at a time.
constexpr std::size_t cQueueDepth = 4;               // chunks that may wait for it
// The fastest level, used for the streamed sheets. Parts given whole use zlib's default level.
constexpr int cDeflateLevel = 1;
constexpr qsizetype cMaxTextLength = 32767; // characters in a cell, as libxlsxwriter allows
// In a 32-bit zip field this value means that the real one stands in the zip64 field.
constexpr uint32_t cMax32 = 0xFFFFFFFFu;

// Zip fields are little-endian, so the signature 0x04034b50 comes out as the bytes 50 4B 03 04.
void Put16(std::string& aOut, uint32_t aValue) {
    aOut += char(aValue & 0xFF);
    aOut += char((aValue >> 8) & 0xFF);
}
void Put32(std::string& aOut, uint32_t aValue) {
    Put16(aOut, aValue & 0xFFFF);
    Put16(aOut, aValue >> 16);
}
void Put64(std::string& aOut, uint64_t aValue) {
    Put32(aOut, uint32_t(aValue));
    Put32(aOut, uint32_t(aValue >> 32));
}

// The column letters and row number of a cell, counted from 1.
void AppendCellName(std::string& aOut, int aRow, int aCol) {
    // Column letters have no zero digit, hence the minus one at each step. For column 28, 27 % 26
    // gives B and 27 / 26 leaves 1, which gives A; reversed that is AB. Column 26 gives Z and
    // stops.
    char letters[4];
    int n = 0;
    for (int col = aCol; col > 0; col = (col - 1) / 26)
        letters[n++] = char('A' + (col - 1) % 26);
    while (n > 0)
        aOut += letters[--n];
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, aRow);
    aOut.append(digits, result.ptr);
}

// Text in a data section as libxlsxwriter writes it: control characters other than tab and line feed as
// _xHHHH_, then &, < and > as entities.
void AppendEscaped(std::string& aOut, std::string_view aText) {
    for (const char c : aText) {
        switch (c) {
        case '&':
            aOut += "&amp;";
            break;
        case '<':
            aOut += "&lt;";
            break;
        case '>':
            aOut += "&gt;";
            break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up out of this branch where char is signed. The
            // byte 0x0B becomes _x000B_, seven characters and the terminator, which just fills the
            // array.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                char code[8];
                std::snprintf(code, sizeof code, "_x%04X_", unsigned(c));
                aOut += code;
            } else {
                aOut += c;
            }
        }
    }
}

// The same in an attribute, where quotes are escaped too.
std::string EscapedAttribute(std::string_view aText) {
    std::string out;
    for (const char c : aText) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string Escaped(std::string_view aText) {
    std::string out;
    AppendEscaped(out, aText);
    return out;
}

const char* const cXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

} // namespace

// ---- the zip container, written on a thread of its own ----

// Parts go in one after another; each is deflated and written as its data comes. The container is a
// plain zip file, with zip64 records where a part or the whole exceeds what 32 bits hold, or where there
// are more than 65 535 parts.
class TStreamWorkbookWriter::TZip {
public:
    TZip(const QString& aFileName, uint64_t aZip64From) : FZip64From(aZip64From) {
        // There is no O_CREAT, so the file must exist already; its contents are discarded.
        FFile = ::open(QFile::encodeName(aFileName).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (FFile < 0)
            Raise(QString::fromLocal8Bit(std::strerror(errno)));
        // Started last, when the file is open and the other members are initialised, so a failed
        // open leaves no thread behind.
        FThread = std::thread([this] { Run(); });
    }

    ~TZip() {
        {
            // Also serves an early end: the thread returns at its next look at the queue and
            // messages still waiting are dropped. After Finish the thread is already joined and
            // the file closed, so nothing is left to do.
            std::lock_guard lock(FMutex);
            FStopped = true;
        }
        FReady.notify_all();
        FRoom.notify_all();
        if (FThread.joinable())
            FThread.join();
        // Touched only after the join, because the stream belongs to the thread. It is still
        // active when a part was left unfinished.
        if (FStreamActive)
            deflateEnd(&FStream);
        if (FFile >= 0)
            ::close(FFile);
    }

    // A part whose first bytes (aHead, below 64 KiB) are only known at its end: the rest is streamed
    // with Data() and the head given to EndPart(), which places it before the rest.
    void BeginPart(const std::string& aName) { Send(TMessage{TMessage::mBegin, aName, {}}); }
    // Only queues the data, which is moved along, so the caller can fill a new buffer while the
    // thread deflates. A failure in writing it shows up in a later call.
    void Data(std::string aData) { Send(TMessage{TMessage::mData, {}, std::move(aData)}); }
    void EndPart(std::string aHead) { Send(TMessage{TMessage::mEnd, {}, std::move(aHead)}); }
    // A small part given whole.
    void WholePart(const std::string& aName, std::string aData) {
        Send(TMessage{TMessage::mWhole, aName, std::move(aData)});
    }

    // Writes the directory and waits for the thread; raises its failure.
    void Finish() {
        Send(TMessage{TMessage::mFinish, {}, {}});
        // After the join FError is final and the thread no longer uses the file.
        FThread.join();
        std::lock_guard lock(FMutex);
        if (!FError.isEmpty())
            Raise(FError);
        // The result is checked because some file systems report a failed write only at close.
        if (::close(FFile) != 0) {
            // Keeps the destructor from closing the same descriptor again.
            FFile = -1;
            Raise(QString::fromLocal8Bit(std::strerror(errno)));
        }
        FFile = -1;
    }

    // The thread's failure so far, raised here.
    void CheckFailure() {
        std::lock_guard lock(FMutex);
        if (!FError.isEmpty())
            Raise(FError);
    }

private:
    // Name is used by mBegin and mWhole. Data holds body text for mData, the head for mEnd and the
    // full content for mWhole.
    struct TMessage {
        enum TKind { mBegin, mData, mEnd, mWhole, mFinish } Kind;
        std::string Name;
        std::string Data;
    };
    // What the directory needs to know of a part. Offset is where its local header starts, and
    // Size is the length before deflating.
    struct TEntry {
        std::string Name;
        uint32_t Crc = 0;
        uint64_t CompressedSize = 0;
        uint64_t Size = 0;
        uint64_t Offset = 0;
    };
    // The longest head of a streamed part. Room for it in a stored block goes before the part's data, with
    // room for a zip64 field and a padding field in the local header.
    static constexpr uint64_t cMaxHead = 2048;
    // The zip64 field takes 4 + 16 bytes, the padding field at least 4 and here 6, and the header
    // of a stored block 5. With the longest head that makes 2079 bytes.
    static constexpr uint64_t cHeadRoom = 20 + 6 + 5 + cMaxHead;
    static constexpr uint32_t cPaddingTag = 0xD935; // the field that aligns data, which readers pass over

    // Runs on the caller's thread and blocks while the queue is full, which bounds memory when the
    // disk is slower than the producer. A failure of the thread is raised here, so it may concern
    // an earlier message than the one being sent.
    void Send(TMessage aMessage) {
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [&] { return FQueue.size() < cQueueDepth || !FError.isEmpty() || FStopped; });
        if (!FError.isEmpty())
            Raise(FError);
        FQueue.push_back(std::move(aMessage));
        lock.unlock();
        // Notified after unlocking, so the woken thread does not run straight into a held lock.
        FReady.notify_one();
    }

    void Run() {
        try {
            for (;;) {
                TMessage message;
                {
                    std::unique_lock lock(FMutex);
                    FReady.wait(lock, [&] { return !FQueue.empty() || FStopped; });
                    // Stopping comes before messages that still wait.
                    if (FStopped)
                        return;
                    message = std::move(FQueue.front());
                    FQueue.pop_front();
                }
                // The slot is given back before the slow work, so the caller can queue the next
                // chunk during deflation.
                FRoom.notify_one();
                switch (message.Kind) {
                case TMessage::mBegin:
                    Begin(message.Name);
                    break;
                case TMessage::mData:
                    Deflate(message.Data, Z_NO_FLUSH);
                    break;
                case TMessage::mEnd:
                    End(message.Data);
                    break;
                case TMessage::mWhole:
                    Whole(message.Name, message.Data);
                    break;
                case TMessage::mFinish:
                    WriteDirectory();
                    return;
                }
            }
        } catch (const Exception& e) {
            // An exception that leaves a thread function ends the program, so its text is kept for
            // the caller's next Send or Finish.
            std::lock_guard lock(FMutex);
            FError = e.Message();
        } catch (const std::exception& e) {
            std::lock_guard lock(FMutex);
            FError = QString::fromLocal8Bit(e.what());
        }
        // After a failure nothing empties the queue any more. Without this wake-up a caller
        // waiting for room would never return.
        FRoom.notify_all();
    }

    void Write(const char* aData, std::size_t aSize) {
        // A write may take only part of the data, so it repeats from where it stopped, and an
        // interrupted call is simply tried again. Zero bytes written is reported as a full disk.
        // FPosition follows the end of the file and supplies the offsets in the directory.
        while (aSize > 0) {
            const ssize_t written = ::write(FFile, aData, aSize);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                Raise(QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC)));
            aData += written;
            aSize -= std::size_t(written);
            FPosition += uint64_t(written);
        }
    }
    void Write(const std::string& aData) { Write(aData.data(), aData.size()); }

    // pwrite leaves the file position alone, so the next Write still appends at the end and
    // FPosition stays right.
    void WriteAt(uint64_t aOffset, const std::string& aData) {
        std::size_t done = 0;
        while (done < aData.size()) {
            const ssize_t written =
                ::pwrite(FFile, aData.data() + done, aData.size() - done, off_t(aOffset + done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                Raise(QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC)));
            done += std::size_t(written);
        }
    }

    void Begin(const std::string& aName) {
        FEntry = TEntry{aName, 0, 0, 0, FPosition};
        // The room is written now, so the deflated data follows it; EndPart fills it.
        const uint64_t room = 30 + aName.size() + cHeadRoom;
        // The fixed part of a local header is 30 bytes. For xl/worksheets/sheet1.xml, 24
        // characters long, the room is 30 + 24 + 2079 = 2133 bytes.
        FRoomSize = room;
        Write(std::string(std::size_t(room), '\0'));
        FDataStart = FPosition;
        FStream = z_stream{};
        // Negative window bits ask for raw deflate data without the zlib header and trailer, which
        // is what a zip part holds.
        if (deflateInit2(&FStream, cDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            Raise(QStringLiteral("Cannot start to deflate the workbook."));
        FStreamActive = true;
        // Called with a null buffer, crc32 returns the starting value of the checksum.
        FBodyCrc = crc32(0, nullptr, 0);
        FBodySize = 0;
    }

    // Serves both for more data and, with empty input and Z_FINISH, for the end of the part. The
    // checksum and the size cover the body only; the head is added in End.
    void Deflate(const std::string& aData, int aFlush) {
        FBodyCrc = crc32_z(FBodyCrc, reinterpret_cast<const Bytef*>(aData.data()), aData.size());
        FBodySize += aData.size();
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data()));
        FStream.avail_in = uInt(aData.size());
        FOut.resize(cChunk);
        int result = Z_OK;
        // A full output buffer may mean that more is pending, so deflate is called again until it
        // leaves space. At the end of a part the loop also goes on until zlib reports the end of
        // the stream.
        do {
            FStream.next_out = reinterpret_cast<Bytef*>(FOut.data());
            FStream.avail_out = uInt(FOut.size());
            result = deflate(&FStream, aFlush);
            if (result == Z_STREAM_ERROR)
                Raise(QStringLiteral("Cannot deflate the workbook."));
            Write(FOut.data(), FOut.size() - FStream.avail_out);
        } while (FStream.avail_out == 0 || (aFlush == Z_FINISH && result != Z_STREAM_END));
    }

    // Equality counts as big: a value of 0xFFFFFFFF could not be told from the mark that points to
    // zip64. A lower threshold brings in the zip64 records at smaller sizes.
    bool Big(uint64_t aValue) const { return aValue >= FZip64From; }

    // The sizes in a local header, whose fields for them say "in the zip64 field".
    void AppendLocalZip64(std::string& aHeader) const {
        // Tag 1 and a length of 16, then the size before the compressed size, as the format fixes
        // them. With the four leading bytes the field takes 20 bytes, the number that End and
        // Whole count with.
        Put16(aHeader, 1);
        Put16(aHeader, 16);
        Put64(aHeader, FEntry.Size);
        Put64(aHeader, FEntry.CompressedSize);
    }

    // The local header of FEntry up to its extra fields, of which there are aExtraSize bytes.
    std::string LocalHeader(bool aZip64, uint64_t aExtraSize) const {
        std::string header;
        Put32(header, 0x04034b50u);
        // The version a reader needs: 4.5 for zip64, 2.0 for deflate.
        Put16(header, aZip64 ? 45 : 20);
        Put16(header, 0);      // flags
        Put16(header, 8);      // deflated
        Put16(header, 0);      // 00:00
        // A zip date packs years since 1980, month and day as year << 9 | month << 5 | day, so 0 |
        // 32 | 1 gives 0x21.
        Put16(header, 0x0021); // 1980-01-01, as libxlsxwriter dates its parts
        Put32(header, FEntry.Crc);
        Put32(header, aZip64 ? cMax32 : uint32_t(FEntry.CompressedSize));
        Put32(header, aZip64 ? cMax32 : uint32_t(FEntry.Size));
        Put16(header, uint32_t(FEntry.Name.size()));
        Put16(header, uint32_t(aExtraSize));
        header += FEntry.Name;
        return header;
    }

    // The head goes into the room as one stored deflate block before the deflated rest; the local header
    // takes what is left of the room in a padding field, so the data ends up right after it.
    void End(const std::string& aHead) {
        // Finishes the body first, since its compressed size and checksum are final only when zlib
        // has given up its last bytes.
        Deflate({}, Z_FINISH);
        deflateEnd(&FStream);
        FStreamActive = false;
        if (aHead.size() > cMaxHead)
            Raise(QStringLiteral("The head of the part %1 is too long.")
                      .arg(QString::fromStdString(FEntry.Name)));
        const uint64_t bodyCompressed = FPosition - FDataStart;
        const uint32_t headCrc = uint32_t(
            crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(aHead.data()), aHead.size()));
        // The head comes first in the part but is known last. The two checksums are combined with
        // the body's length, so the body need not be read again.
        FEntry.Crc = uint32_t(crc32_combine64(headCrc, FBodyCrc, off64_t(FBodySize)));
        FEntry.Size = aHead.size() + FBodySize;
        // A stored block starts with one byte of flags, two of length and two of inverted length.
        // Without a head no block is written.
        const uint64_t storedSize = aHead.empty() ? 0 : 5 + aHead.size();
        FEntry.CompressedSize = storedSize + bodyCompressed;

        const bool zip64 = Big(FEntry.Size) || Big(FEntry.CompressedSize);
        // Whatever the head leaves of the room becomes extra field. With a name of 24 characters
        // and a head of 500 bytes that is 2133 - 30 - 24 - 505 = 1574 bytes.
        const uint64_t extraSize = FRoomSize - 30 - FEntry.Name.size() - storedSize;
        std::string header = LocalHeader(zip64, extraSize);
        uint64_t padding = extraSize;
        if (zip64) {
            AppendLocalZip64(header);
            // The zip64 field comes out of the same space, so the total stays equal to the room.
            padding -= 20;
        }
        // The padding field's own tag and length take 4 bytes, so 1574 bytes of space hold 1570
        // zeroes. Even with the longest head and a zip64 field 6 bytes are left, so the
        // subtraction stays positive.
        Put16(header, cPaddingTag);
        Put16(header, uint32_t(padding - 4));
        header.append(std::size_t(padding - 4), '\0');
        if (!aHead.empty()) {
            header += char(0); // a stored block, not the last
            Put16(header, uint32_t(aHead.size()));
            // The format wants the length repeated in ones' complement as a check.
            Put16(header, uint32_t(~aHead.size() & 0xFFFF));
            header += aHead;
        }
        // The header, fields and head together are exactly as long as the room, so the last byte
        // lands just before FDataStart. A different length would leave a gap or overwrite deflated
        // data.
        WriteAt(FEntry.Offset, header);
        FEntries.push_back(FEntry);
    }

    // The data is deflated in memory before anything is written, so the sizes are known in time
    // and the header needs no room kept for it.
    void Whole(const std::string& aName, const std::string& aData) {
        FEntry = TEntry{aName, 0, 0, aData.size(), FPosition};
        FEntry.Crc = uint32_t(
            crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(aData.data()), aData.size()));
        // An upper bound for the output, so one call of deflate can finish the part.
        uLongf size = compressBound(uLong(aData.size()));
        std::string data(size, '\0');
        z_stream stream{};
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            Raise(QStringLiteral("Cannot start to deflate the workbook."));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data()));
        stream.avail_in = uInt(aData.size());
        stream.next_out = reinterpret_cast<Bytef*>(data.data());
        stream.avail_out = uInt(data.size());
        const int result = deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        // Anything but the end of the stream means that the output is not complete.
        if (result != Z_STREAM_END)
            Raise(QStringLiteral("Cannot deflate the workbook."));
        data.resize(data.size() - stream.avail_out);
        FEntry.CompressedSize = data.size();
        const bool zip64 = Big(FEntry.Size) || Big(FEntry.CompressedSize);
        // The extra field exists only when a size needs it, as there is no room to fill here.
        std::string header = LocalHeader(zip64, zip64 ? 20 : 0);
        if (zip64)
            AppendLocalZip64(header);
        Write(header);
        Write(data);
        FEntries.push_back(FEntry);
    }

    void WriteDirectory() {
        const uint64_t start = FPosition;
        std::string dir;
        for (const TEntry& entry : FEntries) {
            std::string extra;
            // Unlike in a local header, only the values that are too big go in, in the order size,
            // compressed size, offset. A part that merely starts far into the file gets a field of
            // 4 + 8 bytes with its offset alone.
            if (Big(entry.Size))
                Put64(extra, entry.Size);
            if (Big(entry.CompressedSize))
                Put64(extra, entry.CompressedSize);
            if (Big(entry.Offset))
                Put64(extra, entry.Offset);
            const bool zip64 = !extra.empty();
            Put32(dir, 0x02014b50u);
            // The high byte tells readers to take the attributes below as Unix file modes.
            Put16(dir, (3u << 8) | (zip64 ? 45 : 20)); // made on Unix
            Put16(dir, zip64 ? 45 : 20);
            Put16(dir, 0);
            Put16(dir, 8);
            Put16(dir, 0);
            Put16(dir, 0x0021);
            Put32(dir, entry.Crc);
            Put32(dir, Big(entry.CompressedSize) ? cMax32 : uint32_t(entry.CompressedSize));
            Put32(dir, Big(entry.Size) ? cMax32 : uint32_t(entry.Size));
            Put16(dir, uint32_t(entry.Name.size()));
            Put16(dir, zip64 ? uint32_t(4 + extra.size()) : 0);
            Put16(dir, 0);              // comment
            Put16(dir, 0);              // disk
            Put16(dir, 0);              // internal attributes
            Put32(dir, 0100644u << 16); // a plain file, rw-r--r--
            Put32(dir, Big(entry.Offset) ? cMax32 : uint32_t(entry.Offset));
            dir += entry.Name;
            if (zip64) {
                Put16(dir, 1);
                Put16(dir, uint32_t(extra.size()));
                dir += extra;
            }
            // Written in chunks, so that a long directory is not held in memory as a whole.
            if (dir.size() >= cChunk) {
                Write(dir);
                dir.clear();
            }
        }
        Write(dir);
        // Taken after the last piece is written and before the end records, which do not count as
        // part of the directory.
        const uint64_t size = FPosition - start;
        const uint64_t count = FEntries.size();
        std::string end;
        // 65535 in the 16-bit count is itself the mark for zip64, so exactly that many parts
        // already need the record. A threshold below 65535 lowers this limit too.
        const bool manyEntries = count >= std::min<uint64_t>(0xFFFF, FZip64From);
        if (manyEntries || Big(size) || Big(start)) {
            // The end records are still only in memory, so FPosition is where the zip64 record
            // will start. The locator points there.
            const uint64_t zip64End = FPosition;
            Put32(end, 0x06064b50u);
            // The length of the rest of this record without its first 12 bytes: two versions of 2,
            // two disk numbers of 4 and four values of 8 make 44.
            Put64(end, 44);
            Put16(end, 45);
            Put16(end, 45);
            Put32(end, 0);
            Put32(end, 0);
            Put64(end, count);
            Put64(end, count);
            Put64(end, size);
            Put64(end, start);
            Put32(end, 0x07064b50u); // the locator
            Put32(end, 0);
            Put64(end, zip64End);
            // The total number of disks.
            Put32(end, 1);
        }
        Put32(end, 0x06054b50u);
        Put16(end, 0);
        Put16(end, 0);
        // The classic record is written in both cases, because readers look for it first. Fields
        // that overflow hold their mark and send the reader to the zip64 record.
        Put16(end, manyEntries ? 0xFFFF : uint32_t(count));
        Put16(end, manyEntries ? 0xFFFF : uint32_t(count));
        Put32(end, Big(size) ? cMax32 : uint32_t(size));
        Put32(end, Big(start) ? cMax32 : uint32_t(start));
        Put16(end, 0);
        Write(end);
    }

    const uint64_t FZip64From;
    int FFile = -1;
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FReady, FRoom;
    std::deque<TMessage> FQueue;
    bool FStopped = false;
    // Guarded by FMutex like the queue and FStopped. A text here means that the thread has ended
    // on a failure.
    QString FError;

    // Used by the thread only.
    uint64_t FPosition = 0;
    // In the order in which the parts were written, which is also their order in the directory.
    std::vector<TEntry> FEntries;
    TEntry FEntry;
    // The room and the start of the body of the streamed part in progress. Begin sets them and End
    // computes with them.
    uint64_t FRoomSize = 0;
    uint64_t FDataStart = 0;
    z_stream FStream{};
    bool FStreamActive = false;
    uint32_t FBodyCrc = 0;
    uint64_t FBodySize = 0;
    // Output buffer of Deflate, kept between calls so it is not allocated for each chunk.
    std::string FOut;
};

// ---- the workbook ----

TStreamWorkbookWriter::TStreamWorkbookWriter(const QString& aFileName, uint64_t aZip64From)
    : FFileName(aFileName), FTempFileName(CreateTempFileBeside(aFileName)) {
    // The destructor does not run for an object whose constructor throws, so the temporary file is
    // removed here.
    try {
        FZip = std::make_unique<TZip>(FTempFileName, aZip64From);
    } catch (...) {
        QFile::remove(FTempFileName);
        throw;
    }
    // The buffer is handed on after the cell that crosses the chunk size, so the extra bytes let
    // an ordinary cell overshoot without a reallocation.
    FBuffer.reserve(cChunk + 4096);
}

// After a successful Close there is nothing left for it to remove. Without one, the workbook is
// given up.
TStreamWorkbookWriter::~TStreamWorkbookWriter() {
    Abandon();
}

// The zip goes first, so its thread has stopped writing before the file is removed. A second call
// finds nothing to do.
void TStreamWorkbookWriter::Abandon() noexcept {
    if (FZip) {
        FZip.reset(); // stops the thread and ends what it was deflating
    }
    if (!FTempFileName.isEmpty()) {
        QFile::remove(FTempFileName);
        FTempFileName.clear();
    }
}

void TStreamWorkbookWriter::AddSheet(const QString& aName) {
    if (!FZip)
        throw EAssertionFailed(QStringLiteral("TWorkbookWriter.AddSheet : the workbook is closed."));
    // The number follows the sheet count, so an unnamed third sheet is Sheet3. It passes through
    // the same checks, as an earlier sheet may bear that name.
    const QString name = aName.isEmpty() ? QStringLiteral("Sheet%1").arg(FSheets.size() + 1) : aName;
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    bool valid = name.size() <= 31 && !name.startsWith(u'\'') && !name.endsWith(u'\'');
    for (const QChar c : name)
        valid = valid && !forbidden.contains(c);
    // Names that differ only in case count as the same sheet.
    for (const TSheetXml& sheet : FSheets)
        valid = valid && QString::fromUtf8(sheet.Name).compare(name, Qt::CaseInsensitive) != 0;
    if (!valid)
        Raise(QStringLiteral("Cannot add the worksheet %1 (its temporary file could not be created, or the "
                             "name is invalid).")
                  .arg(name));
    // Comes after the checks, so a refused name leaves the current sheet open. The zip takes one
    // streamed part at a time, so the previous one must end before BeginPart.
    if (!FSheets.empty())
        EndSheet();
    // FSheets and FRows grow together, and the last element of each belongs to the open sheet. The
    // part number is the count after this push, so it starts at 1.
    FSheets.push_back(TSheetXml{name.toUtf8()});
    FRows.emplace_back();
    FZip->BeginPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(FSheets.size()).toStdString());
}

// Index 0 is the default format, so uses are numbered from 1 in the order they first occur. If a
// date is written before a bold cell, dates get 1 and bold gets 2. StylesXml must list them in
// that same order.
int TStreamWorkbookWriter::StyleIndex(TStyleUse aUse) {
    for (std::size_t i = 0; i < FStyles.size(); ++i)
        if (FStyles[i] == aUse)
            return int(i) + 1;
    FStyles.push_back(aUse);
    return int(FStyles.size());
}

// Appends the start of a cell up to its attributes and leaves the tag open; the caller adds the
// content and the closing. Going to a new row closes the previous one.
std::string& TStreamWorkbookWriter::OpenCell(int aRow, int aCol, int aStyleIndex) {
    TSheetXml& sheet = FSheets.back();
    TSheetRows& rows = FRows.back();
    // The XML is appended and may already be written, so a cell cannot be placed back in the
    // current row or written twice.
    if (aRow == rows.CurrentRow && aCol <= sheet.LastCol)
        Raise(QStringLiteral("The cell at row %1, column %2 lies before the current column %3.")
                  .arg(aRow)
                  .arg(aCol)
                  .arg(sheet.LastCol));
    if (aRow != rows.CurrentRow) {
        // MinRow 0 means that the sheet has no cell yet. The sheetData element is opened only now,
        // so EndSheet can write an empty one for a sheet without cells.
        if (sheet.MinRow == 0) {
            FBuffer += "<sheetData>";
            sheet.MinRow = aRow;
            sheet.MinCol = aCol;
        } else {
            FBuffer += "</row>";
        }
        FBuffer += "<row r=\"";
        char digits[12];
        FBuffer.append(digits, std::to_chars(digits, digits + sizeof digits, aRow).ptr);
        FBuffer += "\">";
        NoteStored(rows, aRow);
        sheet.MaxRow = aRow;
    }
    sheet.LastCol = aCol;
    // A later row may start further left or reach further right, so both bounds are kept over all
    // rows for the dimension.
    sheet.MinCol = std::min(sheet.MinCol, aCol);
    sheet.MaxCol = std::max(sheet.MaxCol, aCol);
    FBuffer += "<c r=\"";
    AppendCellName(FBuffer, aRow, aCol);
    if (aStyleIndex > 0) {
        // This begins with the quote that ends the cell name. The quote added below then closes
        // whichever attribute came last.
        FBuffer += "\" s=\"";
        char digits[12];
        FBuffer.append(digits, std::to_chars(digits, digits + sizeof digits, aStyleIndex).ptr);
    }
    FBuffer += '"';
    return FBuffer;
}

// Called after each cell, so chunks end between cells and may be somewhat larger than cChunk. With
// aAlways a smaller remainder goes too, as the end of a sheet needs.
void TStreamWorkbookWriter::Flush(bool aAlways) {
    if (FBuffer.size() >= cChunk || (aAlways && !FBuffer.empty())) {
        FZip->Data(std::move(FBuffer));
        // A moved-from string has no specified contents, so a fresh one takes its place.
        FBuffer = std::string();
        FBuffer.reserve(cChunk + 4096);
    }
}

void TStreamWorkbookWriter::WriteUtf8(int aRow, int aCol, const QByteArray& aText, TCellStyle aStyle) {
    CheckedCell(aRow, aCol);
    // A bold empty text is still stored, as the cell carries a format.
    if (aText.isEmpty() && aStyle == csGeneral)
        return; // a blank cell without a format is not stored
    // The byte length is compared first because characters cannot outnumber bytes; only a longer
    // text is counted, skipping UTF-8 continuation bytes. A text of 20 000 two-byte characters has
    // 40 000 bytes and still passes.
    const std::string_view text(aText.constData(), std::size_t(aText.size()));
    // The library's limit, in characters.
    if (aText.size() > cMaxTextLength &&
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }) > cMaxTextLength)
        Raise(QString::fromUtf8(lxw_strerror(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)));
    std::string& out = OpenCell(aRow, aCol, aStyle == csBold ? StyleIndex(suBold) : 0);
    if (text.empty()) {
        out += "/>";
    } else {
        // The position of the first character of the text, right behind the opening tag.
        const std::size_t start = out.size() + std::strlen(" t=\"inlineStr\"><is><t>");
        out += " t=\"inlineStr\"><is><t>";
        AppendEscaped(out, text);
        // Space at either end is kept by the reader only when the text says so.
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
        // The text is not empty here, so both characters belong to it. An escaped character ends
        // in a semicolon or underscore and is not taken for space. The attribute goes in just
        // before the closing bracket of the t tag.
        if (space(out[start]) || space(out.back()))
            out.insert(start - 1, " xml:space=\"preserve\"");
        out += "</t></is></c>";
    }
    Flush(false);
}

void TStreamWorkbookWriter::WriteNumber(int aRow, int aCol, double aValue, TCellStyle aStyle) {
    CheckedCell(aRow, aCol);
    CheckNumber(aRow, aCol, aValue);
    std::string& out = OpenCell(aRow, aCol, aStyle == csBold ? StyleIndex(suBold) : 0);
    char text[32];
    // Sixteen significant digits without trailing zeroes: 0.1 + 0.2 is written as 0.3 and 1e20 as
    // 1E+20. to_chars ignores the locale, so the decimal sign is a point everywhere.
    const auto result = std::to_chars(text, text + sizeof text, aValue, std::chars_format::general, 16);
    out += "><v>";
    for (const char* c = text; c != result.ptr; ++c)
        out += *c == 'e' ? 'E' : *c;
    out += "</v></c>";
    Flush(false);
}

void TStreamWorkbookWriter::WriteDate(int aRow, int aCol, const QDate& aDate) {
    CheckedCell(aRow, aCol);
    CheckDate(aRow, aCol, aDate);
    // Days from 1899-12-31, with the day 1900-02-29 that the spreadsheets count.
    int64_t days = QDate(1899, 12, 31).daysTo(aDate);
    // 1900-02-28 is day 59 and 1900-03-01 would be day 60, the number of the extra day, so it and
    // later dates move up by one to 61 and beyond.
    if (days > 59)
        ++days;
    std::string& out = OpenCell(aRow, aCol, StyleIndex(suDate));
    char digits[24];
    out += "><v>";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, days).ptr);
    out += "</v></c>";
    Flush(false);
}

// Gives the head of a sheet's part, everything before sheetData. It is built at the end of the
// sheet, when the bounds are final, and its few hundred bytes stay within cMaxHead.
std::string TStreamWorkbookWriter::SheetHeader(std::size_t aIndex) const {
    const TSheetXml& sheet = FSheets[aIndex];
    std::string dimension;
    if (sheet.MinRow == 0) {
        dimension = "A1";
    } else {
        AppendCellName(dimension, sheet.MinRow, sheet.MinCol);
        // One used cell gives a single name such as B2, a larger area a range such as A1:C9. A
        // sheet without cells gets A1.
        if (sheet.MinRow != sheet.MaxRow || sheet.MinCol != sheet.MaxCol) {
            dimension += ':';
            AppendCellName(dimension, sheet.MaxRow, sheet.MaxCol);
        }
    }
    return std::string(cXmlDeclaration) +
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension "
           "ref=\"" +
           dimension + "\"/><sheetViews><sheetView " + (aIndex == 0 ? "tabSelected=\"1\" " : "") +
           "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
}

void TStreamWorkbookWriter::EndSheet() {
    const TSheetXml& sheet = FSheets.back();
    // Without cells no row was opened, so there is none to close.
    FBuffer += sheet.MinRow == 0 ? "<sheetData/>" : "</row></sheetData>";
    FBuffer += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
               "footer=\"0.3\"/></worksheet>";
    // The rest of the body must be queued before EndPart, which finishes the deflated stream.
    Flush(true);
    FZip->EndPart(SheetHeader(FSheets.size() - 1));
}

// Called after the last cell, when FStyles is complete. The date format and the bold font are
// included only if some cell uses them.
std::string TStreamWorkbookWriter::StylesXml() const {
    const bool date = std::find(FStyles.begin(), FStyles.end(), suDate) != FStyles.end();
    const bool bold = std::find(FStyles.begin(), FStyles.end(), suBold) != FStyles.end();
    // Ends with the closing font tag, so the opening tag and an optional bold mark are put before
    // it. The bold font thus differs from the default in nothing else.
    const std::string font = "<sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
                             "<scheme val=\"minor\"/></font>";
    std::string xml = std::string(cXmlDeclaration) +
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Custom number formats start at 164; lower numbers are kept for built-in ones.
    if (date)
        xml += "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>";
    xml += "<fonts count=\"" + std::to_string(bold ? 2 : 1) + "\"><font>" + font;
    if (bold)
        xml += "<font><b/>" + font;
    // Spreadsheets reserve the first two fills, none and gray125, so both are present though no
    // cell uses the second.
    xml +=
        "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
        "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"" +
        std::to_string(FStyles.size() + 1) +
        "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    // A cell's s attribute is a position in this list. The default stands at 0, so the first entry
    // of FStyles is at 1, as StyleIndex numbered it.
    for (const TStyleUse use : FStyles)
        xml += use == suDate ? "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                               "applyNumberFormat=\"1\"/>"
                             : "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                               "applyFont=\"1\"/>";
    xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
           "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
    return xml;
}

void TStreamWorkbookWriter::Close() {
    if (!FZip)
        throw EAssertionFailed(QStringLiteral("TWorkbookWriter.Close : the workbook is closed."));
    // From here on a failure gives up the whole workbook: the temporary file is removed and the
    // exception passed on. The writer then counts as closed.
    try {
        // A workbook must have at least one sheet, so an empty one is added under its default
        // name.
        if (FSheets.empty())
            AddSheet();
        EndSheet();
        const std::string count = std::to_string(FSheets.size());
        const std::string package = "http://schemas.openxmlformats.org/package/2006/";
        const std::string office = "http://schemas.openxmlformats.org/officeDocument/2006/";
        const std::string sheetType =
            "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

        std::string types = std::string(cXmlDeclaration) + "<Types xmlns=\"" + package +
                            "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                            "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                            "ContentType=\"application/xml\"/><Override PartName=\"/docProps/app.xml\" "
                            "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+"
                            "xml\"/><Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-package.core-properties+xml\"/><Override PartName=\"/xl/"
                            "styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                            "spreadsheetml.styles+xml\"/><Override PartName=\"/xl/theme/theme1.xml\" "
                            "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
        std::string relations =
            std::string(cXmlDeclaration) + "<Relationships xmlns=\"" + package + "relationships\">";
        std::string sheets;
        std::string titles;
        // One number ties a sheet together: the file name of its part, its sheetId and its
        // relationship ID. For the second sheet these are sheet2.xml, 2 and rId2.
        for (std::size_t i = 0; i < FSheets.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + sheetType +
                     "\"/>";
            relations += "<Relationship Id=\"rId" + n + "\" Type=\"" + office +
                         "relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
            // The same name goes into an attribute and into element text, each with its own
            // escaping.
            const std::string name(FSheets[i].Name.constData(), std::size_t(FSheets[i].Name.size()));
            sheets += "<sheet name=\"" + EscapedAttribute(name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n +
                      "\"/>";
            titles += "<vt:lpstr>" + Escaped(name) + "</vt:lpstr>";
        }
        types += "</Types>";
        // The theme and the styles take the IDs after the sheets, rId4 and rId5 with three sheets,
        // so they cannot collide.
        const std::string after = std::to_string(FSheets.size() + 1);
        const std::string last = std::to_string(FSheets.size() + 2);
        relations += "<Relationship Id=\"rId" + after + "\" Type=\"" + office +
                     "relationships/theme\" Target=\"theme/theme1.xml\"/><Relationship Id=\"rId" + last +
                     "\" Type=\"" + office + "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
        const std::string rootRelations =
            std::string(cXmlDeclaration) + "<Relationships xmlns=\"" + package +
            "relationships\"><Relationship Id=\"rId1\" Type=\"" + office +
            "relationships/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" Type=\"" +
            package +
            "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/><Relationship "
            "Id=\"rId3\" Type=\"" +
            office +
            "relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
            "</Relationships>";
        const std::string workbook =
            std::string(cXmlDeclaration) +
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
            office +
            "relationships\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" "
            "rupBuild=\"4505\"/>"
            "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" "
            "yWindow=\"15\" "
            "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>" +
            sheets + "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
        // The Z in the text says UTC, so the time must be taken in UTC.
        const std::string now =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
        const std::string core =
            std::string(cXmlDeclaration) + "<cp:coreProperties xmlns:cp=\"" + package +
            "metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
            "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator></dc:creator>"
            "<cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
            now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now +
            "</dcterms:modified></cp:coreProperties>";
        // The count stands both as the number of worksheets and as the size of the title list, so
        // it has to equal the number of names in titles.
        const std::string app =
            std::string(cXmlDeclaration) + "<Properties xmlns=\"" + office +
            "extended-properties\" xmlns:vt=\"" + office +
            "docPropsVTypes\"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
            "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" "
            "baseType=\"variant\"><vt:variant>"
            "<vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
            count + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
            count + "\" baseType=\"lpstr\">" + titles +
            "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</"
            "LinksUpToDate><SharedDoc>false"
            "</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion>"
            "</Properties>";

        // These parts follow the sheets because their content depends on them and no streamed part
        // may be open. Readers find parts through the directory, so their place in the file does
        // not matter.
        FZip->WholePart("[Content_Types].xml", types);
        FZip->WholePart("_rels/.rels", rootRelations);
        FZip->WholePart("xl/_rels/workbook.xml.rels", relations);
        FZip->WholePart("xl/workbook.xml", workbook);
        FZip->WholePart("xl/theme/theme1.xml", std::string(cXlsxTheme));
        FZip->WholePart("xl/styles.xml", StylesXml());
        FZip->WholePart("docProps/core.xml", core);
        FZip->WholePart("docProps/app.xml", app);
        // Raises a failure of the thread, so an incomplete file does not get to the renaming
        // below.
        FZip->Finish();
        FZip.reset();
        CheckAndRename(FTempFileName, FFileName);
        // The name no longer refers to a file of this object, so a later Abandon must not remove
        // it. If the renaming fails, the name is still set and the temporary file goes.
        FTempFileName.clear();
    } catch (...) {
        Abandon();
        throw;
    }
}
