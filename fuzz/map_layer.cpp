/*
 * Parses arbitrary bytes as a map layer directly from memory, accepting a thrown Exception only if
 * the output series is still empty afterwards.
 */
#include "Exception.h"
#include "FuzzSupport.h"
#include "TMapLayerReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const TMapLayerReader reader(QStringLiteral("TfrmMain_FRT"));
    TAXY_RD_Points series;
    try {
        reader.ParseSeries(FuzzBytes(aData, aSize), QStringLiteral("input.txt"), series);
    } catch (const Exception&) {
        // A failed read leaves the layer as it was.
        if (!series.empty())
            __builtin_trap();
    }
    return 0;
}
