/*
 * Writes .xlsx workbooks through libxlsxwriter and reads them back before they take their final
 * name. A cell passes the position and value checks of TCheckedWorkbook, goes to the library, and
 * is then noted in its sheet's row count. The library fills a temporary file beside the target;
 * Close() completes it, compares the row elements found in each sheet part with the rows noted,
 * and then renames it. A sheet must be added before the first cell, and rows may not go backwards.
 * IsFinishedWorkbook uses the same zip reader on a file that is already there.
 */
#include "TWorkbookWriter.h"

#include "Exception.h"
#include "FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zlib.h>

#include <clocale>
#include <cmath>
#include <string_view>
#include <system_error>

#include <locale.h>

namespace {

const QString cClassName = QStringLiteral("TWorkbookWriter");

// The class holds its library objects as void pointers. These three casts restore the type without
// a check, so each must be given a handle of its own kind.
lxw_workbook* Book(void* aHandle) {
    return static_cast<lxw_workbook*>(aHandle);
}
lxw_worksheet* Sheet(void* aHandle) {
    return static_cast<lxw_worksheet*>(aHandle);
}
lxw_format* Fmt(void* aHandle) {
    return static_cast<lxw_format*>(aHandle);
}

[[noreturn]] void Raise(const QString& aText) {
    throw Exception(aText, cClassName);
}

// libxlsxwriter prints numbers with printf, in the locale of the program: under a Dutch one a cell
// would hold "0,5", which no spreadsheet reads. Its calls run in the C locale, on this thread only.
class TCNumbers {
public:
    // uselocale() changes the calling thread alone and returns the locale it had, which the
    // destructor puts back, also when a library call ends in an exception.
    TCNumbers() : FOld(uselocale(CLocale())) {}
    ~TCNumbers() { uselocale(FOld); }
    TCNumbers(const TCNumbers&) = delete;
    TCNumbers& operator=(const TCNumbers&) = delete;

private:
    static locale_t CLocale() {
        // Made once, at the first use, and kept for the life of the program, so the guard stays
        // cheap enough to be set up for each cell.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t FOld;
};

// ---- reading back one part of the zip container ----

uint32_t U16(const QByteArray& aData, qsizetype aPos) {
    const auto* p = reinterpret_cast<const unsigned char*>(aData.constData()) + aPos;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// Zip fields are little-endian, and reading them byte by byte works at odd offsets and on any
// processor: the bytes 50 4B 05 06 give 0x06054b50. The caller must have made sure that the bytes
// are there.
uint32_t U32(const QByteArray& aData, qsizetype aPos) {
    return U16(aData, aPos) | U16(aData, aPos + 2) << 16;
}

uint64_t U64(const QByteArray& aData, qsizetype aPos) {
    return uint64_t(U32(aData, aPos)) | uint64_t(U32(aData, aPos + 4)) << 32;
}

// A short read counts as a failure: the result holds exactly aSize bytes or is empty, so callers
// need only test for empty before they use fixed offsets.
QByteArray ReadAt(QFile& aFile, qint64 aPos, qint64 aSize) {
    if (aPos < 0 || !aFile.seek(aPos))
        return {};
    QByteArray data = aFile.read(aSize);
    return data.size() == aSize ? data : QByteArray();
}

struct TZipEntry {
    uint32_t Method = 0;
    uint64_t CompressedSize = 0;
    uint64_t Size = 0;
    uint64_t LocalHeader = 0;
};

// Looks the part up in the central directory at the end of the container, without scanning the
// data before it. False means that the directory is sound but has no such name; a damaged or
// cut-off container raises instead. IsFinishedWorkbook depends on that difference to tell the last
// sheet from a broken file.
bool FindZipEntry(QFile& aFile, const QByteArray& aName, TZipEntry& aEntry) {
    const qint64 fileSize = aFile.size();
    // The end record is 22 bytes long and may be followed by a comment of at most 65535 bytes, so
    // it must start within this tail. A smaller file is read whole.
    const qint64 tailStart = std::max<qint64>(0, fileSize - (22 + 65535));
    const QByteArray tail = ReadAt(aFile, tailStart, fileSize - tailStart);
    const qsizetype eocd = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || eocd + 22 > tail.size())
        Raise(QStringLiteral("The workbook is not a complete zip file."));
    uint64_t entries = U16(tail, eocd + 10);
    uint64_t dirSize = U32(tail, eocd + 12);
    uint64_t dirStart = U32(tail, eocd + 16);
    // All ones in these fields means that the real value did not fit and stands in the zip64 end
    // record. A locator of 20 bytes directly before the ordinary end record gives that record's
    // position.
    if (dirStart == 0xFFFFFFFFu || entries == 0xFFFFu) {
        const qsizetype locator = eocd - 20;
        if (locator < 0 || U32(tail, locator) != 0x07064b50u)
            Raise(QStringLiteral("The workbook is not a complete zip file."));
        const QByteArray zip64 = ReadAt(aFile, qint64(U64(tail, locator + 8)), 56);
        if (zip64.isEmpty() || U32(zip64, 0) != 0x06064b50u)
            Raise(QStringLiteral("The workbook is not a complete zip file."));
        entries = U64(zip64, 32);
        dirSize = U64(zip64, 40);
        dirStart = U64(zip64, 48);
    }
    const QByteArray dir = ReadAt(aFile, qint64(dirStart), qint64(dirSize));
    if (dir.isEmpty())
        Raise(QStringLiteral("The workbook is not a complete zip file."));
    qsizetype pos = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        if (pos + 46 > dir.size() || U32(dir, pos) != 0x02014b50u)
            Raise(QStringLiteral("The workbook is not a complete zip file."));
        const uint32_t nameLength = U16(dir, pos + 28);
        const uint32_t extraLength = U16(dir, pos + 30);
        const uint32_t commentLength = U16(dir, pos + 32);
        if (dir.mid(pos + 46, nameLength) == aName) {
            aEntry.Method = U16(dir, pos + 10);
            aEntry.CompressedSize = U32(dir, pos + 20);
            aEntry.Size = U32(dir, pos + 24);
            aEntry.LocalHeader = U32(dir, pos + 42);
            // Sizes and offsets that do not fit 32 bits sit in the zip64 extra field, in this order.
            qsizetype extra = pos + 46 + nameLength;
            // The extra field is a chain of blocks, each with a 2-byte tag, a 2-byte length and
            // that many bytes of data. Tag 1 is the zip64 block; the others are stepped over.
            const qsizetype extraEnd = extra + extraLength;
            while (extra + 4 <= extraEnd) {
                const uint32_t tag = U16(dir, extra);
                const uint32_t length = U16(dir, extra + 2);
                if (tag == 1) {
                    qsizetype field = extra + 4;
                    for (uint64_t* value : {&aEntry.Size, &aEntry.CompressedSize, &aEntry.LocalHeader}) {
                        // The block holds only the values whose 32-bit field is all ones, so the
                        // read position moves on only for those. If Size and LocalHeader are all
                        // ones but CompressedSize is not, the first 8 bytes are Size and the next
                        // 8 are LocalHeader.
                        if (*value == 0xFFFFFFFFu && field + 8 <= extra + 4 + length) {
                            *value = U64(dir, field);
                            field += 8;
                        }
                    }
                }
                extra += 4 + length;
            }
            return true;
        }
        pos += 46 + nameLength + extraLength + commentLength;
    }
    return false;
}

} // namespace

