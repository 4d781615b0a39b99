/*
 * Keeps at most one hand-off in a function-local static, which take swaps for nullopt, so a second
 * take in a row returns nothing.
 */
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

const QStringList& PendingClient::companyKindTexts() {
  static const QStringList texts = {QStringLiteral("شركة"), QStringLiteral("company"), QStringLiteral("corporate")};
  return texts;
}

// Exact, case-sensitive match: "company" passes, "Company" and an empty kind do not.
bool PendingClient::isCompanyKind(const QString& kind) { return companyKindTexts().contains(kind); }

}  // namespace corvel
