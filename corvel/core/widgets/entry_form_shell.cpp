/*
 * Turns a config into one laid-out form and checks the fields in it. The constructor builds the
 * back and save buttons, chooses what the status area shows, hands everything to an
 * EntryFormLayout and attaches that layout to the form last. EntryForm::validate then works on
 * whatever is attached, so one form object can serve a series of shells.
 */
#include "corvel/core/widgets/entry_form_shell.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "desktop_workspace/src/workspace/transient_note.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/icons/icons.h"

namespace corvel {

using desktop_workspace::DecoratedField;
using desktop_workspace::namedIcon;
using desktop_workspace::showTransientNote;

bool EntryForm::validate() {
  // With nothing attached there is nothing to fail, so the form passes.
  if (!root_) return true;
  // The layout also opens the closed sections that hold a failing field.
  if (auto* layout = qobject_cast<desktop_workspace::EntryFormLayout*>(root_.data())) return layout->validate();
  // The loop goes on after a failure so that each field runs its check and can show its own
  // message.
  bool valid = true;
  for (DecoratedField* field : root_->findChildren<DecoratedField*>()) {
    if (!field->validate()) valid = false;
  }
  return valid;
}

EntryFormShell::EntryFormShell(EntryFormShellConfig config, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("entry-form-shell"));
  const bool failed = config.error.has_value();

  auto* back = new QPushButton(namedIcon(QStringLiteral("arrow_forward")), config.backLabel);
  back->setObjectName(QStringLiteral("entry-form-back"));
  back->setFlat(true);
  back->setEnabled(!config.saving);
  if (config.onBack) connect(back, &QPushButton::clicked, back, [action = config.onBack] { action(); });

  // A save button from the caller is used as it is: onSave, saveLabel and the busy state are
  // applied only to the button built here.
  QWidget* save = config.saveButton;
  if (save == nullptr) {
    auto* button = new QPushButton(namedIcon(QStringLiteral("save")), config.saveLabel);
    button->setObjectName(QStringLiteral("entry-form-save"));
    button->setDefault(true);
    button->setEnabled(!config.saving);
    desktop_workspace::showBusySpinner(button, config.saving);
    if (config.onSave) connect(button, &QPushButton::clicked, button, [action = config.onSave] { action(); });
    save = button;
  }

  desktop_workspace::EntryFormInputs inputs;
  inputs.title = config.title;
  inputs.subtitle = config.subtitle;
  inputs.icon = config.icon;
  inputs.requiredCount = config.requiredCount;
  inputs.sections = config.sections;
  inputs.statusTitle = failed ? QStringLiteral("تعذّر الحفظ") : config.statusTitle.value_or(QStringLiteral("الحفظ"));
  // The error takes the place of the status view. The view has gone to no layout, so it is deleted
  // here, and the caller must not use it again.
  if (failed) {
    inputs.statusNote = *config.error;
    delete config.statusView;  // not shown while the error is
  } else if (config.statusView != nullptr) {
    inputs.statusView = config.statusView;
  } else {
    inputs.statusNote =
        QStringLiteral("يُحفظ على الخادم مباشرةً، وبلا اتصال يُحفظ على هذا الجهاز ويُرفع تلقائياً عند عودة الإنترنت.");
  }
  inputs.primaryAction = save;
  inputs.assistance = config.assistance;
  inputs.backAction = back;
  inputs.showAllSections = config.showAllSections;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  layout_ = new desktop_workspace::EntryFormLayout(std::move(inputs), this);
  column->addWidget(layout_);
  if (config.form != nullptr) config.form->attach(layout_);
}

namespace entry_form_shell {

void showSavedMessage(QWidget* context, const QString& text) {
  showTransientNote(context, text, std::chrono::seconds(3), kSavedMessageGreen);
}

QPushButton* addButton(const QString& label, const QString& icon, bool busy, std::function<void()> onPressed) {
  auto* button = new QPushButton(namedIcon(icon), label);
  button->setObjectName(QStringLiteral("entry-add-button"));
  button->setEnabled(!busy);
  // A busy button is wired as well; being disabled, it answers no user clicks until it is enabled.
  if (onPressed) QObject::connect(button, &QPushButton::clicked, button, [action = std::move(onPressed)] { action(); });
  return button;
}

}  // namespace entry_form_shell
}  // namespace corvel
