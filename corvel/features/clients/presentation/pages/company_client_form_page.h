/*
 * Declares a page whose constructor sets up the controllers that submit() later reads.
 */
#pragma once
// The company client's form, for a new company or to edit one.

#include <QStringList>
#include <functional>
#include <optional>

#include "corvel/features/clients/presentation/pages/client_form_page.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class CompanyClientFormPage : public ClientFormPage {
  Q_OBJECT
 public:
  CompanyClientFormPage(std::optional<Json> record, std::function<void(bool saved)> onClose,
                        QWidget* parent = nullptr);

  void submit() override;

 private:
  desktop_workspace::TextController *name_, *registration_, *startDate_, *endDate_, *activity_, *taxCard_, *unified_,
      *law_, *contract_, *notes_;
  TextRowsController* directors_;
  // Filled through pointers given to the documents section. Empty means no picture was chosen;
  // submit() copies them for a new company only.
  std::optional<QString> registerImage_, unifiedImage_, contractImage_;
};

}  // namespace corvel
