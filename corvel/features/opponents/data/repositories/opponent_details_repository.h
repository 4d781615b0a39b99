#pragma once
// One opponent's details (live, with the last answer stored for offline use), its deletion and how
// many records a deletion would touch.

#include <QCoro/QCoroTask>
#include <QMap>
#include <memory>
#include <optional>

#include "corvel/core/models/add_opponent_model.h"
#include "corvel/core/models/opponent_details_model.h"

namespace corvel {

class OpponentsListRepository;

// "cases", "admin_works" and "officer_reports", each a count.
using OpponentDeletionImpact = QMap<QString, qint64>;

class OpponentDetailsRepository {
 public:
  explicit OpponentDetailsRepository(std::shared_ptr<OpponentsListRepository> list);

  // Raises ApiException: 422 "حدث خطأ في جلب البيانات" when the answer holds no object; without an
  // answer the stored copy serves, and when there is none the no-answer failure is raised again.
  QCoro::Task<Json> details(qint64 id) const;
  static std::optional<Json> savedDetails(qint64 id);
  QCoro::Task<bool> remove(OpponentDetailsModel opponent) const;
  // Null on any failure or an answer without a `data` object.
  static QCoro::Task<std::optional<OpponentDeletionImpact>> deletionImpact(qint64 id);
  // A create (no id) or an update. True when the write reached the server, false when a create was
  // queued; an update is true either way. A refusal raises ApiException 422.
  static QCoro::Task<bool> save(AddOpponentModel payload, std::optional<qint64> editId);

 private:
  std::shared_ptr<OpponentsListRepository> list_;
};

}  // namespace corvel