// Unpacks the part in chunks, so memory use does not grow with the sheet, and counts its row tags
// on the way. A count is returned only if the part is complete; otherwise it raises.
int64_t CountXlsxPartRows(const QString& aXlsxFile, const QString& aPartName, const QByteArray& aClosingTag) {
    const QString incomplete =
        QStringLiteral("The worksheet part %1 of the workbook is incomplete.").arg(aPartName);
    QFile file(aXlsxFile);
    if (!file.open(QIODevice::ReadOnly))
        Raise(file.errorString());
    TZipEntry entry;
    if (!FindZipEntry(file, aPartName.toUtf8(), entry))
        Raise(QStringLiteral("The worksheet part %1 is missing from the workbook.").arg(aPartName));
    const QByteArray local = ReadAt(file, qint64(entry.LocalHeader), 30);
    if (local.isEmpty() || U32(local, 0) != 0x04034b50u || (entry.Method != 0 && entry.Method != 8))
        Raise(incomplete);
    // The data starts after the local header's own name and extra field. Their lengths are read
    // here again, because the extra field may differ in length from the one in the central
    // directory.
    if (!file.seek(qint64(entry.LocalHeader) + 30 + U16(local, 26) + U16(local, 28)))
        Raise(incomplete);

    z_stream stream{};
    // Negative window bits select raw deflate data: a zip entry has no zlib header or checksum
    // around it.
    if (entry.Method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        Raise(QStringLiteral("Cannot start to inflate the workbook."));
    // Raise() can leave this function at many points below; the guard frees the inflater's memory
    // on each of them. A stored part never started the inflater, so the guard is then inactive.
    struct TInflateEnd {
        z_stream* Stream;
        bool Active;
        ~TInflateEnd() {
            if (Active)
                inflateEnd(Stream);
        }
    } inflateEndGuard{&stream, entry.Method == 8};

    // The space keeps longer names such as <rowBreaks from being counted. Cell text cannot match
    // either, since a < in XML text is escaped.
    static const QByteArray rowTag("<row ");
    int64_t rows = 0;
    uint64_t produced = 0;
    // The last bytes of the part so far: a few for a row tag split between chunks, more for the end.
    QByteArray carry;
    QByteArray tail;
    // The 64 extra bytes leave room for white space after the closing tag, which is trimmed before
    // the comparison at the end.
    const qsizetype tailSize = aClosingTag.size() + 64;
    const std::string_view tag(rowTag.constData(), size_t(rowTag.size()));
    // Each chunk is searched where it lies; only the few bytes around its start are copied, for a tag
    // that began in the chunk before.
    auto consume = [&](const char* aData, qsizetype aSize) {
        const QByteArray chunk = QByteArray::fromRawData(aData, aSize);
        // Four bytes from either side of the boundary can only hold a five-byte tag that crosses
        // it. If one chunk ends in "><ro" and the next starts with "w r=", the joint text is
        // "><row r=" and gives one match, which the search of the chunk itself cannot see.
        const QByteArray joint = carry + chunk.left(rowTag.size() - 1);
        for (qsizetype at = joint.indexOf(rowTag); at >= 0; at = joint.indexOf(rowTag, at + 1))
            ++rows;
        const std::string_view text(aData, size_t(aSize));
        for (size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag, at + 1))
            ++rows;
        // Shorter than the tag, so no occurrence is counted twice.
        carry = (carry + chunk.right(rowTag.size() - 1)).right(rowTag.size() - 1);
        tail = (tail + chunk.right(tailSize)).right(tailSize);
        produced += uint64_t(aSize);
    };

    uint64_t remaining = entry.CompressedSize;
    QByteArray input(1 << 16, Qt::Uninitialized);
    QByteArray output(1 << 18, Qt::Uninitialized);
    // A stored part has no end marker of its own, so it counts as ended from the start; its length
    // and closing tag are still checked. A deflated part has ended only once zlib reports the end
    // of the stream.
    bool ended = entry.Method == 0;
    while (remaining > 0) {
        const qint64 got =
            file.read(input.data(), qint64(std::min<uint64_t>(remaining, uint64_t(input.size()))));
        if (got <= 0)
            Raise(incomplete);
        remaining -= uint64_t(got);
        if (entry.Method == 0) {
            consume(input.constData(), got);
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(got);
        // One input chunk can unpack to far more than the output buffer holds, so inflate runs
        // until the input is used up. Bytes after the end of the stream are ignored.
        while (stream.avail_in > 0 && !ended) {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(output.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END)
                Raise(incomplete);
            consume(output.constData(), output.size() - qsizetype(stream.avail_out));
            ended = result == Z_STREAM_END;
        }
    }
    // Flush what the inflater still holds once all input has been given.
    while (!ended && entry.Method == 8) {
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(output.size());
        const int result = inflate(&stream, Z_FINISH);
        // With Z_FINISH, zlib returns Z_BUF_ERROR whenever the stream has not ended yet, even if
        // it made progress. Only a round without output shows that the data was cut off; the loop
        // then stops with ended still false, and the check below raises.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            Raise(incomplete);
        const qsizetype size = output.size() - qsizetype(stream.avail_out);
        consume(output.constData(), size);
        ended = result == Z_STREAM_END;
        if (!ended && size == 0)
            break;
    }
    if (!ended || produced != entry.Size || !tail.trimmed().endsWith(aClosingTag))
        Raise(incomplete);
    return rows;
}

// Tries sheet1.xml, sheet2.xml and so on until a number is missing: with two sheets the third
// lookup ends the loop and the result is true. The row counts are not used, only the fact that
// counting did not raise. A container without a first sheet is not finished.
bool IsFinishedWorkbook(const QString& aXlsxFile) {
    try {
        QFile file(aXlsxFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        int sheets = 0;
        for (;; ++sheets) {
            const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheets + 1);
            TZipEntry entry;
            if (!FindZipEntry(file, part.toUtf8(), entry))
                break;
            CountXlsxPartRows(aXlsxFile, part, QByteArrayLiteral("</worksheet>"));
        }
        return sheets > 0;
    } catch (const Exception&) {
        return false;
    }
}

// ---- the checks every writer shares ----

int TCheckedWorkbook::CurrentRow() const {
    return FRows.empty() ? 0 : FRows.back().CurrentRow;
}

void TCheckedWorkbook::WriteText(int aRow, int aCol, const QString& aText, TCellStyle aStyle) {
    WriteUtf8(aRow, aCol, aText.toUtf8(), aStyle);
}

void TCheckedWorkbook::WriteInteger(int aRow, int aCol, int64_t aValue, TCellStyle aStyle) {
    // A double holds every integer up to 2^53 = 9007199254740992 in size. The next one,
    // 9007199254740993, would silently become 9007199254740992, so it is refused.
    constexpr int64_t exact = int64_t(1) << 53;
    if (aValue > exact || aValue < -exact)
        Raise(QStringLiteral("The integer %1 cannot be stored exactly in a cell.").arg(aValue));
    WriteNumber(aRow, aCol, double(aValue), aStyle);
}

bool TCheckedWorkbook::IsWritableDate(const QDate& aDate) {
    return aDate.isValid() && aDate >= QDate(1900, 1, 1) && aDate <= QDate(9999, 12, 31);
}

// The common gate for a cell: a writer calls it before it stores anything. Rows and columns count
// from 1, and further cells in the current row are allowed. The reference points into FRows, so it
// must not be kept across AddSheet().
TCheckedWorkbook::TSheetRows& TCheckedWorkbook::CheckedCell(int aRow, int aCol) {
    if (!IsOpen() || FRows.empty())
        throw EAssertionFailed(QStringLiteral("TWorkbookWriter.Write : no open worksheet."));
    TSheetRows& sheet = FRows.back();
    if (aRow < 1 || aRow > MaxRows || aCol < 1 || aCol > MaxCols)
        Raise(
            QStringLiteral("The cell at row %1, column %2 lies outside the worksheet.").arg(aRow).arg(aCol));
    if (aRow < sheet.CurrentRow)
        Raise(QStringLiteral("The cell at row %1, column %2 lies before the current row %3.")
                  .arg(aRow)
                  .arg(aCol)
                  .arg(sheet.CurrentRow));
    return sheet;
}

void TCheckedWorkbook::CheckNumber(int aRow, int aCol, double aValue) {
    if (!std::isfinite(aValue))
        Raise(QStringLiteral("The number at row %1, column %2 is not finite.").arg(aRow).arg(aCol));
}

void TCheckedWorkbook::CheckDate(int aRow, int aCol, const QDate& aDate) {
    if (!IsWritableDate(aDate))
        Raise(
            QStringLiteral("The date at row %1, column %2 cannot be stored in a cell.").arg(aRow).arg(aCol));
}

// Called after the cell has been stored, so a write that raised is not counted. Cells in rows 1, 1
// and 4 give RowsStored 2 and CurrentRow 4: skipped rows do not count, as CheckAndRename compares
// with the row elements really present.
void TCheckedWorkbook::NoteStored(TSheetRows& aSheet, int aRow) {
    if (aRow > aSheet.CurrentRow) { // rows before the current one were refused already
        aSheet.CurrentRow = aRow;
        ++aSheet.RowsStored;
    }
}

// Needs the finished, closed temporary file. The rename comes last, so a workbook with a missing,
// cut-off or miscounted sheet never gets the target's name. The temporary file is left to the
// caller when this raises.
void TCheckedWorkbook::CheckAndRename(const QString& aTempFileName, const QString& aFileName) const {
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        const int64_t rows = CountXlsxPartRows(aTempFileName, part, QByteArrayLiteral("</worksheet>"));
        if (rows != FRows[i].RowsStored)
            Raise(QStringLiteral("The worksheet part %1 of the workbook holds %2 rows instead of %3.")
                      .arg(part)
                      .arg(rows)
                      .arg(FRows[i].RowsStored));
    }
    // This has to come before the rename, while the file to be replaced can still be found under
    // its name.
    GiveModeOfReplaced(aTempFileName, aFileName);
    if (const std::error_code error = RenameUnderAppearanceLock(aTempFileName, aFileName))
        Raise(QString::fromLocal8Bit(error.message()));
}

