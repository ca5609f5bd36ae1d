#pragma once

#include "TWorkbookWriter.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// Writes one .xlsx workbook as it goes, for the large data exports: the XML of a sheet is made here and
// deflated (at a fast level) on a second thread while rows are still being written, into a zip container
// of its own; no sheet waits in a temporary file, and at most a few megabytes of it in memory. The parts are
// the ones libxlsxwriter writes in its constant-memory mode, and a sheet's XML is byte for byte the one it
// writes for the same cells, so the two writers give the same workbook; this one costs a fraction of the time
// per cell. Numbers always have a decimal point, whatever the locale.
//
// Unlike TWorkbookWriter, the cells of a row must come in ascending order of columns: a cell in or
// before the column of the row's last cell raises. The deflating thread's failures (a full disk, a
// write error) raise at the next cell or at Close().
class TStreamWorkbookWriter : public TCheckedWorkbook {
public:
    // Sizes, offsets and counts from aZip64From up get zip64 records; a lower limit than the format's
    // lets a small file show them.
    static constexpr uint64_t cZip64From = 0xFFFFFFFFu;
    explicit TStreamWorkbookWriter(const QString& aFileName, uint64_t aZip64From = cZip64From);
    ~TStreamWorkbookWriter() override;

    void AddSheet(const QString& aName = QString()) override;
    void WriteUtf8(int aRow, int aCol, const QByteArray& aText, TCellStyle aStyle = csGeneral) override;
    void WriteNumber(int aRow, int aCol, double aValue, TCellStyle aStyle = csGeneral) override;
    void WriteDate(int aRow, int aCol, const QDate& aDate) override;
    void Close() override;

private:
    class TZip;
    struct TSheetXml {
        QByteArray Name; // UTF-8
        int LastCol = 0;
        // The bounding box of the stored cells, counted from 1; MinRow 0 while the sheet is empty.
        int MinRow = 0, MaxRow = 0, MinCol = 0, MaxCol = 0;
    };
    enum TStyleUse : uint8_t { suBold, suDate };

    bool IsOpen() const override { return FZip != nullptr; }
    // Starts the cell's row when it is a new one and the cell itself: <c r="..." [s="..."]; returns the
    // buffer to go on in.
    std::string& OpenCell(int aRow, int aCol, int aStyleIndex);
    int StyleIndex(TStyleUse aUse);
    void EndSheet();
    void Flush(bool aAlways);
    std::string SheetHeader(std::size_t aIndex) const;
    std::string StylesXml() const;
    void Abandon() noexcept;

    QString FFileName;
    QString FTempFileName;
    std::unique_ptr<TZip> FZip;
    std::vector<TSheetXml> FSheets;
    std::string FBuffer;
    // The formats in the order their first cell was written, which gives their index in the styles.
    std::vector<TStyleUse> FStyles;
};
