#pragma once
// Reads the portal's two answers through the cached reader and turns them into plain records.
// The readers never fail on odd values: anything unusable reads as empty or absent.

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/client_portal/domain/client_portal_models.h"

namespace corvel {

class ClientPortalRepository {
 public:
  explicit ClientPortalRepository(std::shared_ptr<const Clock> clock);
  virtual ~ClientPortalRepository() = default;

  // "/home/<year>/<month>" first, then "/client/cases"; a failed first read sends no second one.
  virtual QCoro::Task<client_portal::ClientPortalSnapshot> load(ApiMode mode = ApiMode::live) const;

  // The tolerant readers, open for the tests of their rules.
  static std::optional<QString> text(const Json* value);
  static std::optional<qint64> integer(const Json* value);
  static QList<Json> maps(const Json* value);
  static client_portal::ClientOffice office(const Json* value);
  static client_portal::ClientCase clientCase(const Json& row);
  static client_portal::ClientSession session(const Json& row);
  static client_portal::ClientPortalSnapshot snapshot(const Json& home, const Json& cases);

 private:
  std::shared_ptr<const Clock> clock_;
};

}  // namespace corvel
