#pragma once
// The office logo that the workspace shows with the signed-in identity, and its changes.

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

#include "corvel/features/settings/data/account_settings_repository.h"

namespace corvel {

class OfficeLogoUseCase : public QObject {
  Q_OBJECT
 public:
  explicit OfficeLogoUseCase(std::shared_ptr<const AccountSettingsRepository> repository, QObject* parent = nullptr);

  // The current logo's link; nothing until a refresh finds one.
  const std::optional<QString>& logo() const { return logo_; }

  // Reads the office profile; a changed logo is kept and announced. Never fails: an error leaves
  // the logo as it was.
  QCoro::Task<void> refresh();

 signals:
  // Only changes made after a listener connected reach it.
  void changes(std::optional<QString> logo);

 private:
  std::shared_ptr<const AccountSettingsRepository> repository_;
  std::optional<QString> logo_;
};

}  // namespace corvel
