/*
 * Writes an opponent to the server as a multipart form: text fields taken from the payload's JSON,
 * plus identity images read from disk when the form is built. A create is one attempt that passes
 * its failure on. An update is handed to OfflineWrite together with a call that sends it, a JSON
 * copy of its fields and the image paths, so that it can wait in the outbox. An accepted or queued
 * update is then kept in the local opponent list and in the stored details.
 */
#include "corvel/features/cases/data/repositories/add_opponent_repository.h"

#include <QFile>
#include <QFileInfo>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace {

// These names do two jobs: they match the payload's JSON keys, so the text fields can skip them,
// and they name the file parts. Their order must stay that of the path array in imageFiles, which
// pairs the two by index.
const char* const kImageKeys[] = {"nationalIdFrontImage", "nationalIdBackImage", "passportImage"};

bool isImageKey(const std::string& key) {
  for (const char* image : kImageKeys)
    if (key == image) return true;
  return false;
}

bool isTrue(const Json& answer, const char* key) {
  const Json* value = json::find(answer, key);
  return value && value->is_boolean() && value->get<bool>();
}

// A 2xx without a body counts as refused: nothing says the record exists.
bool accepted(const Json& answer) {
  if (!answer.is_object()) return false;
  const Json* status = json::find(answer, "status");
  // {"status": true}, {"status": "success"} and {"success": true} pass. {} and {"status": "ok"} do
  // not, and neither does {"success": 1}, because isTrue wants a real boolean.
  return isTrue(answer, "status") || (status && *status == "success") || isTrue(answer, "success");
}

// The answer's status and message only: answers and payloads carry names, national ids and phones.
QString loggableAnswer(const Json& answer) {
  const Json* message = json::find(answer, "message");
  return QStringLiteral("2xx ") + (message && message->is_string() ? json::toQString(message->get<std::string>()) : QString());
}

// An ApiException gives its status, when it has one, and its message. Any other error is logged by
// its type name alone, with its own text left out.
QString loggableError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return (e.statusCode() ? QStringLiteral("HTTP %1 ").arg(*e.statusCode()) : QString()) + e.message();
  } catch (...) {
    return describe(std::current_exception()).typeName;
  }
}

// Reads each file whole at the moment of the call, so a repeated send picks up what is on disk by
// then.
MultipartForm formOf(const QList<QPair<QString, QString>>& fields, const QList<QPair<QString, QString>>& files) {
  MultipartForm form;
  for (const auto& [name, value] : fields) form.setField(name, value);
  for (const auto& [name, path] : files) {
    QFile file(path);
    // Gone between the check and the send: left out, as a file gone from a queued write is.
    if (!file.open(QIODevice::ReadOnly)) continue;
    form.setFile(name, file.readAll(), QFileInfo(path).fileName());
  }
  return form;
}

ApiOptions keyed(const std::optional<QString>& token, const QString& key) {
  return ApiOptions().withToken(token).withHeader(kIdempotencyKeyHeader, key.toUtf8());
}

// The parameters are taken by value because the coroutine outlives the call that starts it: each
// send keeps its own copies across the awaits. A failure is logged and raised again unchanged, so
// whoever runs the call can still tell a missing answer from a refusal.
QCoro::Task<bool> sendUpdate(QString endpoint, QList<QPair<QString, QString>> fields,
                             QList<QPair<QString, QString>> files, QString key) {
  std::exception_ptr error;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    const Json answer = co_await ApiHelper::post(endpoint, formOf(fields, files), keyed(token, key));
    consoleLine(QStringLiteral("Opponent API Response: ") + loggableAnswer(answer));
    co_return accepted(answer);
  } catch (...) {
    error = std::current_exception();
  }
  consoleLine(QStringLiteral("Error updating opponent: ") + loggableError(error));
  std::rethrow_exception(error);
}

}  // namespace

QList<QPair<QString, QString>> AddOpponentRepository::textFields(const AddOpponentModel& payload, bool clearing) {
  QList<QPair<QString, QString>> fields;
  const Json map = payload.toJson();
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (isImageKey(it.key())) continue;
    const Json& value = it.value();
    QString text;
    if (value.is_null()) {
      // A create leaves a null field out of the form. An update lets it through with the text
      // still empty, which is how a cleared field reaches the server.
      if (!clearing) continue;
    } else {
      text = value.is_structured() ? json::dump(value) : json::textForm(value);
    }
    fields.append({json::toQString(it.key()), text});
  }
  return fields;
}

