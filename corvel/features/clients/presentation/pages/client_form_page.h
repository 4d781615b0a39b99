#pragma once
// What the natural and the company client forms share: the form holder and the frame it draws, the
// new-or-edit mark, and the phone, address, power-of-attorney and document rows with their
// sections. Each form keeps only its own fields and draft.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/core/widgets/entry_rows.h"
#include "corvel/shared/models/client_details_models.h"

namespace corvel {

class ClientFormCubit;
class ClientFormShell;
struct ClientFormShellConfig;

class ClientFormPage : public QWidget {
  Q_OBJECT
 public:
  ~ClientFormPage() override;

  ClientFormCubit* holder() const { return holder_.get(); }
  ClientFormShell* shell() const { return shell_; }
  virtual void submit() = 0;

 protected:
  // keyPrefix and the record's id name the page; a record makes it an edit of that record.
  ClientFormPage(const QString& keyPrefix, const std::optional<Json>& record, QWidget* parent);

  // The rows the form opens with, from the stored record (empty for a new client).
  void setRows(const QList<ClientPhone>& phones, const QList<ClientAddress>& addresses, const QList<ClientPOA>& poas);
  // Builds the frame; the form and the save action are filled in here.
  void showFrame(ClientFormShellConfig config);
  void refresh();

  // The repeatable-row sections; subtitle and label name whose rows they are.
  EntryFormSection phonesSection(bool busy, const QString& subtitle, const QString& label);
  EntryFormSection addressesSection(bool busy, const QString& subtitle, const QString& label);
  EntryFormSection poasSection(bool busy, const QString& subtitle);
  // A field's text, starting from value.
  desktop_workspace::TextController* text(const QString& value);
  // The frame of a new client (addTitle, addSaveLabel) or of an edit, with what closing it does.
  ClientFormShellConfig frameConfig(std::function<void(bool)> onClose, const QString& addTitle,
                                    const QString& editTitle, const QString& addSaveLabel) const;
  // The first section, of the fields a save needs.
  static EntryFormSection requiredSection(const QString& subtitle, const QString& hint);
  // A text field's options when the field must not be left empty.
  static EntryTextOptions requiredText(const QString& message);
  // The documents section of a new client: one picker per image kept with the client (label and
  // where the chosen path goes) taking files of the extensions, then the document rows and their
  // "add another" button.
  using ImageSlot = std::pair<QString, std::optional<QString>*>;
  EntryFormSection documentsSection(bool busy, const QString& subtitle, const QString& hint,
                                    const QList<ImageSlot>& images, const QStringList& extensions);

  // The rows into the draft; documents only for a new client, which alone can attach them.
  template <typename Draft>
  void putRows(Draft& draft) const {
    draft.phones = phones_->values();
    draft.addresses = addresses_->values();
    draft.poas = poas_->values();
    if (!edit_) draft.documents = documents_->values();
  }
  // The id an edit is sent for; none for a new client.
  std::optional<QString> editedId() const { return edit_ ? std::optional<QString>(editId_) : std::nullopt; }

  std::unique_ptr<ClientFormCubit> holder_;
  EntryForm* form_;
  ClientFormShell* shell_ = nullptr;
  bool edit_ = false;
  QString editId_;
  ContactRowsController* phones_ = nullptr;
  ContactRowsController* addresses_ = nullptr;
  PoaRowsController* poas_ = nullptr;
  DocumentRowsController* documents_ = nullptr;
};

}  // namespace corvel
