#include "corvel/core/utils/console.h"

#include <QDebug>

namespace corvel {
void consoleLine(const QString& line) { qInfo().noquote() << line; }
}  // namespace corvel
