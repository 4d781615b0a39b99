#pragma once
// Random ids made on this device.

#include <QString>

namespace corvel {

// A random version-4 UUID in lower-case 8-4-4-4-12 form, from the system's secure generator.
QString newUuidV4();

}  // namespace corvel
