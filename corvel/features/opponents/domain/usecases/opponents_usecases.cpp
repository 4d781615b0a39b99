/*
 * Stands between the screens and the opponent repositories, turning exceptions into ApiResult
 * failures through guardApi. A save is checked first, so bad input never reaches the repository.
 * Permissions and the deletion impact bypass guardApi because their failures already have a plain
 * value, no rights or null.
 */
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"

#include "corvel/core/network/api_guard.h"
#include <QFileInfo>

#include "corvel/core/network/failures.h"

namespace corvel {

OpponentsUseCases::OpponentsUseCases(std::shared_ptr<OpponentDetailsRepository> details) : details_(std::move(details)) {}

QCoro::Task<ResourcePermissions> OpponentsUseCases::permissions() {
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    co_return loaded.opponents;
  } catch (...) {
  }
  co_return ResourcePermissions();
}

QCoro::Task<ApiResult<Json>> OpponentsUseCases::details(qint64 id) {
  // The lambda owns a share of the repository, so the running call does not depend on this object
  // staying alive.
  std::shared_ptr<OpponentDetailsRepository> repository = details_;
  return guardApi([repository, id] { return repository->details(id); });
}

std::optional<Json> OpponentsUseCases::savedDetails(qint64 id) { return OpponentDetailsRepository::savedDetails(id); }

QCoro::Task<ApiResult<void>> OpponentsUseCases::remove(OpponentDetailsModel opponent) {
  std::shared_ptr<OpponentDetailsRepository> repository = details_;
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  auto call = [repository, opponent] { return repository->remove(opponent); };
  QCoro::Task<ApiResult<bool>> guarded = guardApi(std::move(call));
  const ApiResult<bool> outcome = co_await std::move(guarded);
  if (outcome.isFailure()) co_return ApiResult<void>(ResultFailure{outcome.failure()});
  // A false result means the server refused. ApiResult<void> has no value to carry that, so it
  // becomes a failure with its own message.
  if (!outcome.data()) co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("فشل في حذف الخصم"))});
  co_return ApiResult<void>(Success<std::monostate>{});
}

QCoro::Task<ApiResult<void>> OpponentsUseCases::requestDeletion(qint64 id) {
  // The request runs on a member, so this object must outlive the call, unlike in details and
  // remove, which hold the repository themselves.
  return guardApi([this, id] { return deleteRequests_.request(QStringLiteral("opponent"), id); });
}

namespace {
// The first picked image that is neither a server address nor a file on disk.
std::optional<QString> missingImage(const AddOpponentModel& payload) {
  for (const std::optional<QString>* path : {&payload.nationalIdFrontImage, &payload.nationalIdBackImage, &payload.passportImage}) {
    // Unset and empty paths mean no image was picked, and the "http" prefix, which also covers
    // https, marks one already on the server.
    if (!*path || (*path)->isEmpty() || (*path)->startsWith(QStringLiteral("http"))) continue;
    // A directory fails this test too. Only the file name is returned, so the message does not
    // show the full path.
    if (!QFileInfo(**path).isFile()) return QFileInfo(**path).fileName();
  }
  return std::nullopt;
}
}  // namespace

QCoro::Task<ApiResult<bool>> OpponentsUseCases::save(AddOpponentModel payload, std::optional<qint64> editId) {
  // Trimming affects the check alone: "  " is rejected, but a name with outer spaces is passed on
  // as typed.
  if (payload.name.trimmed().isEmpty())
    co_return ApiResult<bool>(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("اسم الخصم مطلوب"))});
  // Online the image would be left out and the save reported done; the user would never know.
  if (const std::optional<QString> missing = missingImage(payload))
    co_return ApiResult<bool>(
        ResultFailure{makeFailure<ServerFailure>(QStringLiteral("الملف المرفق غير موجود: ") + *missing)});
  auto call = [payload, editId] { return OpponentDetailsRepository::save(payload, editId); };
  QCoro::Task<ApiResult<bool>> guarded = guardApi(std::move(call));
  const ApiResult<bool> outcome = co_await std::move(guarded);
  co_return outcome;
}

QCoro::Task<std::optional<OpponentDeletionImpact>> OpponentsUseCases::deletionImpact(qint64 id) {
  // Needs no guard, since the repository catches its own failures and answers null.
  return OpponentDetailsRepository::deletionImpact(id);
}

}  // namespace corvel
