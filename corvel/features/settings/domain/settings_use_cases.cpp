/*
 * Stands between the pages and the repository: it checks and trims input, answers bad input with a
 * failed ApiResult, and hands the rest to guardApi. The lambdas given to guardApi capture the
 * repository pointer and the values by copy instead of capturing this object. Changing the logo is
 * built from two of the other operations, a read of the profile followed by a full save.
 */
#include "corvel/features/settings/domain/settings_use_cases.h"

#include "corvel/core/network/api_guard.h"

namespace corvel {

namespace {

// A refusal of the input: a status-less failure, so the page shows the text unchanged.
QCoro::Task<ApiResult<void>> refusedSetting(QString message) {
  ResultFailure failure{makeFailure<ServerFailure>(std::move(message))};
  co_return ApiResult<void>(std::move(failure));
}

// A key that is absent and a key that is null both give the empty text.
QString profileText(const Json& profile, const QString& key) {
  const Json* value = json::find(profile, key.toStdString());
  return value && !value->is_null() ? json::textForm(*value) : QString();
}

}  // namespace

SettingsUseCases::SettingsUseCases(std::shared_ptr<const AccountSettingsRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<std::optional<Json>>> SettingsUseCases::officeProfile() const {
  return guardApi([repository = repository_] { return repository->officeProfile(); });
}

QCoro::Task<ApiResult<void>> SettingsUseCases::saveOffice(OfficeProfileDraft profile, bool exists) const {
  // The name is checked before the disk is looked at, and only the first problem found is
  // returned.
  if (auto problem = profile.problem()) return refusedSetting(*problem);
  if (auto missing = profile.missingFile()) return refusedSetting(*missing);
  return guardApi([repository = repository_, profile, exists] { return repository->saveOffice(profile, exists); });
}

QCoro::Task<ApiResult<void>> SettingsUseCases::saveLawyerName(QString name) const {
  name = name.trimmed();
  if (name.isEmpty()) return refusedSetting(QStringLiteral("اكتب اسم المحامي"));
  return guardApi([repository = repository_, name] { return repository->saveLawyerName(name); });
}

QCoro::Task<ApiResult<void>> SettingsUseCases::changePassword(QString current, QString password,
                                                              QString confirmation) const {
  // The order of the checks picks the message: "abc" confirmed as "abd" is reported as too short,
  // not as a mismatch. Trimming serves only the blank test here.
  if (current.trimmed().isEmpty() || password.isEmpty() || confirmation.isEmpty())
    return refusedSetting(QStringLiteral("يرجى ملء جميع الحقول"));
  if (password.size() < 6) return refusedSetting(QStringLiteral("كلمة المرور يجب ألا تقل عن 6 أحرف"));
  if (password != confirmation) return refusedSetting(QStringLiteral("تأكيد كلمة المرور غير مطابق"));
  // The current password goes as typed: sign-in accepts blanks around a password, so trimming
  // it here would lock such an account out of changing it.
  return guardApi([repository = repository_, current, password, confirmation] {
    return repository->changePassword(current, password, confirmation);
  });
}

QCoro::Task<ApiResult<void>> SettingsUseCases::deleteAccount(QString leaveReason, QString recommendation) const {
  // Both texts are optional, so blank ones are passed on as empty texts and not refused.
  return guardApi([repository = repository_, reason = leaveReason.trimmed(), advice = recommendation.trimmed()] {
    return repository->deleteAccount(reason, advice);
  });
}

QCoro::Task<ApiResult<void>> SettingsUseCases::sendFeedback(QString type, QString content) const {
  content = content.trimmed();
  if (content.isEmpty()) return refusedSetting(QStringLiteral("يرجى كتابة الرسالة أولاً"));
  return guardApi([repository = repository_, type, content] { return repository->sendFeedback(type, content); });
}

QCoro::Task<ApiResult<SignedInLawyer>> SettingsUseCases::signedInLawyer() const {
  return guardApi([repository = repository_] { return repository->signedInLawyer(); });
}

QCoro::Task<ApiResult<void>> SettingsUseCases::changeOfficeLogo(QString path) const {
  // Members are used again after this await, so this object must live until the whole operation
  // ends.
  const ApiResult<std::optional<Json>> stored = co_await officeProfile();
  if (stored.isFailure()) co_return ApiResult<void>(ResultFailure{stored.failure()});
  const std::optional<Json>& profile = stored.data();
  if (!profile) co_return co_await refusedSetting(QStringLiteral("أضف بيانات المكتب أولاً من «بيانات المكتب»"));
  OfficeProfileDraft draft;
  // Every text is copied because a key missing from the draft counts as empty, not as unchanged.
  for (const QString& key : OfficeProfileDraft::textKeys()) draft.fields.insert(key, profileText(*profile, key));
  draft.files.insert(QStringLiteral("logo"), path);
  // Passes through the checks of saveOffice, so a stored profile with a blank name is refused
  // although only the logo is new.
  co_return co_await saveOffice(std::move(draft), true);
}

}  // namespace corvel
