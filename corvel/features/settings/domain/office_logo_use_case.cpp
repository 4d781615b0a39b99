/*
 * Reads the office profile, takes the logo link from it and emits changes() when the link differs
 * from the one kept. A missing profile or a blank logo clears the link.
 */
#include "corvel/features/settings/domain/office_logo_use_case.h"

#include <QPointer>

#include "corvel/core/utils/console.h"

namespace corvel {

OfficeLogoUseCase::OfficeLogoUseCase(std::shared_ptr<const AccountSettingsRepository> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {}

QCoro::Task<void> OfficeLogoUseCase::refresh() {
  // This object may be destroyed during the await, so the repository is held by a local copy and
  // members are touched only after self is checked.
  QPointer<OfficeLogoUseCase> self(this);
  std::shared_ptr<const AccountSettingsRepository> repository = repository_;
  std::optional<Json> profile;
  try {
    profile = co_await repository->officeProfile();
  } catch (...) {
    consoleLine(QStringLiteral("Office logo: not refreshed"));
    co_return;
  }
  if (!self) co_return;
  std::optional<QString> next;
  if (profile) {
    const Json* value = json::find(*profile, "logo");
    if (value && !value->is_null()) {
      const QString text = json::textForm(*value).trimmed();
      if (!text.isEmpty()) next = text;
    }
  }
  if (next == logo_) co_return;
  logo_ = next;
  emit changes(logo_);
}

}  // namespace corvel
