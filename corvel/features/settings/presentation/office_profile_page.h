#pragma once
// The office owner's page for the office data printed on documents: the lawyer's name, the office
// texts, the assistant lawyers, the social links and six images.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/settings/presentation/account_pages.h"

class QDialog;

namespace corvel {

class OfficeProfilePage : public AccountFormPage {
  Q_OBJECT
 public:
  OfficeProfilePage(std::function<void()> onBack, di::Registry& registry, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  // The slot's current value: the image chosen here, else the server's link, else nothing.
  std::optional<QString> currentValue(const QString& slot) const;
  // The image viewer while it is open (for tests).
  QDialog* viewer() const { return viewer_; }

 protected:
  EntryFormShellConfig config() override;

 private:
  QCoro::Task<void> load();
  QCoro::Task<void> save();
  QCoro::Task<void> pick(QString slot);
  QCoro::Task<void> download(QString slot, QString label);
  void view(const QString& slot, const QString& label);
  void setAssistants(const QStringList& names);
  QWidget* assistantsEditor();
  QWidget* imageRow(const QString& slot, const QString& label);
  // A local file is read only when it is the one chosen on this page.
  bool isChosenHere(const QString& slot, const QString& value) const;

  QMap<QString, desktop_workspace::TextController*> fields_;
  desktop_workspace::TextController* lawyerName_;
  QString loadedName_;
  QList<desktop_workspace::TextController*> assistants_;
  QMap<QString, QString> chosen_;
  std::optional<Json> profile_;
  bool everLoaded_ = false;
  bool loading_ = true;
  QPointer<QDialog> viewer_;
};

}  // namespace corvel
