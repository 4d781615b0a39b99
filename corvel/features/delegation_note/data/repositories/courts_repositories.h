/*
 * Declares two classes without fields whose const methods each return a task to be awaited. The
 * second list of each class depends on an id: getDepartments needs a court's and getPartial a
 * primary court's, so those must be known before the call.
 */
#pragma once
// The cooperation service's court lists: session courts with their circuits, and lawsuit courts.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/data/models/court_models.h"

namespace corvel {

class CourtsRepository {
 public:
  QCoro::Task<ApiResult<QList<CourtModel>>> getCourts(ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<QList<CourtDepartmentModel>>> getDepartments(qint64 courtId, ApiMode mode = ApiMode::live) const;
};

class LawsuitCourtsRepository {
 public:
  QCoro::Task<ApiResult<QList<LawsuitPrimaryCourtModel>>> getPrimary(ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<QList<LawsuitPartialCourtModel>>> getPartial(qint64 primaryCourtId,
                                                                     ApiMode mode = ApiMode::live) const;
};

}  // namespace corvel
