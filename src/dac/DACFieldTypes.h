#pragma once

#include <cstdint>

// The declared type of a record-set column. ftMemo and ftBlob are the two blob kinds: text read
// whole by ValMemo, bytes read by ValBlob.
enum TFieldType : uint8_t {
    ftUnknown,
    ftString,
    ftInteger,
    ftFloat,
    ftDateTime,
    ftLargeint,
    ftMemo,
    ftBlob,
    ftBoolean,
};
