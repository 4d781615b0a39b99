/*
 * Normalises ids so latestInChains matches " 7 " with "7", while blank or "null" links nothing.
 */
#include "corvel/core/chains/latest_in_chain.h"

namespace corvel::detail {

std::optional<QString> chainId(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString id = text->trimmed();
  if (id.isEmpty() || id == QLatin1String("null")) return std::nullopt;
  return id;
}

}  // namespace corvel::detail
