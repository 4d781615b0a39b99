#pragma once
// The server calls of administrative works. Holds no state. Logs counts, statuses and the server's
// "message" only: answers carry client names.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

inline constexpr char kWorksEntity[] = "administrative_work";

class AddAdministrativeWorkRepository {
 public:
  virtual ~AddAdministrativeWorkRepository() = default;

  // POST "/add/administrative" with the write's key: {"success", "data" (the whole answer),
  // "message"}. A missing answer raises the ApiException unchanged; any other error raises a
  // plain error "Failed to add administrative work: ...".
  virtual QCoro::Task<Json> addAdministrativeWork(Json payload, QString idempotencyKey);
  // Sends online with a key made first, queues under that key offline or when no answer arrives:
  // {"success", "data", "new_order", "message"}, or {"success": false, "error"}.
  virtual QCoro::Task<Json> updateAdministrativeOrder(Json fields, qint64 id);
  QCoro::Task<Json> updateAdministrativeOrderStatus(Json completion, qint64 id) {
    return updateAdministrativeOrder(std::move(completion), id);
  }
  // Whether the work is gone or its deletion queued.
  virtual QCoro::Task<bool> deleteAdministrativeOrder(qint64 id);
  // {"success": true, "data"} or {"success": false, "error"}; never raises.
  virtual QCoro::Task<Json> fetchClientsWithCases(std::optional<QString> clientsUpdatedAt,
                                                  std::optional<QString> corporatesUpdatedAt);
};

}  // namespace corvel