QString TCheckedWorkbook::CreateTempFileBeside(const QString& aFileName) {
    if (aFileName.trimmed().isEmpty())
        throw EAssertionFailed(QStringLiteral("TWorkbookWriter.Create : the file name is empty."));
    const QFileInfo target(aFileName);
    // In the target's own directory the later rename stays within one file system and needs no
    // copying. For report.xlsx the name is .report.xlsx. followed by six random characters.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    // The file must outlive this object, so from here on the caller has to rename or remove it.
    temp.setAutoRemove(false);
    std::unique_lock appearing(FileAppearanceMutex());
    if (!temp.open())
        Raise(temp.errorString());
    appearing.unlock();
    const QString name = temp.fileName();
    temp.close();
    return name;
}

// ---- the libxlsxwriter workbook ----

TWorkbookWriter::TWorkbookWriter(const QString& aFileName)
    : FFileName(aFileName), FTempFileName(CreateTempFileBeside(aFileName)) {
    FTempDir = QFile::encodeName(QFileInfo(aFileName).absolutePath());

    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory and writes it out when a later
    // row begins. That is why a cell in an earlier row must be refused, while the columns of one
    // row may come in any order.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = FTempDir.data();
    FWorkbook = workbook_new_opt(QFile::encodeName(FTempFileName).constData(), &options);
    if (!FWorkbook) {
        // The destructor does not run when a constructor throws, so the temporary file is removed
        // by hand here, and through Abandon() below.
        QFile::remove(FTempFileName);
        Raise(QStringLiteral("Cannot create the workbook."));
    }
    FBold = workbook_add_format(Book(FWorkbook));
    FDate = workbook_add_format(Book(FWorkbook));
    if (!FBold || !FDate) {
        Abandon();
        Raise(QStringLiteral("Cannot create the workbook's formats."));
    }
    format_set_bold(Fmt(FBold));
    format_set_num_format(Fmt(FDate), "yyyy-mm-dd");
}

