/*
 * Reads the rows of SQL statements through Firebird's object API as a lower bound for the
 * program's loaders, and takes the median of the resulting ratios. FloorFetch attaches and starts
 * a transaction first, then times preparing, fetching and closing for each statement; the rollback
 * and detach fall outside the clock. Each engine interface sits in a Released holder, which gives
 * it back when an exception cuts the sequence short. A successful close, free, rollback or detach
 * already releases the interface, so the holder is set to null right after it.
 */
#include "BenchSupport.h"

#include "Exception.h"
#include "FbApi.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using namespace Firebird;

// Releases an engine interface when the floor loop leaves, also on failure.
template <class I> struct Released {
    I* Ptr = nullptr;
    ~Released() {
        if (!Ptr)
            return;
        // The builder is disposable and not reference counted, so it has no release(); the
        // compile-time branch keeps that call out of its instance.
        if constexpr (std::is_same_v<I, IXpbBuilder>)
            Ptr->dispose();
        else
            Ptr->release();
    }
};

} // namespace

// The engine's floor: its own API with one output buffer per statement and nothing done with a row but
// folding its bytes into a checksum. No conversion, no allocation per row.
TFloorResult FloorFetch(const QString& aDatabase, const QStringList& aStatements) {
    TFloorResult result;
    IMaster* master = TFbClient::Load(QString()).Master();
    // Turns an engine error into an FbException, so the calls below need no check of their own. It
    // is disposed by hand after success and in the handler.
    ThrowStatusWrapper status(master->getStatus());
    try {
        Released<IProvider> provider{master->getDispatcher()};
        Released<IXpbBuilder> dpb{
            master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0)};
        dpb.Ptr->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb.Ptr->insertString(&status, isc_dpb_password, "masterkey");
        const QByteArray path = aDatabase.toUtf8();
        Released<IAttachment> attachment{provider.Ptr->attachDatabase(
            &status, path.constData(), dpb.Ptr->getBufferLength(&status), dpb.Ptr->getBuffer(&status))};
        Released<ITransaction> transaction{attachment.Ptr->startTransaction(&status, 0, nullptr)};
        result.Seconds = TimeSeconds([&] {
            for (const QString& sql : aStatements) {
                const QByteArray text = sql.toUtf8();
                // The length 0 tells the engine that the text ends at its terminating zero; 3 is
                // the SQL dialect.
                Released<IStatement> statement{attachment.Ptr->prepare(
                    &status, transaction.Ptr, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA)};
                Released<IMessageMetadata> meta{statement.Ptr->getOutputMetadata(&status)};
                // Sized for one row and refilled by each fetch.
                std::vector<unsigned char> buffer(meta.Ptr->getMessageLength(&status));
                struct TField {
                    unsigned Type, Offset, NullOffset, Length;
                };
                std::vector<TField> fields;
                // The lowest bit of a Firebird type code only marks the column as nullable.
                // Clearing it turns 449 into 448, SQL_VARYING, so one comparison covers both
                // forms.
                for (unsigned i = 0; i < meta.Ptr->getCount(&status); ++i)
                    fields.push_back({meta.Ptr->getType(&status, i) & ~1u, meta.Ptr->getOffset(&status, i),
                                      meta.Ptr->getNullOffset(&status, i), meta.Ptr->getLength(&status, i)});
                // Passing the same metadata makes the rows arrive in the layout that the offsets
                // above describe.
                Released<IResultSet> cursor{
                    statement.Ptr->openCursor(&status, transaction.Ptr, nullptr, nullptr, meta.Ptr, 0)};
                // The end of the rows gives another result code and ends the loop; an error
                // throws.
                while (cursor.Ptr->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
                    // Every value is taken out of the buffer as its type; text is decoded, as any reader
                    // of the rows must.
                    for (const TField& field : fields) {
                        const unsigned char* data = buffer.data() + field.Offset;
                        int16_t isNull = 0;
                        // Copied with memcpy, as are the values, so the code does not depend on
                        // the alignment of the buffer.
                        std::memcpy(&isNull, buffer.data() + field.NullOffset, sizeof isNull);
                        if (isNull)
                            continue;
                        uint64_t word = 0;
                        if (field.Type == SQL_VARYING) {
                            // A VARYING value is a two-byte length followed by its bytes. B0000042
                            // is stored as 8 and eight bytes, and adds 8 as its word.
                            uint16_t length = 0;
                            std::memcpy(&length, data, sizeof length);
                            word = static_cast<uint64_t>(
                                QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, length).size());
                        } else if (field.Type == SQL_TEXT) {
                            // A CHAR column has no length prefix, so its full declared width is
                            // decoded.
                            word = static_cast<uint64_t>(
                                QString::fromUtf8(reinterpret_cast<const char*>(data), field.Length).size());
                        } else {
                            // Other types are read as eight bytes, which suits BIGINT, DOUBLE
                            // PRECISION and TIMESTAMP. For an INTEGER the upper half of word stays
                            // zero.
                            std::memcpy(&word, data, field.Type == SQL_LONG ? 4 : sizeof word);
                        }
                        // The offset keeps equal values in two columns from cancelling: 5 at
                        // offsets 0 and 8 gives 5 ^ 13 = 8 instead of 0.
                        result.Checksum ^= word + field.Offset;
                    }
                    ++result.Rows;
                }
                cursor.Ptr->close(&status);
                cursor.Ptr = nullptr;
                statement.Ptr->free(&status);
                statement.Ptr = nullptr;
            }
        });
        transaction.Ptr->rollback(&status);
        transaction.Ptr = nullptr;
        attachment.Ptr->detach(&status);
        attachment.Ptr = nullptr;
    } catch (const FbException& e) {
        // The engine's message is written here before the status is disposed, then passed on as
        // the Exception type that main reports.
        char text[512];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        status.dispose();
        throw Exception(QStringLiteral("floor loop: ") + QString::fromUtf8(text));
    }
    status.dispose();
    return result;
}

double MedianRatio(std::vector<double> aRatios) {
    // Returns early because the even case below would read before the start of an empty vector.
    if (aRatios.empty())
        return 0;
    std::sort(aRatios.begin(), aRatios.end());
    const size_t mid = aRatios.size() / 2;
    // An even count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5, while 1, 2, 3 gives 2.
    return aRatios.size() % 2 == 1 ? aRatios[mid] : (aRatios[mid - 1] + aRatios[mid]) / 2;
}
