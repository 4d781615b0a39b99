/*
 * Fetches the cooperation service's court lists, all through one template, so that a public method
 * supplies just a path, a model type and that model's fromJson. The path goes to
 * delegation::readData, and its result goes through delegation::convert, where the JSON list is
 * read item by item.
 */
#include "corvel/features/delegation_note/data/repositories/courts_repositories.h"

#include "corvel/features/delegation_note/data/delegation_api.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

using delegation::DataKind;

namespace {

// A list read: "data" must be a list of objects, each read by the model.
template <typename T>
QCoro::Task<ApiResult<QList<T>>> readCourtList(std::optional<QString> path, ApiMode mode, T (*fromJson)(const Json&)) {
  // The path parameter is optional, so a plain QString converts into a filled one; an empty one is
  // not examined here but handed on to readData.
  const ApiResult<Json> data = co_await delegation::readData(std::move(path), DataKind::list, delegation::kFetchFailed, mode);
  // The lambda copies the function pointer, so it holds no reference into this coroutine's frame.
  co_return delegation::convert<QList<T>>(data, [fromJson](const Json& list) {
    return delegation::read::objectList<T>(list, "data", fromJson);
  });
}

}  // namespace

// Not a coroutine itself: it hands back readCourtList's task, which keeps its arguments by value
// and so does not depend on this object's lifetime.
QCoro::Task<ApiResult<QList<CourtModel>>> CourtsRepository::getCourts(ApiMode mode) const {
  return readCourtList<CourtModel>(QStringLiteral("/delegation/courts"), mode, &CourtModel::fromJson);
}

QCoro::Task<ApiResult<QList<CourtDepartmentModel>>> CourtsRepository::getDepartments(qint64 courtId, ApiMode mode) const {
  return readCourtList<CourtDepartmentModel>(DelegationApi::departments(courtId), mode, &CourtDepartmentModel::fromJson);
}

QCoro::Task<ApiResult<QList<LawsuitPrimaryCourtModel>>> LawsuitCourtsRepository::getPrimary(ApiMode mode) const {
  return readCourtList<LawsuitPrimaryCourtModel>(QStringLiteral("/delegation/lawsuit-courts/primary"), mode,
                                                 &LawsuitPrimaryCourtModel::fromJson);
}

QCoro::Task<ApiResult<QList<LawsuitPartialCourtModel>>> LawsuitCourtsRepository::getPartial(qint64 primaryCourtId,
                                                                                             ApiMode mode) const {
  return readCourtList<LawsuitPartialCourtModel>(DelegationApi::lawsuitPartialCourts(primaryCourtId), mode,
                                                 &LawsuitPartialCourtModel::fromJson);
}

}  // namespace corvel