TWorkbookWriter::~TWorkbookWriter() {
    Abandon();
}

// Can be called repeatedly and in any state: what has been released is marked by a null pointer or
// an empty name. After a successful Close() both are clear and nothing happens.
void TWorkbookWriter::Abandon() noexcept {
    if (FWorkbook) {
        lxw_workbook_free(Book(FWorkbook));
        FWorkbook = nullptr;
    }
    if (!FTempFileName.isEmpty()) {
        QFile::remove(FTempFileName);
        FTempFileName.clear();
    }
}

void TWorkbookWriter::Check(int aError) const {
    if (aError != LXW_NO_ERROR)
        Raise(QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(aError))));
}

void TWorkbookWriter::AddSheet(const QString& aName) {
    if (!FWorkbook)
        throw EAssertionFailed(QStringLiteral("TWorkbookWriter.AddSheet : the workbook is closed."));
    const QByteArray name = aName.toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(Book(FWorkbook), aName.isEmpty() ? nullptr : name.constData());
    if (!sheet)
        Raise(QStringLiteral("Cannot add the worksheet %1 (its temporary file could not be created, or the "
                             "name is invalid).")
                  .arg(aName.isEmpty() ? QStringLiteral("Sheet%1").arg(FSheets.size() + 1) : aName));
    FSheets.push_back(sheet);
    // FSheets and FRows grow together, so the last entry of each belongs to the current sheet. A
    // sheet the library refused is in neither.
    FRows.emplace_back();
}

