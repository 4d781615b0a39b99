#pragma once
// A fingerprint of a body of bytes, to tell an answer that is byte for byte the one already
// stored from one that is not without reading it. Not a cryptographic hash: two independent
// 64-bit sums over the bytes and their length, fast enough for answers of many megabytes. The
// same bytes give the same digest in every process and on every machine.

#include <QByteArray>
#include <QByteArrayList>

namespace corvel {

// 16 bytes; the pieces are taken as one body, as if joined.
QByteArray contentDigest(const QByteArray& bytes);
QByteArray contentDigest(const QByteArrayList& pieces);

}  // namespace corvel
