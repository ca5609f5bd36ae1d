#pragma once

#include <QBuffer>
#include <QIODevice>

#include <memory>

// Copies the whole of aSource (from its start) into aDestination, creating it when empty and emptying it
// first otherwise. Both end at position 0. aDestination's bytes are the copy.
void CopyToMemoryStream(QIODevice* aSource, std::unique_ptr<QBuffer>& aDestination);
// The same for a destination that holds text; its bytes are the source's bytes.
void CopyToStringStream(QIODevice* aSource, std::unique_ptr<QBuffer>& aDestination);
// Equal sizes and equal contents, compared from the start of both.
bool StreamsEqual(QIODevice* aA, QIODevice* aB);
