/*
 * Translates concentration types to and from their one-letter database codes, raising an internal
 * error for whatever has no counterpart, and searches a well's shared list of networks.
 */
#include "TMeetWaarde.h"

#include "Exception.h"

namespace {
// These two texts carry no "GUID=" between the words and the number.
[[noreturn]] void RaiseUnknownCode() {
    throw Exception(QStringLiteral("Internal error A6569CAB-7228-4E03-8E76-B0B71CD8A19F"));
}
[[noreturn]] void RaiseUnknownType() {
    throw Exception(QStringLiteral("Internal error D43C0FB9-DA39-424D-8442-FDF41D874495"));
}
} // namespace

TConcentratieType ConcentratieTypeFromCode(const char* aCode, int aLength) {
    if (aLength == 1) {
        switch (aCode[0]) {
        case 'D':
            return TConcentratieType::ctBelowDetection_D;
        case 'Q':
            return TConcentratieType::ctBelowquantification_Q;
        case 'R':
            return TConcentratieType::ctBelowReporting_R;
        case 'V':
            return TConcentratieType::ctMeasured_V;
        default:
            break;
        }
    }
    RaiseUnknownCode();
}

TConcentratieType ConcentratieTypeFromCode(const QString& aCode) {
    // The range is checked before narrowing to char, since a character beyond ASCII could
    // otherwise be cut down to one of the valid letters.
    if (aCode.size() == 1 && aCode[0].unicode() < 128) {
        const char letter = static_cast<char>(aCode[0].unicode());
        return ConcentratieTypeFromCode(&letter, 1);
    }
    RaiseUnknownCode();
}

QString ConcentratieCodeFromType(TConcentratieType aType) {
    switch (aType) {
    case TConcentratieType::ctBelowDetection_D:
        return QStringLiteral("D");
    case TConcentratieType::ctBelowquantification_Q:
        return QStringLiteral("Q");
    case TConcentratieType::ctBelowReporting_R:
        return QStringLiteral("R");
    case TConcentratieType::ctMeasured_V:
        return QStringLiteral("V");
    // ctUnknown ends here, so a record that never received a type cannot be written out as if it
    // had one.
    default:
        RaiseUnknownType();
    }
}

// Returns the 0-based position of the first match, or -1. Slot 0 of the block holds the count,
// hence the shift by one; a default view has count 0 and is never read.
int32_t TMeetnetIDs::IndexOf(int64_t aID) const {
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        if (FBlock[1 + i] == aID)
            return i;
    }
    return -1;
}
