#pragma once
// Random ids made on this device.

#include <QByteArray>
#include <QString>

namespace corvel {

// The 32-bit FNV-1a hash of some bytes: stable across runs and machines, so ids derived from it
// (file names, local ids of records made offline) come out the same every time.
inline quint32 fnv1a32(const QByteArray& bytes) {
  quint32 hash = 0x811C9DC5u;
  for (char byte : bytes) {
    hash ^= quint32(quint8(byte));
    hash *= 0x01000193u;
  }
  return hash;
}

// A random version-4 UUID in lower-case 8-4-4-4-12 form, from the system's secure generator.
QString newUuidV4();

}  // namespace corvel
