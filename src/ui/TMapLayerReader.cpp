/*
 * Reads polylines from a text file made of blocks: a line with the number of points, then one x
 * and y pair for each point. The file is loaded whole, and TNumberCursor walks over its bytes
 * while ParseSeries collects the blocks in a local list. That list is appended to the caller's
 * series only after the last block was read. Read and number errors end in RaiseFileError, which
 * builds one message form with the owner's class name in it.
 */
#include "TMapLayerReader.h"

#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// Run-time I/O error numbers of the original reader, kept so that the messages stay recognisable.
constexpr int ErrorReadBeyondEnd = 100;
constexpr int ErrorInvalidNumber = 106;

constexpr const char* OperationName = "ReadFileSeries";

// Reads whitespace-separated integers the way a text file reader does: line ends count as blanks
// while a number is sought, and the rest of a line can be skipped.
class TNumberCursor {
public:
    // Keeps pointers into aContents, so the array must outlive the cursor and stay unchanged.
    explicit TNumberCursor(const QByteArray& aContents)
        : FPos(aContents.constData()), FEnd(aContents.constData() + aContents.size()) {}

    bool AtEnd() const { return FPos >= FEnd; }

    enum class TResult { rOk, rEnd, rInvalid };

    // Sets aValue only for rOk. The end of the contents gives rEnd only when no character of a
    // number was found; a number that runs up to the very end is valid.
    TResult ReadInteger(int64_t& aValue) {
        while (FPos < FEnd && IsBlank(*FPos))
            ++FPos;
        if (FPos >= FEnd)
            return TResult::rEnd;
        bool negative = false;
        if (*FPos == '+' || *FPos == '-') {
            negative = *FPos == '-';
            ++FPos;
        }
        const char* digits = FPos;
        int64_t value = 0;
        while (FPos < FEnd && *FPos >= '0' && *FPos <= '9') {
            // Tested before multiplying, so value * 10 + 9 cannot overflow. A few numbers just
            // below the 64-bit limit are refused as well.
            if (value > (std::numeric_limits<int64_t>::max() - 9) / 10)
                return TResult::rInvalid;
            value = value * 10 + (*FPos - '0');
            ++FPos;
        }
        // Refuses a sign without digits and a number that runs into other text, such as "12a" or
        // "12.5".
        if (FPos == digits || (FPos < FEnd && !IsBlank(*FPos)))
            return TResult::rInvalid;
        aValue = negative ? -value : value;
        return TResult::rOk;
    }

    void SkipLine() {
        while (FPos < FEnd && *FPos != '\n')
            ++FPos;
        if (FPos < FEnd)
            ++FPos;
    }

private:
    static bool IsBlank(char aChar) {
        return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
    }

    const char* FPos;
    const char* FEnd;
};

bool FitsInt32(int64_t aValue) {
    return aValue >= std::numeric_limits<int32_t>::min() && aValue <= std::numeric_limits<int32_t>::max();
}

} // namespace

TMapLayerReader::TMapLayerReader(const QString& aOwnerClassName) : FOwnerClassName(aOwnerClassName) {}

void TMapLayerReader::ReadFileSeries(const QString& aFilePath, TAXY_RD_Points& aSeries,
                                     const QString& aNotFoundFormat) const {
    PlatformServices::Get().ProcessEvents();
    // A folder with this name counts as not found too.
    if (!QFileInfo(aFilePath).isFile())
        throw Exception(Format(aNotFoundFormat, {aFilePath}));
    QFile file(aFilePath);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFileError(aFilePath, file.errorString(), static_cast<int>(file.error()));
    const QByteArray contents = file.readAll();
    // readAll returns the bytes it got and does not signal a failure itself, so a partly read file
    // is noticed only here.
    if (file.error() != QFileDevice::NoError)
        RaiseFileError(aFilePath, file.errorString(), static_cast<int>(file.error()));
    file.close();
    ParseSeries(contents, aFilePath, aSeries);
}

void TMapLayerReader::ParseSeries(const QByteArray& aContents, const QString& aFilePath,
                                  TAXY_RD_Points& aSeries) const {
    TNumberCursor cursor(aContents);
    // Does not return, because both branches end in a throw. Inside a block the end of the file is
    // an error, whereas before a count it ends the loop normally.
    auto raiseFor = [&](TNumberCursor::TResult aResult) {
        if (aResult == TNumberCursor::TResult::rEnd)
            RaiseFileError(aFilePath, QStringLiteral("Read beyond end of file"), ErrorReadBeyondEnd);
        RaiseFileError(aFilePath, QStringLiteral("Invalid numeric input"), ErrorInvalidNumber);
    };
    auto readNumber = [&](int64_t& aValue) {
        const TNumberCursor::TResult result = cursor.ReadInteger(aValue);
        if (result != TNumberCursor::TResult::rOk)
            raiseFor(result);
    };

    // A failure leaves aSeries as it was: a half-read layer is never drawn.
    TAXY_RD_Points parsed;
    while (!cursor.AtEnd()) {
        int64_t count = 0;
        // Blank lines after the last block end the file; they are no block of their own.
        const TNumberCursor::TResult result = cursor.ReadInteger(count);
        if (result == TNumberCursor::TResult::rEnd)
            break;
        if (result != TNumberCursor::TResult::rOk)
            raiseFor(result);
        // Whatever follows the count on its line is ignored, as is the text after each y below.
        cursor.SkipLine();
        Assert(count >= 1, Format("%s.%s : Number of points (%d) of a block is below 1 in \"%s\".",
                                  {FOwnerClassName, OperationName, count, aFilePath}));
        TXY_RD_Points& polyline = parsed.emplace_back();
        // The count comes from the file, so the reservation is capped at the number of bytes, and
        // a point takes more than one byte. A count of 2000000000 in a file of 1000 bytes reserves
        // 1000 places, and reading then fails at the end of the file.
        polyline.reserve(static_cast<size_t>(std::min<int64_t>(count, aContents.size())));
        for (int64_t i = 0; i < count; ++i) {
            int64_t x = 0;
            int64_t y = 0;
            readNumber(x);
            readNumber(y);
            // Checked before the casts below: 3000000000 is a readable number but would not keep
            // its value in 32 bits.
            if (!FitsInt32(x) || !FitsInt32(y))
                RaiseFileError(aFilePath, QStringLiteral("Invalid numeric input"), ErrorInvalidNumber);
            cursor.SkipLine();
            polyline.push_back({0, static_cast<int32_t>(x), static_cast<int32_t>(y)});
        }
    }
    // Polylines already in aSeries stay in front, so several files can be gathered in one list. An
    // empty file adds nothing.
    aSeries.insert(aSeries.end(), std::make_move_iterator(parsed.begin()),
                   std::make_move_iterator(parsed.end()));
}

void TMapLayerReader::RaiseFileError(const QString& aFilePath, const QString& aSystemText,
                                     int aErrorCode) const {
    throw Exception(Format("Cannot access file \"%s\" from %s.%s.\r\r(SystemText=\"%s\", ErrorCode=%d)",
                           {aFilePath, FOwnerClassName, OperationName, aSystemText, aErrorCode}));
}
