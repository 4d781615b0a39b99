/*
 * Decides what an employee endpoint's answer means and turns refusals into errors. The strict test
 * in succeeded underlies both raising forms, which share one way of picking the message, while
 * refusedOutright looks for an explicit no instead. The remaining helpers prepare a write or name
 * the user.
 */
#include "corvel/features/employees/data/employee_server_kit.h"

#include <QFileInfo>
#include <stdexcept>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/console.h"

namespace corvel::employee_server {

namespace {
// A null message counts as missing, but an empty string is kept and does not fall back to the
// default.
QString answerMessage(const Json& answer, const QString& defaultText) {
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  return message && !message->is_null() ? json::textForm(*message) : defaultText;
}

QString outcomeOf(const Json& answer, const char* key) {
  const Json* value = answer.is_object() ? json::find(answer, key) : nullptr;
  // Maps and lists print as "-", so nested data cannot reach the console.
  if (!value || value->is_structured()) return QStringLiteral("-");
  return json::textForm(*value);
}
}  // namespace

bool succeeded(const Json& answer) {
  const Json* success = answer.is_object() ? json::find(answer, "success") : nullptr;
  // The type is tested first because get<bool> throws on other types. The number 1 and the string
  // "true" are not success.
  return success && success->is_boolean() && success->get<bool>();
}

void failFormA(const Json& answer, const QString& defaultText) {
  throw ApiException(answerMessage(answer, defaultText), 422);
}

void requireFormC(const Json& answer, const QString& defaultText) {
  if (!answer.is_object() || succeeded(answer)) return;
  throw std::runtime_error(answerMessage(answer, defaultText).toStdString());
}

bool refusedOutright(const Json& answer) {
  if (!answer.is_object()) return false;
  const auto isFalse = [](const Json* value) { return value && value->is_boolean() && !value->get<bool>(); };
  const Json* status = json::find(answer, "status");
  // The comparison is exact, and it holds even beside a true "success".
  return isFalse(json::find(answer, "success")) || isFalse(status) ||
         (status && status->is_string() && status->get<std::string>() == "error");
}

void logOutcome(const QString& endpoint, const Json& answer) {
  consoleLine(QStringLiteral("%1 Employees: %2 success=%3 status=%4")
                  .arg(succeeded(answer) ? QStringLiteral("✅") : QStringLiteral("⚠️"), endpoint,
                       outcomeOf(answer, "success"), outcomeOf(answer, "status")));
}

ApiOptions keyedOptions(const QString& idempotencyKey) {
  ApiOptions options;
  // An empty key sends no header at all.
  if (!idempotencyKey.isEmpty()) options = std::move(options).withHeader(kIdempotencyKeyHeader, idempotencyKey.toUtf8());
  return options;
}

QString userKey() {
  const auto user = AuthStorageService::getUserData();
  return user ? QString::number(user->id) : QStringLiteral("anonymous");
}

void requireFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // A directory fails too, and the message shows the file name without its path.
    if (!info.isFile()) throw ApiException(QStringLiteral("الملف المرفق غير موجود: ") + info.fileName(), 422);
  }
}

}  // namespace corvel::employee_server
