/*
 * Decides whether an office owner still has to enter a phone number, asking the stored copy first
 * and the server only when that is empty, and saves a typed number to the repository before
 * remembering it locally.
 */
#include "corvel/features/auth/domain/phone_requirement_use_cases.h"

#include <QRegularExpression>

namespace corvel {

PhoneRequirementUseCases::PhoneRequirementUseCases(std::shared_ptr<PhoneRequirementRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<bool>> PhoneRequirementUseCases::isRequired(SessionUser user) {
  if (!user.isOwner()) co_return ApiResult<bool>(Success<bool>{false});
  if (!repository_->storedPhone().isEmpty()) co_return ApiResult<bool>(Success<bool>{false});
  const ApiResult<std::optional<QString>> server = co_await repository_->serverPhone();
  if (server.isFailure()) co_return ApiResult<bool>(ResultFailure{server.failure()});
  const std::optional<QString>& phone = server.data();
  // No value is not the same as an empty one: only an empty text from the server brings up the
  // dialog.
  if (!phone) co_return ApiResult<bool>(Success<bool>{false});
  if (!phone->isEmpty()) {
    // The next check then ends at the stored copy.
    co_await repository_->remember(*phone);
    co_return ApiResult<bool>(Success<bool>{false});
  }
  co_return ApiResult<bool>(Success<bool>{true});
}

QCoro::Task<ApiResult<void>> PhoneRequirementUseCases::save(QString typed) {
  static const QRegularExpression separators(QStringLiteral("[\\s-]"));
  // For example, "050-123 4567" becomes "0501234567"; the same cleaned text is saved and
  // remembered.
  const QString phone = typed.remove(separators);
  ApiResult<void> result = co_await repository_->save(phone);
  if (result.isSuccess()) co_await repository_->remember(phone);
  co_return result;
}

}  // namespace corvel