// A null format means the general one. The date format is not chosen here, since WriteDate passes
// it directly.
void* TWorkbookWriter::Format(TCellStyle aStyle) const {
    return aStyle == csBold ? FBold : nullptr;
}

void TWorkbookWriter::WriteUtf8(int aRow, int aCol, const QByteArray& aText, TCellStyle aStyle) {
    TSheetRows& sheet = CheckedCell(aRow, aCol);
    // The position was checked before this, so a misplaced blank still raises. A row with nothing
    // but such blanks is not noted, and CurrentRow stays where it was.
    if (aText.isEmpty() && aStyle == csGeneral)
        return;              // a blank cell without a format is not stored
    const TCNumbers numbers; // the row before is written out now
    // An empty text gets this far only with a style, so the cell is stored for its formatting
    // alone. The library counts rows and columns from 0, hence the subtraction here and in the
    // other writes.
    if (aText.isEmpty())
        Check(worksheet_write_blank(Sheet(CurrentSheet()), lxw_row_t(aRow - 1), lxw_col_t(aCol - 1),
                                    Fmt(FBold)));
    else
        Check(worksheet_write_string(Sheet(CurrentSheet()), lxw_row_t(aRow - 1), lxw_col_t(aCol - 1),
                                     aText.constData(), Fmt(Format(aStyle))));
    NoteStored(sheet, aRow);
}

