#pragma once
// The account settings on the server: the office profile with its images, the lawyer's name, the
// password, deleting the account and messages to the support team. Every operation raises
// ApiException on failure.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/settings/data/office_profile_draft.h"

namespace corvel {

// The signed-in lawyer as stored on the device; empty texts when nothing is stored.
struct SignedInLawyer {
  QString email;
  QString name;
};

class AccountSettingsRepository {
 public:
  virtual ~AccountSettingsRepository() = default;

  // The server's "data" object, or nothing when the office has no profile yet (also a 404).
  virtual QCoro::Task<std::optional<Json>> officeProfile() const;
  // Multipart: the twelve texts trimmed, in order, then one part per chosen image.
  virtual QCoro::Task<void> saveOffice(OfficeProfileDraft profile, bool exists) const;
  // After the server accepted it, the stored account takes the name (when an account and a
  // token are stored).
  virtual QCoro::Task<void> saveLawyerName(QString name) const;
  virtual QCoro::Task<void> changePassword(QString current, QString password, QString confirmation) const;
  virtual QCoro::Task<void> deleteAccount(QString leaveReason, QString recommendation) const;
  // type: "problem" or "idea".
  virtual QCoro::Task<void> sendFeedback(QString type, QString content) const;
  virtual QCoro::Task<SignedInLawyer> signedInLawyer() const;
};

}  // namespace corvel
