#include "corvel/core/navigation/pending_client.h"

#include <utility>

namespace corvel {
namespace {
std::optional<PendingClient>& slot() {
  static std::optional<PendingClient> value;
  return value;
}
}  // namespace

void PendingClient::put(PendingClient client) { slot() = std::move(client); }

std::optional<PendingClient> PendingClient::take() { return std::exchange(slot(), std::nullopt); }

bool PendingClient::isCompanyKind(const QString& kind) {
  return kind == QStringLiteral("شركة") || kind == QLatin1String("company") || kind == QLatin1String("corporate");
}

}  // namespace corvel
