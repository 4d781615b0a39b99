#pragma once
// The frame of every entry page: the shared form layout filled with the page's texts and
// sections, the back button and the save bar, plus the form whose checks run only on save.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/entry_form/entry_form_layout.h"

class QPushButton;

namespace corvel {

using desktop_workspace::EntryFormSection;
using desktop_workspace::EntryFullWidth;

// The saved-message green of the pages (until the design kit supplies its token).
inline const QColor kSavedMessageGreen(0x2F, 0x8F, 0x5B);

// The validation state of one form: the page keeps it and asks it to validate before saving.
// Its fields are the decorated fields inside the view it is attached to.
class EntryForm : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void attach(QWidget* root) { root_ = root; }
  // Runs every field's check and shows the messages; true when all pass.
  bool validate();

 private:
  QPointer<QWidget> root_;
};

struct EntryFormShellConfig {
  EntryForm* form = nullptr;
  QString title;
  QString subtitle;
  QString saveLabel;
  QString backLabel;
  QString icon;
  int requiredCount = 0;
  QList<EntryFormSection> sections;
  std::function<void()> onSave;
  std::function<void()> onBack;
  bool saving = false;
  std::optional<QString> error;  // the last failed save
  bool showAllSections = true;
  QWidget* assistance = nullptr;
  std::optional<QString> statusTitle;
  QWidget* statusView = nullptr;  // replaces the note while no error is set
  QWidget* saveButton = nullptr;     // replaces the standard save button
};

// Keeps no state: the page sets saving and the error and builds it again.
class EntryFormShell : public QWidget {
  Q_OBJECT
 public:
  explicit EntryFormShell(EntryFormShellConfig config, QWidget* parent = nullptr);
  desktop_workspace::EntryFormLayout* layout() const { return layout_; }

 private:
  desktop_workspace::EntryFormLayout* layout_;
};

namespace entry_form_shell {

// The note shown after a successful save: the text on the saved-message green.
void showSavedMessage(QWidget* context, const QString& text);

// An outlined button that adds a row; disabled while busy.
QPushButton* addButton(const QString& label, const QString& icon, bool busy, std::function<void()> onPressed);

}  // namespace entry_form_shell
}  // namespace corvel
