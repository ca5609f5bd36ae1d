/*
 * Copies a whole stream into a memory buffer and compares two streams, working in blocks so that
 * neither needs the source in one piece. Both public copies go through CopyToBuffer and differ
 * only in the operation name of the failure message. The streams must be seekable, because each
 * operation rewinds them and disregards the position the caller had.
 */
#include "StreamUtils.h"

#include "Exception.h"
#include "Format.h"

namespace {
constexpr const char* UnitName = "StreamUtils";
constexpr qint64 CopyBlockSize = 1 << 20;
constexpr qint64 CompareBlockSize = 4096;

void CopyToBuffer(QIODevice* aSource, std::unique_ptr<QBuffer>& aDestination, const char* aOperation) {
    Assert(aSource != nullptr, Format("%s.%s : Source stream not assigned", {UnitName, aOperation}));
    if (!aDestination)
        aDestination = std::make_unique<QBuffer>();
    // QBuffer ignores setData while it is open, so a reused destination would keep its old bytes
    // without this close.
    aDestination->close();
    aDestination->setData(QByteArray());
    aDestination->open(QIODevice::ReadWrite);
    aSource->seek(0);
    while (true) {
        const QByteArray block = aSource->read(CopyBlockSize);
        if (block.isEmpty())
            break;
        aDestination->write(block);
    }
    aSource->seek(0);
    aDestination->seek(0);
}
} // namespace

void CopyToMemoryStream(QIODevice* aSource, std::unique_ptr<QBuffer>& aDestination) {
    CopyToBuffer(aSource, aDestination, "CopyToMemoryStream");
}

void CopyToStringStream(QIODevice* aSource, std::unique_ptr<QBuffer>& aDestination) {
    CopyToBuffer(aSource, aDestination, "CopyToStringStream");
}

bool StreamsEqual(QIODevice* aA, QIODevice* aB) {
    Assert(aA != nullptr && aB != nullptr, Format("%s.%s : Stream not assigned", {UnitName, "StreamsEqual"}));
    if (aA->size() != aB->size())
        return false;
    aA->seek(0);
    aB->seek(0);
    while (true) {
        const QByteArray a = aA->read(CompareBlockSize);
        const QByteArray b = aB->read(CompareBlockSize);
        if (a != b)
            return false;
        // Equal blocks that are both empty mean both streams ended together without a difference.
        if (a.isEmpty())
            return true;
    }
}
