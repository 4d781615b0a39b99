/*
 * Builds the dialog that shows a user name and a password, and runs it as a coroutine.
 * showCredentialsDialog() creates the dialog, waits through awaitDialog() until it is closed or
 * destroyed, and then has it deleted. Inside it, copyRow() makes a row with its own copy button
 * for each of the two values, and the share button hands both as one text to WhatsAppHelper. The
 * buttons work on copies of the strings taken while the dialog is built, so nothing is read back
 * from the labels.
 */
#include "corvel/core/widgets/credentials_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/utils/platform_services.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/utils/whatsapp_helper.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/icons/icons.h"

namespace corvel {

using desktop_workspace::showTransientNote;
namespace {

using desktop_workspace::namedIcon;

// Decides which clipboard call a row's copy button makes.
enum class Secrecy { plain, secret };

// The object names end in the name given here: "password" gives "credentials-value-password" and
// "credentials-copy-password", so each row needs a name of its own.
QWidget* copyRow(QWidget* dialog, const QString& label, const QString& value, const char* name, Secrecy secrecy) {
  auto* row = new QWidget(dialog);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* caption = desktop_workspace::plainTextLabel(label, row);
  QFont small = caption->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  caption->setFont(small);
  texts->addWidget(caption);
  // The mark makes the line right to left, so the isolated Latin value stands under its caption.
  auto* shown = desktop_workspace::plainTextLabel(QChar(0x200F) + desktop_workspace::isolate(value), row);
  shown->setObjectName(QStringLiteral("credentials-value-") + QString::fromLatin1(name));
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont bold = shown->font();
  bold.setBold(true);
  shown->setFont(bold);
  texts->addWidget(shown);
  layout->addLayout(texts, 1);

  auto* copy = new QToolButton(row);
  copy->setObjectName(QStringLiteral("credentials-copy-") + QString::fromLatin1(name));
  copy->setToolTip(QStringLiteral("نسخ"));
  copy->setIcon(namedIcon(QStringLiteral("copy")));
  // Without its icon the button would be blank, so it then carries the word itself.
  if (copy->icon().isNull()) copy->setText(QStringLiteral("نسخ"));
  // The captured value is the bare one, without the direction mark that the label puts before it.
  // With the dialog as context object, the connection ends when the dialog goes.
  QObject::connect(copy, &QToolButton::clicked, dialog, [dialog, label, value, secrecy] {
    // Looked up at each click, so services replaced by setPlatformServices() after the dialog was
    // built are the ones used.
    PlatformServices& services = platformServices();
    if (secrecy == Secrecy::secret) services.setClipboardSecret(value);
    else services.setClipboardText(value);
    showTransientNote(dialog, QStringLiteral("تم نسخ ") + label, std::chrono::seconds(2));
  });
  layout->addWidget(copy, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace

QString CredentialsDialog::shareText(const QString& userName, const QString& password) {
  return QStringLiteral("بيانات الدخول:\nاسم المستخدم: ") + userName + QStringLiteral("\nكلمة المرور: ") + password;
}

CredentialsDialog::CredentialsDialog(const QString& userName, const QString& password, const QString& title,
                                     QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("credentials-dialog"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(title);
  setFixedWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);

  auto* heading = new QHBoxLayout();
  const QIcon key = namedIcon(QStringLiteral("key"));
  // A missing icon leaves out its label altogether, so the title does not stand beside an empty
  // one.
  if (!key.isNull()) {
    auto* icon = desktop_workspace::plainTextLabel(QString(), this);
    icon->setPixmap(key.pixmap(24, 24));
    heading->addWidget(icon);
  }
  auto* titleLabel = desktop_workspace::plainTextLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("credentials-title"));
  QFont titleFont = titleLabel->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
  titleFont.setBold(true);
  titleLabel->setFont(titleFont);
  heading->addWidget(titleLabel, 1);
  column->addLayout(heading);

  column->addWidget(copyRow(this, QStringLiteral("اسم المستخدم"), userName, "username", Secrecy::plain));
  column->addWidget(copyRow(this, QStringLiteral("كلمة المرور"), password, "password", Secrecy::secret));

  auto* note = desktop_workspace::plainTextLabel(QStringLiteral("تبقى بيانات الدخول متاحة من تبويب «الحساب»."), this);
  note->setObjectName(QStringLiteral("credentials-note"));
  note->setWordWrap(true);
  QFont small = note->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  note->setFont(small);
  column->addWidget(note);

  auto* actions = new QHBoxLayout();
  auto* share = new QPushButton(namedIcon(QStringLiteral("share")), QStringLiteral("مشاركة عبر واتساب"), this);
  share->setObjectName(QStringLiteral("credentials-share-whatsapp"));
  const QString text = shareText(userName, password);
  connect(share, &QPushButton::clicked, this, [this, text] {
    // The slot does not wait for the share, which may still be running when the dialog is
    // destroyed. The QPointer is null by then, where a plain pointer would dangle.
    async::runDetached(WhatsAppHelper::shareText(QPointer<QWidget>(this), text));
  });
  auto* done = new QPushButton(QStringLiteral("تم"), this);
  done->setObjectName(QStringLiteral("credentials-done"));
  // Enter presses this button. Escape closes the dialog too, and both end the wait in
  // showCredentialsDialog(), which ignores the result.
  done->setDefault(true);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(share);
  actions->addStretch();
  actions->addWidget(done);
  column->addLayout(actions);
}

namespace credentials_dialog {

// No owner to outlive: only the dialog, which the pointer follows.
QCoro::Task<void> showCredentialsDialog(QPointer<QWidget> context, QString userName, QString password, QString title) {
  // Without a context the dialog has no parent. With one, the parent may destroy it during the
  // wait, which clears this pointer.
  QPointer<CredentialsDialog> dialog =
      new CredentialsDialog(userName, password, title, context ? desktop_workspace::themedTopOf(context) : nullptr);
  co_await awaitDialog(dialog);
  // Closing only hides the dialog. The deletion is deferred because the coroutine can resume from
  // inside the dialog's own finished signal.
  if (dialog) dialog->deleteLater();
}

}  // namespace credentials_dialog

}  // namespace corvel
