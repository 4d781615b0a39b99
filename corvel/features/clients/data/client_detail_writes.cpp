// The three detail writes share one shape: a multipart form, an answer checked for a refusal, and
// a console line with the outcome only (the forms carry identity data).

#include <QFile>
#include <QFileInfo>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/clients/data/add_address_repository.h"
#include "corvel/features/clients/data/add_phone_repository.h"
#include "corvel/features/clients/data/add_poa_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

namespace {

// Reads the token, posts the form and returns the answer only when it is an object that passes the
// refusal check. The outcome is logged ahead of the checks, so a rejected answer leaves a line
// too.
QCoro::Task<Json> postDetailForm(QString path, MultipartForm form, const char* noAnswer) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  const Json answer = co_await ApiHelper::post(path, std::move(form), ApiOptions().withToken(token));
  client_writes::logOutcome(path, answer);
  // Tested before the object check, which would also catch null but would hide the caller's own
  // message.
  if (answer.is_null()) throw std::runtime_error(noAnswer);
  if (!answer.is_object()) throw std::runtime_error("the answer is not an object");
  client_writes::requireNotRefused(answer);
  co_return answer;
}

}  // namespace

// The address comes before the client id here, while addPhone takes the client id first; all are
// QString, so the compiler does not notice a swap.
QCoro::Task<Json> AddAddressRepository::addAddress(QString address, QString clientId, QString clientType,
                                                   QString type) {
  MultipartForm form;
  form.setField(QStringLiteral("client_id"), clientId);
  form.setField(QStringLiteral("address"), address);
  form.setField(QStringLiteral("type"), type);
  form.setField(QStringLiteral("client_type"), clientType);
  co_return co_await postDetailForm(QStringLiteral("/add/address"), std::move(form), "Failed to add address");
}

QCoro::Task<Json> AddPhoneRepository::addPhone(QString clientId, QString clientType, QString phone, QString type) {
  MultipartForm form;
  form.setField(QStringLiteral("client_id"), clientId);
  form.setField(QStringLiteral("phone"), phone);
  form.setField(QStringLiteral("type"), type);
  form.setField(QStringLiteral("client_type"), clientType);
  co_return co_await postDetailForm(QStringLiteral("/add/phone"), std::move(form), "Failed to add phone");
}

QCoro::Task<Json> AddPoaRepository::addPoa(QString clientId, QString clientType, QList<PowerOfAttorney> poas) {
  // Taken before the first await, so the local store at the end gets the session in which the
  // write began.
  const SessionTicket ticket = SessionTicket::current();
  QStringList images;
  for (const auto& poa : poas)
    if (poa.imagePath && !poa.imagePath->isEmpty()) images << *poa.imagePath;
  // All images are checked together before the form is built: with three powers, a missing third
  // image stops the write before the first one is read.
  client_writes::requireFiles(images);

  MultipartForm form;
  form.setField(QStringLiteral("client_id"), clientId);
  form.setField(QStringLiteral("clientId"), clientId);
  form.setField(QStringLiteral("client_type"), clientType);
  form.setField(QStringLiteral("clientType"), clientType);
  for (qsizetype i = 0; i < poas.size(); ++i) {
    const PowerOfAttorney& poa = poas[i];
    // Each suffix closes the bracket opened here: for i = 1, "poas[1][" and "type]" give
    // "poas[1][type]".
    const QString prefix = QStringLiteral("poas[%1][").arg(i);
    const auto field = [&](const char* suffix, const QString& value) {
      form.setField(prefix + QLatin1String(suffix), value);
    };
    field("type]", poa.type);
    field("number]", poa.number);
    field("letter]", poa.letter);
    field("year]", poa.year);
    field("authentication]", poa.authentication);
    // An absent attribute is still set, as empty text; the custom attribute below is left out
    // instead.
    field("poa_attribute]", poa.poaAttribute.value_or(QString()));
    field("poaAttribute]", poa.poaAttribute.value_or(QString()));
    if (poa.customAttribute && !poa.customAttribute->isEmpty()) {
      field("custom_attribute]", *poa.customAttribute);
      field("customAttribute]", *poa.customAttribute);
    }
    if (poa.imagePath && !poa.imagePath->isEmpty()) {
      QFile file(*poa.imagePath);
      // A file gone after the check fails the write rather than dropping the image silently.
      if (!file.open(QIODevice::ReadOnly))
        throw ApiException(QStringLiteral("الملف المرفق غير موجود: ") + QFileInfo(*poa.imagePath).fileName(), 422);
      // The image is read whole into memory and goes under its bare file name, without the local
      // folder.
      form.setFile(prefix + QStringLiteral("image]"), file.readAll(), QFileInfo(*poa.imagePath).fileName());
    }
  }
  Json answer;
  try {
    answer = co_await postDetailForm(QStringLiteral("/add/poa"), std::move(form), "Failed to add POA");
  } catch (...) {
    // Logged and rethrown unchanged, so the caller still sees the original exception type.
    consoleLine(QStringLiteral("Error adding POA: ") + describe(std::current_exception()).message);
    throw;
  }
  // The server has accepted the powers by now. A failing local store is therefore only logged;
  // raising it would look like a failed write and could lead to the same powers being sent twice.
  try {
    // On the account's worker, behind its other writes; stored before the write reports done.
    QCoro::Task<void> storing = LocalClientStorage::storeClientDetails(
        ticket, client_writes::userKey(), clientId, LocalClientStorage::normalizeServerResponse(answer));
    co_await std::move(storing);
  } catch (...) {
    consoleLine(QStringLiteral("⚠️ Warning: Failed to update local storage after adding POA: ") +
                describe(std::current_exception()).message);
  }
  // The server's answer is nested whole, so its own "data" is found at result["data"]["data"].
  Json result = Json::object();
  result["success"] = true;
  result["data"] = answer;
  co_return result;
}

}  // namespace corvel
