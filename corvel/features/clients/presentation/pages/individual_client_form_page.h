#pragma once
// The natural client's form, for a new client or to edit one. New or edit is fixed by the record
// it opens with.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class ClientFormCubit;
class ClientFormShell;
class ContactRowsController;
class DocumentRowsController;
class EntryForm;
class PoaRowsController;

class IndividualClientFormPage : public QWidget {
  Q_OBJECT
 public:
  // record: the row (or row with its details) to edit; none for a new client.
  IndividualClientFormPage(std::optional<Json> record, std::function<void(bool saved)> onClose,
                           QWidget* parent = nullptr);
  ~IndividualClientFormPage() override;

  ClientFormCubit* holder() const { return holder_.get(); }
  ClientFormShell* shell() const { return shell_; }
  const QStringList& genderOptions() const { return genderOptions_; }
  const QString& gender() const { return gender_; }
  void submit();

 private:
  void refresh();

  std::unique_ptr<ClientFormCubit> holder_;
  EntryForm* form_;
  ClientFormShell* shell_ = nullptr;
  bool edit_ = false;
  QString editId_;
  desktop_workspace::TextController *name_, *nationalId_, *birthDate_, *nationality_, *passport_, *job_, *workplace_,
      *notes_;
  QString gender_ = QStringLiteral("ذكر");
  QStringList genderOptions_{QStringLiteral("ذكر"), QStringLiteral("أنثى")};
  ContactRowsController* phones_;
  ContactRowsController* addresses_;
  PoaRowsController* poas_;
  DocumentRowsController* documents_;
  std::optional<QString> frontImage_, backImage_, passportImage_;
};

}  // namespace corvel
