#pragma once
// Diagnostic lines of the storage and sync code ("✅ ...", "⚠️ ...", "❌ ..."): to the console only.

#include <QString>

namespace corvel {
void consoleLine(const QString& line);
}