void TWorkbookWriter::WriteNumber(int aRow, int aCol, double aValue, TCellStyle aStyle) {
    TSheetRows& sheet = CheckedCell(aRow, aCol);
    CheckNumber(aRow, aCol, aValue);
    const TCNumbers numbers;
    Check(worksheet_write_number(Sheet(CurrentSheet()), lxw_row_t(aRow - 1), lxw_col_t(aCol - 1), aValue,
                                 Fmt(Format(aStyle))));
    NoteStored(sheet, aRow);
}

void TWorkbookWriter::WriteDate(int aRow, int aCol, const QDate& aDate) {
    TSheetRows& sheet = CheckedCell(aRow, aCol);
    CheckDate(aRow, aCol, aDate);
    lxw_datetime value{aDate.year(), aDate.month(), aDate.day(), 0, 0, 0.0};
    const TCNumbers numbers;
    Check(worksheet_write_datetime(Sheet(CurrentSheet()), lxw_row_t(aRow - 1), lxw_col_t(aCol - 1), &value,
                                   Fmt(FDate)));
    NoteStored(sheet, aRow);
}

void TWorkbookWriter::Close() {
    if (!FWorkbook)
        throw EAssertionFailed(QStringLiteral("TWorkbookWriter.Close : the workbook is closed."));
    try {
        // A workbook needs at least one sheet. This has to happen before FWorkbook is cleared,
        // because AddSheet() raises on a closed workbook.
        if (FSheets.empty())
            AddSheet();
        lxw_workbook* book = Book(FWorkbook);
        // Cleared before the call, so that Abandon() does not free the workbook a second time if
        // Check() raises.
        FWorkbook = nullptr; // workbook_close frees it, whatever it returns
        {
            const TCNumbers numbers;
            Check(workbook_close(book));
        }
        CheckAndRename(FTempFileName, FFileName);
        // The file now bears its final name; an empty name here tells Abandon() that there is
        // nothing left to remove.
        FTempFileName.clear();
    } catch (...) {
        // Whatever failed, the temporary file is removed and the workbook stays closed: a second
        // Close() raises, so the export has to start again with a new writer.
        Abandon();
        throw;
    }
}
