#pragma once
// The two kinds of client and how each is named on the wire.

#include <QString>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

enum class ClientKind { individual, company };

inline QString clientKindName(ClientKind kind) {
  return kind == ClientKind::company ? QStringLiteral("company") : QStringLiteral("individual");
}
// The client type text the server expects in writes.
inline QString typeLabel(ClientKind kind) {
  return kind == ClientKind::company ? QStringLiteral("شركة") : QStringLiteral("فرد");
}
inline QString detailsPath(ClientKind kind) {
  return kind == ClientKind::company ? QStringLiteral("/company/info") : QStringLiteral("/clients/info");
}
inline QString deleteRequestType(ClientKind kind) {
  return kind == ClientKind::company ? QStringLiteral("client_corporate") : QStringLiteral("client");
}
// A row of the clients screen is a company only when it says so.
inline ClientKind clientKindOfRow(const Json& row) {
  const Json* type = json::find(row, "record_type");
  return type && type->is_string() && type->get<std::string>() == "company" ? ClientKind::company
                                                                           : ClientKind::individual;
}

}  // namespace corvel
