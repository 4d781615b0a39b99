/*
 * Runs the settlement steps through functions given to the constructor, and turns what building or
 * drawing throws into failure results. build refuses a request with required fields missing;
 * preview skips that check, so a half-filled form can still be shown.
 */
#include "corvel/features/settlement_request/domain/settlement_usecases.h"

#include "corvel/core/network/failure_mapper.h"

namespace corvel {

SettlementUseCases::SettlementUseCases(Builder build, PartyLoader client, PartyLoader opponent, Renderer page)
    : build_(std::move(build)), client_(std::move(client)), opponent_(std::move(opponent)), page_(std::move(page)) {}

QCoro::Task<ApiResult<QByteArray>> SettlementUseCases::build(SettlementFileData data) const {
  const QStringList missing = data.missingRequiredFields();
  // The builder is not called in this case. With the first name and second address blank, the
  // message lists those two labels, joined by an Arabic comma.
  if (!missing.isEmpty())
    co_return ResultFailure{makeFailure<ServerFailure>(QStringLiteral("أكمل: ") + missing.join(QStringLiteral("، ")))};
  try {
    Success<QByteArray> done{build_(data)};
    co_return done;
  } catch (...) {
    co_return ResultFailure{mapExceptionToFailure(std::current_exception())};
  }
}

QCoro::Task<ApiResult<QByteArray>> SettlementUseCases::preview(SettlementFileData data, bool dispute) const {
  try {
    Success<QByteArray> done{page_(data, dispute)};
    co_return done;
  } catch (...) {
    co_return ResultFailure{mapExceptionToFailure(std::current_exception())};
  }
}

QCoro::Task<std::optional<SettlementParty>> SettlementUseCases::party(QString id, bool client) const {
  const PartyLoader& load = client ? client_ : opponent_;
  // An unset loader answers like a record that was not found.
  if (!load) co_return std::nullopt;
  QCoro::Task<std::optional<SettlementParty>> loading = load(std::move(id));
  const std::optional<SettlementParty> party = co_await std::move(loading);
  co_return party;
}

}  // namespace corvel
