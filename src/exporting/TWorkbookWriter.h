#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The checked writing of one .xlsx workbook, row by row, whichever writer makes the file.
//
// Rows and columns count from 1, as a spreadsheet shows them. Rows must come in order: a cell in a row
// before the current row of its sheet, or past the sheet's last row, raises, where the library itself
// would drop it. Failures raise Exception with a plain text (the library's or the system's), meant to
// be wrapped by the caller in its "Cannot access file" message.
//
// The workbook is written to a temporary file beside the file name and renamed over it only after
// Close() has checked each sheet part of the finished file. On every failure, and when the writer is
// destroyed without Close(), the temporary file is removed and an older workbook under the file name
// stays as it was.
class TCheckedWorkbook {
public:
    enum TCellStyle { csGeneral, csBold };

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxCols = 16384;

    virtual ~TCheckedWorkbook() = default;
    TCheckedWorkbook(const TCheckedWorkbook&) = delete;
    TCheckedWorkbook& operator=(const TCheckedWorkbook&) = delete;

    // Adds a worksheet and makes it the current one; an empty name gives "Sheet1", "Sheet2", ...
    virtual void AddSheet(const QString& aName = QString()) = 0;
    int SheetCount() const { return static_cast<int>(FRows.size()); }
    // The highest row holding a stored cell on the current sheet (0 before the first one).
    int CurrentRow() const;

    // An empty text leaves the cell blank.
    void WriteText(int aRow, int aCol, const QString& aText, TCellStyle aStyle = csGeneral);
    // The same for a text already in UTF-8 (null-terminated), without a conversion per cell.
    virtual void WriteUtf8(int aRow, int aCol, const QByteArray& aText, TCellStyle aStyle = csGeneral) = 0;
    // Integers up to 2^53 in magnitude, which a cell holds exactly.
    void WriteInteger(int aRow, int aCol, int64_t aValue, TCellStyle aStyle = csGeneral);
    virtual void WriteNumber(int aRow, int aCol, double aValue, TCellStyle aStyle = csGeneral) = 0;
    // A date value formatted yyyy-mm-dd; the date must lie in 1900-01-01 .. 9999-12-31.
    virtual void WriteDate(int aRow, int aCol, const QDate& aDate) = 0;
    static bool IsWritableDate(const QDate& aDate);

    // Saves the workbook, checks it and renames it over the file name.
    virtual void Close() = 0;

protected:
    TCheckedWorkbook() = default;

    struct TSheetRows {
        int CurrentRow = 0;     // highest row with a stored cell
        int64_t RowsStored = 0; // rows that hold at least one stored cell
    };

    virtual bool IsOpen() const = 0;
    // The current sheet, once the cell has been found to lie inside it and not behind its current row.
    TSheetRows& CheckedCell(int aRow, int aCol);
    static void CheckNumber(int aRow, int aCol, double aValue);
    static void CheckDate(int aRow, int aCol, const QDate& aDate);
    static void NoteStored(TSheetRows& aSheet, int aRow);
    // Checks that each sheet part of the finished file holds the rows stored, then renames aTempFileName
    // over aFileName, giving it the mode of the file it replaces.
    void CheckAndRename(const QString& aTempFileName, const QString& aFileName) const;
    // A hidden temporary file beside aFileName, created empty; its name.
    static QString CreateTempFileBeside(const QString& aFileName);

    std::vector<TSheetRows> FRows;
};

// Writes one .xlsx workbook in libxlsxwriter's constant-memory mode, so a sheet of a million rows costs
// no more memory than one row. Cells of a row may come in any order of columns. The library's own
// temporary files go to the folder of the file name; a full disk that the library does not notice is
// caught by the check of the sheet parts.
class TWorkbookWriter : public TCheckedWorkbook {
public:
    explicit TWorkbookWriter(const QString& aFileName);
    ~TWorkbookWriter() override;

    void AddSheet(const QString& aName = QString()) override;
    void WriteUtf8(int aRow, int aCol, const QByteArray& aText, TCellStyle aStyle = csGeneral) override;
    void WriteNumber(int aRow, int aCol, double aValue, TCellStyle aStyle = csGeneral) override;
    void WriteDate(int aRow, int aCol, const QDate& aDate) override;
    void Close() override;

private:
    bool IsOpen() const override { return FWorkbook != nullptr; }
    void* Format(TCellStyle aStyle) const;
    void* CurrentSheet() const { return FSheets.back(); }
    void Check(int aError) const;
    void Abandon() noexcept;

    QString FFileName;
    QString FTempFileName;
    QByteArray FTempDir;
    void* FWorkbook = nullptr; // lxw_workbook
    void* FBold = nullptr;
    void* FDate = nullptr;
    std::vector<void*> FSheets; // lxw_worksheet
};

// Checks one part of a finished .xlsx file: inflates it and returns the number of "<row " elements it
// holds, raising when the part is missing or does not end with aClosingTag. Used by TWorkbookWriter
// after closing; available to tests.
int64_t CountXlsxPartRows(const QString& aXlsxFile, const QString& aPartName, const QByteArray& aClosingTag);

// Whether aXlsxFile is a workbook this writer finished: a whole zip container whose worksheet parts
// (at least one) each inflate completely and end as a worksheet ends. A file cut short, or written by a
// process that was stopped, is not.
bool IsFinishedWorkbook(const QString& aXlsxFile);
