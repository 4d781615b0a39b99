#pragma once
// The company client's form, for a new company or to edit one.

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
class TextRowsController;

class CompanyClientFormPage : public QWidget {
  Q_OBJECT
 public:
  CompanyClientFormPage(std::optional<Json> record, std::function<void(bool saved)> onClose,
                        QWidget* parent = nullptr);
  ~CompanyClientFormPage() override;

  ClientFormCubit* holder() const { return holder_.get(); }
  ClientFormShell* shell() const { return shell_; }
  void submit();

 private:
  void refresh();

  std::unique_ptr<ClientFormCubit> holder_;
  EntryForm* form_;
  ClientFormShell* shell_ = nullptr;
  bool edit_ = false;
  QString editId_;
  desktop_workspace::TextController *name_, *registration_, *startDate_, *endDate_, *activity_, *taxCard_, *unified_,
      *law_, *contract_, *notes_;
  ContactRowsController* phones_;
  ContactRowsController* addresses_;
  TextRowsController* directors_;
  PoaRowsController* poas_;
  DocumentRowsController* documents_;
  std::optional<QString> registerImage_, unifiedImage_, contractImage_;
};

}  // namespace corvel
