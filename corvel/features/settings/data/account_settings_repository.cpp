/*
 * Reads and changes the office profile and the signed-in lawyer's account through the server's
 * API. A write does not end with the request: the answer's body is checked too, by a rule that
 * differs between the office profile, the name and the other writes. The user record kept on the
 * device is shared state: saving the name refreshes it, while feedback and the signed-in lawyer's
 * details read it.
 */
#include "corvel/features/settings/data/account_settings_repository.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

namespace {

// Gives null for an answer that is not an object, such as a list. The result points into the
// answer, so it must not outlive it.
const Json* settingsMember(const Json& answer, const char* key) {
  return answer.is_object() ? json::find(answer, key) : nullptr;
}

// Accepts a null pointer as false. Numbers and texts are never true here, not even 1 or "true".
bool settingsTrue(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

// Either sign is enough: a true "success", or a numeric "status" of 200. The text "200" does not
// count.
bool officeSaved(const Json& answer) {
  const Json* status = settingsMember(answer, "status");
  return settingsTrue(settingsMember(answer, "success")) || (status && status->is_number() && status->get<double>() == 200);
}

// Here "status" must be a boolean true, so an answer with only "status": 200 counts as not saved,
// unlike for the office profile.
bool nameSaved(const Json& answer) {
  return settingsTrue(settingsMember(answer, "success")) || settingsTrue(settingsMember(answer, "status"));
}

}  // namespace

QCoro::Task<std::optional<Json>> AccountSettingsRepository::officeProfile() const {
  Json answer;
  try {
    answer = co_await ApiHelper::get(QStringLiteral("/office_data"));
  } catch (const ApiException& error) {
    // A 404 means there is no office profile, which is a normal answer; other errors go on to the
    // caller.
    if (error.statusCode() == 404) co_return std::nullopt;
    throw;
  }
  const Json* data = settingsMember(answer, "data");
  if (!data || !data->is_object()) co_return std::nullopt;
  // Copied out, because the pointer refers to the local answer.
  co_return *data;
}

QCoro::Task<void> AccountSettingsRepository::saveOffice(OfficeProfileDraft profile, bool exists) const {
  MultipartForm form;
  // Each known key is sent, with an empty text for one the draft lacks.
  for (const QString& key : OfficeProfileDraft::textKeys()) form.setField(key, profile.fields.value(key).trimmed());
  static const QMimeDatabase mimeTypes;
  // Files are read whole into the form before the request, so one that cannot be opened stops the
  // save with nothing sent.
  for (auto it = profile.files.cbegin(); it != profile.files.cend(); ++it) {
    QFile file(it.value());
    // Checked again here: the image may vanish between the choice and the save, and the office
    // must not be told its image was kept.
    if (!file.open(QIODevice::ReadOnly))
      throw ApiException(QStringLiteral("الملف المختار غير موجود: ") + QFileInfo(it.value()).fileName(), 422);
    form.setFile(it.key(), file.readAll(), QFileInfo(it.value()).fileName(),
                 mimeTypes.mimeTypeForFile(it.value()).name().toUtf8());
  }
  const QString path = exists ? QStringLiteral("/office_data/update") : QStringLiteral("/office_data/add");
  const Json answer = co_await ApiHelper::post(path, std::move(form));
  if (!officeSaved(answer)) throw ApiException(QStringLiteral("تعذّر حفظ بيانات المكتب"), 422);
}

QCoro::Task<void> AccountSettingsRepository::saveLawyerName(QString name) const {
  Json body = Json::object();
  body["name"] = name.trimmed().toStdString();
  const Json answer = co_await ApiHelper::post(QStringLiteral("/user/profile"), std::move(body));
  if (!nameSaved(answer)) throw ApiException(QStringLiteral("تعذّر تحديث اسم المحامي"), 422);
  // The server has the new name by now. Without a stored user or token there is no local record to
  // refresh, so the method ends without an error.
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  if (!user) co_return;
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token) co_return;
  co_await AuthStorageService::saveUserData(user->copyWith(name.trimmed(), std::nullopt), *token);
}

// Passwords go out exactly as typed, untrimmed, since spaces may belong to them. The new one and
// its confirmation are not compared here.
QCoro::Task<void> AccountSettingsRepository::changePassword(QString current, QString password,
                                                            QString confirmation) const {
  Json body = Json::object();
  body["current_password"] = current.toStdString();
  body["new_password"] = password.toStdString();
  body["new_password_confirmation"] = confirmation.toStdString();
  const Json answer = co_await ApiHelper::post(QStringLiteral("/user/change-password"), std::move(body));
  client_writes::requireNotRefused(answer);
}

// Sends the reasons in the body of the delete request. The user and token stored on the device are
// left as they are.
QCoro::Task<void> AccountSettingsRepository::deleteAccount(QString leaveReason, QString recommendation) const {
  Json body = Json::object();
  body["leave_reason"] = leaveReason.trimmed().toStdString();
  body["recommendation"] = recommendation.trimmed().toStdString();
  const Json answer = co_await ApiHelper::del(QStringLiteral("/users"), std::move(body));
  client_writes::requireNotRefused(answer);
}

QCoro::Task<void> AccountSettingsRepository::sendFeedback(QString type, QString content) const {
  Json body = Json::object();
  body["type"] = type.toStdString();
  body["content"] = content.trimmed().toStdString();
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  // The name is added only when one is stored and not empty; otherwise the key is left out.
  if (user && !user->name.isEmpty()) body["user_name"] = user->name.toStdString();
  const Json answer = co_await ApiHelper::post(QStringLiteral("/feedbacks"), std::move(body));
  client_writes::requireNotRefused(answer);
}

// Makes no request: it reads the stored user, and without one the fields keep their defaults.
QCoro::Task<SignedInLawyer> AccountSettingsRepository::signedInLawyer() const {
  SignedInLawyer lawyer;
  if (const std::optional<UserModel> user = AuthStorageService::getUserData()) {
    lawyer.email = user->email;
    lawyer.name = user->name;
  }
  co_return lawyer;
}

}  // namespace corvel
