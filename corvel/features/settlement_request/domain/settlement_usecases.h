#pragma once
// The settlement request's operations behind its page: build the PDF (once the required fields are
// there), draw a preview page, and load a party from a stored client or opponent.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/settlement_request/domain/settlement_file_data.h"

namespace corvel {

class SettlementUseCases {
 public:
  using Builder = std::function<QByteArray(const SettlementFileData&)>;
  using PartyLoader = std::function<QCoro::Task<std::optional<SettlementParty>>(QString id)>;
  using Renderer = std::function<QByteArray(const SettlementFileData&, bool dispute)>;

  SettlementUseCases(Builder build, PartyLoader client, PartyLoader opponent, Renderer page);

  // The PDF, or "أكمل: " and the missing labels (no status code), or the builder's mapped failure.
  QCoro::Task<ApiResult<QByteArray>> build(SettlementFileData data) const;
  // A PNG of page 3, or page 4 with the dispute flag; no required-field check.
  QCoro::Task<ApiResult<QByteArray>> preview(SettlementFileData data, bool dispute) const;
  QCoro::Task<std::optional<SettlementParty>> party(QString id, bool client) const;

 private:
  Builder build_;
  PartyLoader client_;
  PartyLoader opponent_;
  Renderer page_;
};

}  // namespace corvel
