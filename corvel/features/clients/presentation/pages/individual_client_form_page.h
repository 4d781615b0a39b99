#pragma once
// The natural client's form, for a new client or to edit one. New or edit is fixed by the record
// it opens with.

#include <QStringList>
#include <functional>
#include <optional>

#include "corvel/features/clients/presentation/pages/client_form_page.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class IndividualClientFormPage : public ClientFormPage {
  Q_OBJECT
 public:
  // record: the row (or row with its details) to edit; none for a new client.
  IndividualClientFormPage(std::optional<Json> record, std::function<void(bool saved)> onClose,
                           QWidget* parent = nullptr);

  const QStringList& genderOptions() const { return genderOptions_; }
  const QString& gender() const { return gender_; }
  void submit() override;

 private:
  desktop_workspace::TextController *name_, *nationalId_, *birthDate_, *nationality_, *passport_, *job_, *workplace_,
      *notes_;
  QString gender_ = QStringLiteral("ذكر");
  QStringList genderOptions_{QStringLiteral("ذكر"), QStringLiteral("أنثى")};
  std::optional<QString> frontImage_, backImage_, passportImage_;
};

}  // namespace corvel