QList<QPair<QString, QString>> AddOpponentRepository::imageFiles(const AddOpponentModel& payload) {
  QList<QPair<QString, QString>> files;
  const std::optional<QString>* paths[] = {&payload.nationalIdFrontImage, &payload.nationalIdBackImage,
                                           &payload.passportImage};
  for (int i = 0; i < 3; ++i) {
    const std::optional<QString>& path = *paths[i];
    // A path starting with "http" is an address and not a file on this device, so there is nothing
    // to attach for it.
    if (!path || path->isEmpty() || path->startsWith(QStringLiteral("http"))) continue;
    if (!QFileInfo(*path).isFile()) continue;
    files.append({QString::fromLatin1(kImageKeys[i]), *path});
  }
  return files;
}

QCoro::Task<bool> AddOpponentRepository::addOpponent(AddOpponentModel payload, QString idempotencyKey) {
  std::exception_ptr error;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    // A create passes false for clearing, so the form holds just the fields that have a value.
    MultipartForm form = formOf(textFields(payload, false), imageFiles(payload));
    const Json answer = co_await ApiHelper::post(QStringLiteral("/opponents"), std::move(form), keyed(token, idempotencyKey));
    consoleLine(QStringLiteral("Opponent API Response: ") + loggableAnswer(answer));
    co_return accepted(answer);
  } catch (...) {
    error = std::current_exception();
  }
  consoleLine(QStringLiteral("Error adding opponent: ") + loggableError(error));
  std::rethrow_exception(error);
}

QCoro::Task<bool> AddOpponentRepository::updateOpponent(qint64 id, AddOpponentModel payload) {
  // Built first, so an id that cannot stand in the path stops the update before anything is sent,
  // queued or stored.
  const QString endpoint = ApiPath(u"/opponents").id(id).orRefuse(QStringLiteral("الخصم لم يُرفع إلى الخادم بعد"));
  // The request goes out as a POST and names its real method in this field. It sits among the
  // ordinary fields, so the queued copy below carries it too.
  QList<QPair<QString, QString>> fields{{QStringLiteral("_method"), QStringLiteral("PUT")}};
  fields += textFields(payload, true);
  const QList<QPair<QString, QString>> files = imageFiles(payload);

  Json queued = Json::object();
  for (const auto& [name, value] : fields) queued[json::toStd(name)] = json::str(value);
  QList<OutboxFile> outboxFiles;
  // The outbox is given the image's field name and path, not its bytes.
  for (const auto& [name, path] : files) {
    OutboxFile file;
    file.field = name;
    file.path = path;
    outboxFiles << file;
  }
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  ServerCall<bool> serverCall = [endpoint, fields, files](QString key) { return sendUpdate(endpoint, fields, files, key); };
  // Shared by both outcomes: called with true when the update is queued and with false when the
  // server took it. A failure in here is logged and goes no further, since the write itself has
  // already been queued or accepted.
  std::function<void(bool)> keep = [id, payload](bool queued) {
    try {
      // Every answer asked for before this edit leaves the opponent as the edit leaves it here.
      DataSyncService::noteEdited(QStringLiteral("opponent"), QString::number(id));
      LocalOpponentsStorage::saveFromForm(QString::number(id), payload, queued);
    } catch (...) {
      // The edit is queued and reaches the server on the next flush; only the list shows it late.
      consoleLine(QStringLiteral("❌ Error keeping the offline edit of opponent %1: %2")
                      .arg(id)
                      .arg(describe(std::current_exception()).typeName));
    }
  };
  std::function<void()> keepLocally = [keep] { keep(true); };
  // Taken by the server, the list's row shows the edit too.
  std::function<void(const bool&)> onSynced = [keep](const bool& taken) {
    if (taken) keep(false);
  };
  QCoro::Task<OfflineWriteResult<bool>> write =
      OfflineWrite::update<bool>(endpoint, QStringLiteral("opponent"), std::move(serverCall), std::move(queued),
                                 keepLocally, std::move(onSynced), std::move(outboxFiles));
  const OfflineWriteResult<bool> result = co_await std::move(write);
  // Synced with data true gives true; synced with data false, or with no data, gives false. Not
  // synced means the update is waiting in the outbox, which counts as taken.
  const bool taken = result.synced ? result.data.value_or(false) : true;
  if (taken) {
    QCoro::Task<void> keeping = LocalOpponentsStorage::keepInDetails(QString::number(id), payload);
    co_await std::move(keeping);
  }
  co_return taken;
}

}  // namespace corvel
