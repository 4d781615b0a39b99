#pragma once
// Every administrative-work operation the screens use, each reported as an ApiResult that never
// raises, and what the signed-in user may do with works. Registered once, lazily.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/permissions/record_permissions.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/administrative_work_model.h"

namespace corvel {

class AdministrativeWorkRecordsRepository;

inline constexpr char16_t kWorkNotOnServer[] = u"العمل لم يُرفع إلى الخادم بعد";

class AdministrativeWorksUseCases {
 public:
  explicit AdministrativeWorksUseCases(std::shared_ptr<AdministrativeWorkRecordsRepository> records);
  virtual ~AdministrativeWorksUseCases() = default;

  // No rights at all when they cannot be read.
  virtual QCoro::Task<RecordPermissions> permissions();
  virtual QList<AdministrativeWorkModel> localWorks();
  // localWorks read on the account's worker.
  virtual QCoro::Task<QList<AdministrativeWorkModel>> readLocalWorks();
  // Stores the server's list only while `stillWanted` holds.
  virtual QCoro::Task<ApiResult<QList<AdministrativeWorkModel>>> refreshWorks(StillWanted stillWanted = {});
  // A work not yet on the server (an id below 1) is refused with "العمل لم يُرفع إلى الخادم بعد".
  virtual QCoro::Task<ApiResult<void>> update(qint64 workId, Json fields);
  // completion: the task status dialog's map; a blank "done_details" fails with "اكتب ما تم إنجازه".
  virtual QCoro::Task<ApiResult<void>> complete(qint64 workId, Json completion);
  virtual QCoro::Task<ApiResult<void>> remove(qint64 workId);
  // A work made here under a temporary id, as the list reads it; none once it is gone.
  virtual std::optional<AdministrativeWorkModel> createdHere(const QString& tempId);
  // Deletes a work the server never took: its queued or refused create is cancelled here and its
  // row goes. Refused with "العمل لم يُرفع إلى الخادم بعد" once nothing of it is queued any more.
  virtual QCoro::Task<ApiResult<void>> cancelCreate(QString tempId);

 protected:
  // For stand-ins in tests that override what they use.
  AdministrativeWorksUseCases() = default;

 private:
  std::shared_ptr<AdministrativeWorkRecordsRepository> records_;
};

}  // namespace corvel
