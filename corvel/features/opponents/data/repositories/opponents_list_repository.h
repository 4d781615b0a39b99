#pragma once
// The server's list of opponents.

#include <QCoro/QCoroTask>
#include <QList>
#include <stdexcept>

#include "corvel/core/models/opponent_details_model.h"

namespace corvel {

// An opponent whose id names no server record is refused with this before anything is sent.
inline constexpr char16_t kOpponentNotOnServer[] = u"الخصم لم يُرفع إلى الخادم بعد";

// The list could not be read. Its text form carries the "Exception: " prefix the screen shows.
class OpponentsListFetchError : public std::runtime_error {
 public:
  // refused: the server refused the list to the signed-in account.
  explicit OpponentsListFetchError(bool refused = false);
  QString text() const;
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

class OpponentsListRepository {
 public:
  virtual ~OpponentsListRepository() = default;

  // Only an answer with `status` true and a `data` list is a list (possibly empty): a refusal or an
  // empty body must never read as "the office has no opponents", or the offline copy is wiped.
  // Raises OpponentsListFetchError.
  virtual QCoro::Task<QList<OpponentDetailsModel>> getOpponents();

  // True when the opponent is gone or its deletion is queued; false when the server refused and
  // the local row was kept. An opponent whose create still waits is only cancelled: nothing is sent.
  virtual QCoro::Task<bool> deleteOpponent(OpponentDetailsModel opponent);
};

}  // namespace corvel
