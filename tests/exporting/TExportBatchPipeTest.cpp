#include "Exception.h"
#include "TExportValueRows.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::unique_ptr<TExportRowBatch> Batch(int aRows) {
    auto batch = std::make_unique<TExportRowBatch>();
    batch->Rows = aRows;
    return batch;
}

// The reader's failure reaches the writer after the batches read before it, in their order.
TEST(ExportBatchPipeTest, TheReadersFailureComesAfterItsBatches) {
    TExportBatchPipe pipe;
    std::thread reader([&] {
        for (int i = 1; i <= 10; ++i)
            pipe.Push(Batch(i));
        pipe.Finish(std::make_exception_ptr(Exception(QStringLiteral("fetch failed"))));
    });
    int rows = 0;
    try {
        for (int expected = 1;; ++expected) {
            const std::unique_ptr<TExportRowBatch> batch = pipe.Pop();
            ASSERT_TRUE(batch) << "the end came without the failure";
            EXPECT_EQ(batch->Rows, expected);
            rows += batch->Rows;
        }
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("fetch failed"));
    }
    reader.join();
    EXPECT_EQ(rows, 55);
}

// A writer that stops (it failed) frees a reader waiting for room, which then reads no further.
TEST(ExportBatchPipeTest, StoppingFreesAReaderWaitingForRoom) {
    TExportBatchPipe pipe;
    int pushed = 0;
    std::thread reader([&] {
        while (pipe.Push(Batch(1)))
            ++pushed;
        pipe.Finish(nullptr);
    });
    ASSERT_TRUE(pipe.Pop());
    pipe.Stop();
    reader.join();
    EXPECT_LE(pushed, int(TExportBatchPipe::Depth) + 1);
}

// A reader that ends without failure ends the batches with a null one.
TEST(ExportBatchPipeTest, AFinishedReaderEndsWithNoBatch) {
    TExportBatchPipe pipe;
    pipe.Push(Batch(3));
    pipe.Finish(nullptr);
    EXPECT_EQ(pipe.Pop()->Rows, 3);
    EXPECT_FALSE(pipe.Pop());
    EXPECT_FALSE(pipe.Pop());
}

} // namespace
