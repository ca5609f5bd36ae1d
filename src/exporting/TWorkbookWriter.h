#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Writes one .xlsx workbook row by row in libxlsxwriter's constant-memory mode, so a sheet of a million
// rows costs no more memory than one row.
//
// Rows and columns count from 1, as a spreadsheet shows them. Rows must come in order: a cell in a row
// before the current row of its sheet, or past the sheet's last row, raises, where the library itself
// would drop it. Every return code of the library is checked and raised.
//
// The workbook is written to a temporary file beside aFileName (the library's own temporary files go to
// the same folder) and renamed over aFileName only after Close() has checked each sheet part of the
// finished file: a full disk that the library does not notice still fails here. On every failure, and
// when the writer is destroyed without Close(), the temporary file is removed and an older workbook
// under aFileName stays as it was.
//
// Failures raise Exception with a plain text (the library's or the system's), meant to be wrapped by the
// caller in its "Cannot access file" message.
class TWorkbookWriter {
public:
    enum TCellStyle { csGeneral, csBold };

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxCols = 16384;

    explicit TWorkbookWriter(const QString& aFileName);
    ~TWorkbookWriter();
    TWorkbookWriter(const TWorkbookWriter&) = delete;
    TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

    // Adds a worksheet and makes it the current one; an empty name gives "Sheet1", "Sheet2", ...
    void AddSheet(const QString& aName = QString());
    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    // The highest row holding a stored cell on the current sheet (0 before the first one).
    int CurrentRow() const;

    // An empty text leaves the cell blank.
    void WriteText(int aRow, int aCol, const QString& aText, TCellStyle aStyle = csGeneral);
    // The same for a text already in UTF-8 (null-terminated), without a conversion per cell.
    void WriteUtf8(int aRow, int aCol, const QByteArray& aText, TCellStyle aStyle = csGeneral);
    // Integers up to 2^53 in magnitude, which a cell holds exactly.
    void WriteInteger(int aRow, int aCol, int64_t aValue, TCellStyle aStyle = csGeneral);
    void WriteNumber(int aRow, int aCol, double aValue, TCellStyle aStyle = csGeneral);
    // A date value formatted yyyy-mm-dd; the date must lie in 1900-01-01 .. 9999-12-31.
    void WriteDate(int aRow, int aCol, const QDate& aDate);
    static bool IsWritableDate(const QDate& aDate);

    // Saves the workbook, checks it and renames it over the file name.
    void Close();

private:
    struct TSheet {
        void* Handle = nullptr; // lxw_worksheet
        int CurrentRow = 0;     // highest row with a stored cell
        int64_t RowsStored = 0; // rows that hold at least one stored cell
    };

    TSheet& CheckedCell(int aRow, int aCol);
    void NoteStored(TSheet& aSheet, int aRow);
    void* Format(TCellStyle aStyle) const;
    void Check(int aError) const;
    void Abandon() noexcept;

    QString FFileName;
    QString FTempFileName;
    QByteArray FTempDir;
    void* FWorkbook = nullptr; // lxw_workbook
    void* FBold = nullptr;
    void* FDate = nullptr;
    std::vector<TSheet> FSheets;
};

// Checks one part of a finished .xlsx file: inflates it and returns the number of "<row " elements it
// holds, raising when the part is missing or does not end with aClosingTag. Used by TWorkbookWriter
// after closing; available to tests.
int64_t CountXlsxPartRows(const QString& aXlsxFile, const QString& aPartName, const QByteArray& aClosingTag);

// Whether aXlsxFile is a workbook this writer finished: a whole zip container whose worksheet parts
// (at least one) each inflate completely and end as a worksheet ends. A file cut short, or written by a
// process that was stopped, is not.
bool IsFinishedWorkbook(const QString& aXlsxFile);
