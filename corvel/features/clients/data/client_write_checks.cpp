/*
 * Reads the server's answer to a client write and turns a refusal or a missing attachment into an
 * ApiException with code 422. The two verdicts are not opposites: requireNotRefused stops at an
 * explicit failure, while accepted asks for an explicit success, so an answer such as
 * {"message":"x"} passes the first and fails the second. The functions keep no state between
 * calls.
 */
#include "corvel/features/clients/data/client_write_checks.h"

#include <QFileInfo>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/console.h"

namespace corvel::client_writes {

namespace {
bool isFalse(const Json* value) { return value && value->is_boolean() && !value->get<bool>(); }
bool isTrueOr(const Json* value, const char* text) {
  return value && ((value->is_boolean() && value->get<bool>()) || (value->is_string() && value->get<std::string>() == text));
}
// A list or an object is printed as a dash, like an absent key, so nested data in an answer stays
// out of the console.
QString outcomePart(const Json& answer, const char* key) {
  const Json* value = json::find(answer, key);
  if (!value || value->is_structured()) return QStringLiteral("-");
  return json::textForm(*value);
}
}  // namespace

void requireNotRefused(const Json& answer) {
  if (!answer.is_object()) return;
  const Json* success = json::find(answer, "success");
  const Json* status = json::find(answer, "status");
  const bool refused = isFalse(success) || isFalse(status) || (status && status->is_string() && status->get<std::string>() == "error");
  if (!refused) return;
  const QString message = json::text(answer, {"message"});
  throw ApiException(message.isEmpty() ? QStringLiteral("تعذّر تنفيذ الطلب") : message, 422);
}

bool accepted(const Json& answer) {
  return answer.is_object() && (isTrueOr(json::find(answer, "success"), "success") || isTrueOr(json::find(answer, "status"), "success"));
}

void logOutcome(const QString& endpoint, const Json& answer) {
  consoleLine(QStringLiteral("Clients: %1 success=%2 status=%3 message=%4")
                  .arg(endpoint, outcomePart(answer, "success"), outcomePart(answer, "status"), outcomePart(answer, "message")));
}

void requireFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // isFile is also false for a folder; the error names the file without its directory.
    if (!info.isFile()) throw ApiException(QStringLiteral("الملف المرفق غير موجود: ") + info.fileName(), 422);
  }
}

QString userKey() {
  const auto user = AuthStorageService::getUserData();
  return user ? QString::number(user->id) : QStringLiteral("anonymous");
}

}  // namespace corvel::client_writes
