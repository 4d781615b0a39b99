/*
 * Asks for a name and a link and hands them to a callback that saves them in the background.
 * submit checks the fields, locks the buttons and waits for the future; success closes the dialog,
 * and failure unlocks it and shows the reason, keeping the typed text. The outcome is held in
 * answer_, which must be set before the dialog closes, because the finished signal passes it on to
 * the owner.
 */
#include "desktop_workspace/src/catalog_page/add_agenda_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

QLabel* dialogLabel(const QString& text, const char* style) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

// Shared by the constructor and setBusy, which clears the button's text and later has to restore
// it.
const QString kSaveText = QStringLiteral("حفظ البيانات");

}  // namespace

AddAgendaDialog::AddAgendaDialog(AddCallback add, ClosedCallback onClosed, const Metrics& metrics, QWidget* parent)
    : QDialog(parent), add_(std::move(add)), onClosed_(std::move(onClosed)), metrics_(metrics) {
  const Metrics& m = metrics_;
  setObjectName(QStringLiteral("agenda-add-dialog"));
  // The dialog deletes itself on closing, so it must be created with new and not used after it has
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("إضافة أجندة جديد"));
  setLayoutDirection(Qt::RightToLeft);
  setFixedWidth(m.px(440));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(m.px(24), m.px(22), m.px(24), m.px(20));
  column->setSpacing(m.px(12));
  auto* header = new QHBoxLayout;
  header->setSpacing(m.px(10));
  header->addWidget(new Glyph(judicial_icons::noteAdd, rgba(tokens::gold), 40, m));
  auto* title = dialogLabel(QStringLiteral("إضافة أجندة جديد"), "mediumTitle");
  title->setObjectName(QStringLiteral("agenda-add-title"));
  header->addWidget(title, 1);
  column->addLayout(header);
  column->addWidget(dialogLabel(QStringLiteral("أدخل اسم الجدول والرابط لمشاركته مع زملائك"), "smallBody"));

  column->addWidget(dialogLabel(QStringLiteral("اسم الأجندة / الجدول"), "body"));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("agenda-add-name"));
  name_->setPlaceholderText(QStringLiteral("مثال: توزيع القضاء الإداري 2024"));
  name_->addAction(iconOf(judicial_icons::title, rgba(tokens::neutralIcon), m.px(18)), QLineEdit::LeadingPosition);
  column->addWidget(name_);

  column->addWidget(dialogLabel(QStringLiteral("رابط الملف / الموقع"), "body"));
  link_ = new QLineEdit;
  link_->setObjectName(QStringLiteral("agenda-add-link"));
  link_->setPlaceholderText(QStringLiteral("https://..."));
  // A link reads from left to right even though the dialog around it runs the other way.
  link_->setLayoutDirection(Qt::LeftToRight);
  link_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
  link_->addAction(iconOf(judicial_icons::link, rgba(tokens::neutralIcon), m.px(18)), QLineEdit::LeadingPosition);
  column->addWidget(link_);

  error_ = dialogLabel({}, "body");
  error_->setObjectName(QStringLiteral("agenda-add-error"));
  error_->setProperty("role", QStringLiteral("errorText"));
  error_->hide();
  column->addWidget(error_);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(m.px(10));
  actions->addStretch();
  cancel_ = new QPushButton(QStringLiteral("إلغاء"));
  cancel_->setObjectName(QStringLiteral("agenda-add-cancel"));
  cancel_->setProperty("variant", QStringLiteral("text"));
  connect(cancel_, &QPushButton::clicked, this, [this] {
    answer_ = false;
    reject();
  });
  actions->addWidget(cancel_);
  save_ = new QPushButton(kSaveText);
  save_->setObjectName(QStringLiteral("agenda-add-save"));
  save_->setDefault(true);
  connect(save_, &QPushButton::clicked, this, &AddAgendaDialog::submit);
  actions->addWidget(save_);
  column->addLayout(actions);

  // Reported from finished so that saving, Cancel and Escape all go through one place.
  connect(this, &QDialog::finished, this, [this] {
    if (onClosed_) onClosed_(answer_);
  });
}

void AddAgendaDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  name_->setFocus();
}

// Picks the text to show for a failure. A null pointer or something that is not a known exception
// type gives empty text, and setError then shows no line at all.
QString AddAgendaDialog::failureText(std::exception_ptr error) {
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const WorkspaceActionException& exception) {
    return exception.message();
  } catch (const std::exception& exception) {
    QString text = QString::fromUtf8(exception.what());
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    // Removes the 11 characters of the marker where it first occurs, so "Exception: no network" is
    // shown as "no network".
    if (at >= 0) text.remove(at, 11);
    return text;
  } catch (...) {
  }
  return QString();
}

// Empty text hides the label as well, so that it takes up no room in the layout.
void AddAgendaDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// The save button's text is cleared to make room for the spinner. Each path that leaves the dialog
// open after a failure must call this with false, or both buttons stay disabled.
void AddAgendaDialog::setBusy(bool busy) {
  busy_ = busy;
  cancel_->setEnabled(!busy);
  save_->setEnabled(!busy);
  save_->setText(busy ? QString() : kSaveText);
  showBusySpinner(save_, busy);
}

// The checks come before setBusy, so their early returns have nothing to undo. Fields holding
// nothing but spaces count as empty, because both are trimmed first.
void AddAgendaDialog::submit() {
  if (busy_) return;
  const QString name = name_->text().trimmed();
  const QString link = link_->text().trimmed();
  if (name.isEmpty() || link.isEmpty()) {
    setError(QStringLiteral("يرجى ملء كافة الحقول"));
    return;
  }
  if (!add_) {
    setError(QStringLiteral("إضافة أجندة") + QString::fromUtf16(outcome_texts::previewNotice));
    return;
  }
  setBusy(true);
  // Clears the message of an earlier attempt, so it does not stay up while the new one runs.
  setError(QString());
  QFuture<void> pending;
  try {
    pending = add_(name, link);
  } catch (...) {
    // The callback can throw before it returns a future. Nothing would answer later in that case,
    // so the buttons are unlocked here.
    setBusy(false);
    setError(failureText(std::current_exception()));
    return;
  }
  whenAnswered(
      this, pending,
      [this] {
        // Disabling Cancel does not stop Escape, so the dialog may have been closed while the save
        // was running. An answer that arrives after that must not change the outcome already
        // reported.
        if (!isVisible()) return;
        // Set before accept, which emits finished and so reads answer_ at once.
        answer_ = true;
        accept();
      },
      [this](std::exception_ptr error) {
        if (!isVisible()) return;
        setBusy(false);
        setError(failureText(error));
      });
}

}  // namespace desktop_workspace
