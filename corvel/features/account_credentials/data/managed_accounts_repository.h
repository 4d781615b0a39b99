#pragma once
// The login pair of a managed account (a client's or an employee's), shown in the account card of
// the record's details. The pair is kept in memory only.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ManagedLogin {
  QString login;
  QString password;
};

class ManagedAccountsRepository {
 public:
  QCoro::Task<std::optional<ManagedLogin>> reveal(qint64 id) const;
  QCoro::Task<std::optional<ManagedLogin>> reset(qint64 id) const;
  // "login_email" and "password" of an answer's data, in their text forms; nullopt unless both
  // are present and not empty.
  static std::optional<ManagedLogin> fromServer(const std::optional<Json>& data);
};

}  // namespace corvel
