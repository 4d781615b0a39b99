#pragma once
// The form in which a court session's title, date, period, requests and notes are changed. Saves
// through the session use cases, online or through the outbox, and tells its opener whether it
// saved.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/entry_form_page.h"

namespace desktop_workspace {
class TextController;
}

namespace corvel {

class SessionsUseCases;

class SessionEditPage : public EntryFormPage {
  Q_OBJECT
 public:
  // dateLocked: the case has a newer session, so this one's date stays as it is.
  SessionEditPage(Json sessionRow, bool dateLocked, std::function<void(bool saved)> onDone, QWidget* parent = nullptr);
  ~SessionEditPage() override;

  // "مسائي" for a time that says so or is PM, "صباحي" otherwise and without a time.
  static QString periodOf(const std::optional<QString>& time);

  const QString& period() const { return period_; }
  void choosePeriod(const QString& period);
  void submit() override;
  void back() override;

 private:
  QCoro::Task<void> send();
  void rebuild() override;

  Json row_;
  bool dateLocked_;
  std::shared_ptr<SessionsUseCases> useCases_;
  desktop_workspace::TextController* title_;
  desktop_workspace::TextController* date_;
  desktop_workspace::TextController* requirements_;
  desktop_workspace::TextController* notes_;
  QString period_;
};

}  // namespace corvel
