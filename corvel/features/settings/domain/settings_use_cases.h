#pragma once
// The account settings as the pages use them: input checks that refuse without a request, and every
// server call behind the guard, so nothing here throws.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/settings/data/account_settings_repository.h"

namespace corvel {

class SettingsUseCases {
 public:
  explicit SettingsUseCases(std::shared_ptr<const AccountSettingsRepository> repository);

  QCoro::Task<ApiResult<std::optional<Json>>> officeProfile() const;
  QCoro::Task<ApiResult<void>> saveOffice(OfficeProfileDraft profile, bool exists) const;
  QCoro::Task<ApiResult<void>> saveLawyerName(QString name) const;
  QCoro::Task<ApiResult<void>> changePassword(QString current, QString password, QString confirmation) const;
  QCoro::Task<ApiResult<void>> deleteAccount(QString leaveReason, QString recommendation) const;
  // type: "problem" or "idea".
  QCoro::Task<ApiResult<void>> sendFeedback(QString type, QString content) const;
  QCoro::Task<ApiResult<SignedInLawyer>> signedInLawyer() const;
  // Saves a new logo with the stored profile's texts sent back unchanged.
  QCoro::Task<ApiResult<void>> changeOfficeLogo(QString path) const;

  const std::shared_ptr<const AccountSettingsRepository>& repository() const { return repository_; }

 private:
  std::shared_ptr<const AccountSettingsRepository> repository_;
};

}  // namespace corvel
