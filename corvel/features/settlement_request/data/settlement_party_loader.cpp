/*
 * Prefills a settlement party from a stored client or opponent record. Both loaders copy the
 * fields the record offers and leave the rest empty, so an absent detail looks the same as an
 * empty one. The client path goes through the client repository; the opponent path asks the server
 * first, hands a good answer to the local opponents storage, and otherwise reads the stored copy.
 * An error ends in a debug line and nullopt.
 */
#include "corvel/features/settlement_request/data/settlement_party_loader.h"

#include <QDebug>

#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/core/models/opponent_details_model.h"
#include "corvel/features/clients/data/client_details_repository.h"

namespace corvel {
namespace {

// loadClient copies a status only when it is spelled exactly as one of these four; anything else
// leaves the party's status empty.
const QStringList kMaritalStatuses = {QStringLiteral("أعزب"), QStringLiteral("متزوج"), QStringLiteral("مطلق"),
                                      QStringLiteral("أرمل")};

}  // namespace

QCoro::Task<std::optional<SettlementParty>> SettlementPartyLoader::loadClient(QString clientId) {
  try {
    QCoro::Task<ClientDetailsData> loading = ClientDetailsRepository::getClientDetails(clientId);
    const ClientDetailsData details = co_await std::move(loading);
    const ClientInfo& info = details.info;
    SettlementParty party;
    party.name = info.name;
    // Keeps the date part alone: "1990-05-01T00:00:00" becomes "1990-05-01", and a text without a
    // T passes whole.
    party.dob = info.birthDate.section(QLatin1Char('T'), 0, 0);
    party.job = info.job;
    if (!info.addresses.isEmpty()) party.address = info.addresses.first().address;
    if (kMaritalStatuses.contains(info.status)) party.status = info.status;
    if (!info.phones.isEmpty()) party.contact = info.phones.first().phone;
    co_return party;
  } catch (...) {
    qDebug().noquote() << QStringLiteral("Error loading client details: ") + describe(std::current_exception()).message;
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<SettlementParty>> SettlementPartyLoader::loadOpponent(QString opponentId) {
  try {
    // Taken before the first co_await, so the ticket stands for the session that asked, even if
    // the session changes while the request is under way.
    const SessionTicket ticket = SessionTicket::current();
    const QString key = LocalOpponentsStorage::detailsCacheKey(opponentId);
    std::optional<Json> data;
    // An id that names no server record (a queued create, "..", "a/b") is not sent at all.
    if (const std::optional<QString> path = ApiPath(u"/opponents").id(opponentId).text()) {
      // The inner catch keeps a failed token read or request from reaching the outer one, which
      // would answer nullopt before the stored copy was tried.
      try {
        const std::optional<QString> token = co_await AuthStorageService::getToken();
        QCoro::Task<Json> fetching = ApiHelper::get(*path, ApiOptions().withToken(token));
        const Json answer = co_await std::move(fetching);
        // An answer without an object under "data" counts as no answer: nothing is saved and the
        // stored copy is tried next.
        if (answer.is_object() && answer.contains("data") && answer["data"].is_object()) {
          data = answer["data"];
          LocalOpponentsStorage::saveDetails(ticket, opponentId, *data);
        }
      } catch (...) {
        qDebug().noquote() << QStringLiteral("Opponent server fetch failed, trying cache: ") +
                                  describe(std::current_exception()).message;
      }
    }
    if (!data) {
      const Json stored = LocalKeyValueStorage::get(key);
      if (stored.is_object()) data = stored;
    }
    if (!data) co_return std::nullopt;
    const OpponentDetailsModel opponent = OpponentDetailsModel::fromJson(*data);
    SettlementParty party;
    party.name = opponent.name;
    party.job = opponent.job.value_or(QString());
    if (!opponent.addresses.isEmpty()) party.address = opponent.addresses.first().address;
    if (!opponent.phones.isEmpty()) party.contact = opponent.phones.first().number;
    co_return party;
  } catch (...) {
    qDebug().noquote() << QStringLiteral("Error loading opponent details: ") + describe(std::current_exception()).message;
  }
  co_return std::nullopt;
}

}  // namespace corvel
