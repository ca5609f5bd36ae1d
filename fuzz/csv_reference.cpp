/*
 * Feeds arbitrary bytes, read as UTF-8, to the CSV parser; a thrown Exception is an accepted
 * refusal, but an accepted table with uneven rows stops the process.
 */
#include "CsvFile.h"
#include "Exception.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    try {
        const TCsvTable table =
            ParseCsvText(QString::fromUtf8(FuzzBytes(aData, aSize)), QStringLiteral("input.csv"));
        for (const QStringList& row : table.FRows) {
            if (row.size() != table.FHeader.size())
                __builtin_trap(); // every row has the header's number of fields
        }
    } catch (const Exception&) {
    }
    return 0;
}
