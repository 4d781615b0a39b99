#pragma once
// Fills a settlement party from a stored client (its details, stored copy first) or an opponent
// (the server's record, else the copy the opponents feature keeps). Never raises: nothing when the
// record cannot be read.

#include <QCoro/QCoroTask>
#include <optional>

#include "corvel/features/settlement_request/domain/settlement_file_data.h"

namespace corvel {

class SettlementPartyLoader {
 public:
  static QCoro::Task<std::optional<SettlementParty>> loadClient(QString clientId);
  static QCoro::Task<std::optional<SettlementParty>> loadOpponent(QString opponentId);
};

}  // namespace corvel
