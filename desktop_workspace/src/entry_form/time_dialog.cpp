#include "desktop_workspace/src/entry_form/time_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace desktop_workspace {
namespace {

std::shared_ptr<TimeDialogs>& currentTimeDialogs() {
  static std::shared_ptr<TimeDialogs> current = std::make_shared<ClockTimeDialogs>();
  return current;
}

}  // namespace

void ClockTimeDialogs::pickTime(QWidget* parent, QTime initial, Answer answer) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("time-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(dialog);
  auto* edit = new QTimeEdit(initial.isValid() ? initial : QTime(10, 0));
  edit->setObjectName(QStringLiteral("time-dialog-edit"));
  // Western digits and a 24-hour clock, as the time is written.
  edit->setLocale(QLocale::c());
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  edit->setLayoutDirection(Qt::LeftToRight);
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("اختيار"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("إلغاء"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QPointer<QWidget> owner(parent);
  QObject::connect(dialog, &QDialog::finished, dialog, [owner, edit, answer = std::move(answer)](int result) {
    if (!owner) return;
    answer(result == QDialog::Accepted ? std::optional<QTime>(edit->time()) : std::nullopt);
  });
  dialog->open();
}

TimeDialogs& timeDialogs() { return *currentTimeDialogs(); }

std::shared_ptr<TimeDialogs> setTimeDialogs(std::shared_ptr<TimeDialogs> dialogs) {
  auto previous = currentTimeDialogs();
  currentTimeDialogs() = dialogs ? std::move(dialogs) : std::make_shared<ClockTimeDialogs>();
  return previous;
}

}  // namespace desktop_workspace
