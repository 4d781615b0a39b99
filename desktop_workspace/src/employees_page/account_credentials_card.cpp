/*
 * Builds a card with two faces, a phone form and a view of the user name and password, and swaps
 * the whole content whenever its state changes. created_, editing_, busy_ and current_ hold that
 * state; rebuild() reads them to make fresh widgets, so a change to them shows only after
 * rebuild(). load() and create() set busy_, draw the waiting face, then on the host's answer store
 * the pair, clear busy_ and draw again. Copying and sharing use the pair on show and change none
 * of this state.
 */
#include "desktop_workspace/src/employees_page/account_credentials_card.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <chrono>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;
// How long a message raised through note() is asked to stay.
constexpr auto kCardNote = 4s;

QLabel* cardSmall(const QString& text, const QString& key = {}) {
  auto* l = plainTextLabel(text);
  l->setWordWrap(true);
  l->setProperty("textStyle", QStringLiteral("smallBody"));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(employee_colors::grey).name()));
  if (!key.isEmpty()) l->setObjectName(key);
  return l;
}

// Without a variant the icon is white, for the default button; with one, such as "outlined", it is
// navy.
QPushButton* cardButton(MaterialIcon icon, const QString& text, const QString& key, const char* variant = nullptr) {
  auto* b = new QPushButton(iconOf(icon, variant ? QColor::fromRgba(tokens::navy) : QColor(Qt::white), 18), text);
  b->setObjectName(key);
  b->setCursor(Qt::PointingHandCursor);
  if (variant) b->setProperty("variant", QString::fromLatin1(variant));
  return b;
}

}  // namespace

QString AccountCredentialsCard::shareText(const AccountCredentials& credentials) {
  return QStringLiteral("بيانات الدخول:\nاسم المستخدم: ") + credentials.login + QStringLiteral("\nكلمة المرور: ") +
         credentials.password;
}

AccountCredentialsCard::AccountCredentialsCard(std::optional<AccountActions> actions, QString title, QString name,
                                               QString phone, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      title_(std::move(title)),
      name_(std::move(name)),
      phone_(std::move(phone)),
      metrics_(metrics) {
  setObjectName(QStringLiteral("account-credentials-card"));
  // Without actions this stays false, so the card opens on the form.
  created_ = actions_ && actions_->created;
  // rebuild() makes a new line edit each time, so the typed text lives here and outlasts the
  // widget. phone_ keeps the value the card was given.
  typedPhone_ = phone_;
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // load() calls rebuild() itself, so returning here avoids building the content twice. An account
  // that exists but has no load function goes straight to the view, with no pair to show.
  if (created_ && actions_->load) {
    load(false);
    return;
  }
  rebuild();
}

void AccountCredentialsCard::note(const QString& text) { showTransientNote(this, text, kCardNote); }

// Replaces the content with the view when an account exists and is not being edited, and with the
// form otherwise. The new widgets copy the state as it is now, so callers set every flag before
// calling.
void AccountCredentialsCard::rebuild() {
  // This often runs inside a click handler of a button that belongs to the old content, so the
  // content must outlive the handler: deleteLater() waits for the event loop. Hiding it first
  // keeps the old and new content from showing together until then.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  QWidget* body = created_ && !editing_ ? credentialsView() : form();
  content_ = new Surface(body, std::nullopt, std::nullopt, metrics_);
  layout_->addWidget(content_);
}

// The key does more than name the row: its ending picks the icon ("login" gives the email icon,
// anything else the lock) and "password" marks the value as secret when copied. The parts take it
// as a prefix, so "account-credentials-login" yields "account-credentials-login-value" and
// "account-credentials-login-copy". Without a value the row shows a grey bar and has no copy
// button.
QWidget* AccountCredentialsCard::credentialRow(const QString& label, const QString& key,
                                               const std::optional<QString>& value) {
  auto* line = new QWidget;
  line->setObjectName(key);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(key.endsWith(QLatin1String("login")) ? employee_icons::email : icons::lock,
                             QColor::fromRgba(employee_colors::grey), metrics_.px(20)));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->addWidget(cardSmall(label));
  if (value) {
    auto* shown = plainTextLabel(*value);
    shown->setObjectName(key + QStringLiteral("-value"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Fixed left to right and left aligned, so the characters of a login or password keep their
    // order inside a right-to-left window.
    shown->setLayoutDirection(Qt::LeftToRight);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    texts->addWidget(shown);
  } else {
    auto* placeholder = new QWidget;
    placeholder->setObjectName(key + QStringLiteral("-placeholder"));
    placeholder->setFixedSize(metrics_.px(130), metrics_.px(12));
    placeholder->setAttribute(Qt::WA_StyledBackground);
    placeholder->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                   .arg(rgba(tokensFor(this).divider).name(QColor::HexArgb)));
    texts->addWidget(placeholder);
  }
  row->addLayout(texts, 1);
  if (value) {
    auto* copy = new QToolButton;
    copy->setObjectName(key + QStringLiteral("-copy"));
    copy->setIcon(iconOf(employee_icons::copy, QColor::fromRgba(employee_colors::grey), 18));
    copy->setToolTip(QStringLiteral("نسخ"));
    // The handler keeps its own copy of the value, so it copies exactly what this row shows,
    // whatever current_ holds later.
    const QString text = *value;
    const bool secret = key.endsWith(QLatin1String("password"));
    connect(copy, &QToolButton::clicked, this, [this, text, label, secret] {
      auto* data = new QMimeData;
      data->setText(text);
      // Clipboard managers keep no history of a value marked as a password.
      if (secret) data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
      // The clipboard takes ownership of the mime data, so it is not deleted here. The note that
      // follows names only the label, not the copied value.
      QApplication::clipboard()->setMimeData(data);
      note(QStringLiteral("تم نسخ ") + label);
    });
    row->addWidget(copy);
  }
  return line;
}

// Draws the account as it stands, with or without a pair. While a new password is being fetched
// current_ still holds the former pair, so the rows keep their values and only the note and the
// buttons show the wait.
QWidget* AccountCredentialsCard::credentialsView() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("account-credentials-view"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  column->addWidget(new SectionHeading(title_, QStringLiteral("بيانات الدخول — تظل معروضة هنا دائمًا حتى لا تُنسى"),
                                       new Tag(QStringLiteral("تم الإنشاء"), QColor::fromRgba(0xFF344D70), std::nullopt,
                                               metrics_),
                                       metrics_));
  column->addWidget(credentialRow(QStringLiteral("اسم المستخدم"), QStringLiteral("account-credentials-login"),
                                  current_ ? std::optional<QString>(current_->login) : std::nullopt));
  column->addWidget(credentialRow(QStringLiteral("كلمة المرور"), QStringLiteral("account-credentials-password"),
                                  current_ ? std::optional<QString>(current_->password) : std::nullopt));
  QString text;
  // The order of the tests matters: without actions nothing is ever loaded, so the preview text
  // comes first, and the busy test must precede the missing pair, or a first load would read as
  // "not stored".
  if (!actions_)
    text = QStringLiteral("القيم الفعلية تُنشأ وتُسلَّم من الخادم؛ هذا شكل تصميمي فقط ولم يُنشأ أي حساب حقيقي بعد.");
  else if (busy_)
    text = QStringLiteral("جارٍ تحميل بيانات الدخول...");
  else if (!current_)
    text = QStringLiteral("بيانات الدخول غير محفوظة لهذا الحساب؛ أنشئ كلمة مرور جديدة لعرضها.");
  else
    text = QStringLiteral("بيانات الدخول الحالية — سلّمها لصاحب الحساب.");
  column->addWidget(cardSmall(text, QStringLiteral("account-credentials-note")));

  auto* buttons = new QHBoxLayout;
  // Without a regenerate function the way to change the account is the form: editing_ makes
  // rebuild() choose it although created_ is true, and its cancel button leads back here.
  if (!actions_ || !actions_->regenerate) {
    auto* edit = cardButton(icons::edit, QStringLiteral("تعديل"), QStringLiteral("account-credentials-edit"), "outlined");
    connect(edit, &QPushButton::clicked, this, [this] {
      editing_ = true;
      rebuild();
    });
    buttons->addWidget(edit);
  } else {
    auto* reset = cardButton(employee_icons::lockReset, QStringLiteral("كلمة مرور جديدة"),
                         QStringLiteral("account-credentials-reset"), "outlined");
    // rebuild() runs at the start and the end of a request, so this value set once stays right for
    // the life of the button.
    reset->setEnabled(!busy_);
    connect(reset, &QPushButton::clicked, this, [this] { load(true); });
    buttons->addWidget(reset);
  }
  auto* share = cardButton(employee_icons::share, QStringLiteral("مشاركة عبر واتساب"),
                       QStringLiteral("account-credentials-whatsapp"));
  // With no share function the button stays enabled and only explains itself. Otherwise it needs a
  // pair and no running request.
  if (!actions_ || !actions_->share) {
    connect(share, &QPushButton::clicked, this,
            [this] { note(QStringLiteral("ستتمكن من مشاركة بيانات الدخول عبر واتساب عند الربط بالخادم.")); });
  } else {
    share->setEnabled(current_.has_value() && !busy_);
    connect(share, &QPushButton::clicked, this, [this] {
      // Checked again at the click, because shareText() dereferences the pair.
      if (!current_ || !actions_ || !actions_->share) return;
      QFuture<void> shared = futureOf<void>([this] { return actions_->share(shareText(*current_)); });
      // Success is silent here; only a failure raises a note.
      whenAnswered(this, shared, [] {}, [this](std::exception_ptr error) {
        if (error) note(actionErrorText(error));
      });
    });
  }
  buttons->addWidget(share);
  buttons->addStretch();
  column->addLayout(buttons);
  return box;
}

// Draws the phone entry, used both for a first account and for editing an existing one. Everything
// typed goes to typedPhone_, so the redraws around a request do not lose it.
QWidget* AccountCredentialsCard::form() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("account-credentials-form"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  column->addWidget(new SectionHeading(title_,
                                       name_.isEmpty() ? QStringLiteral("أدخل رقم الموبايل لإنشاء حساب دخول")
                                                       : QStringLiteral("إنشاء حساب دخول لـ ") + name_,
                                       nullptr, metrics_));
  auto* field = new QLineEdit(typedPhone_);
  field->setObjectName(QStringLiteral("account-credentials-phone"));
  field->setPlaceholderText(QStringLiteral("رقم الموبايل"));
  field->setLayoutDirection(Qt::RightToLeft);
  field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  field->addAction(iconOf(icons::phone, QColor::fromRgba(employee_colors::grey), 18), QLineEdit::LeadingPosition);
  column->addWidget(cardSmall(QStringLiteral("رقم الموبايل")));
  column->addWidget(field);
  column->addWidget(cardSmall(actions_ ? QStringLiteral("ينشئ الخادم اسم المستخدم وكلمة المرور تلقائيًا، وتظهر هنا لتسليمها للموكل.")
                                   : QStringLiteral("سينشئ التطبيق بريدًا وكلمة مرور تلقائيًا بمجرد الربط بالخادم، وتقدر تعدّلهما بعد ذلك في أي وقت."),
                          QStringLiteral("account-credentials-form-note")));
  auto* buttons = new QHBoxLayout;
  auto* create = cardButton(employee_icons::personAdd, QStringLiteral("إنشاء حساب المستخدم"),
                        QStringLiteral("account-credentials-create"));
  if (busy_) {
    // The spinner is a child placed by hand over the spot of the removed icon, not part of a
    // layout. Size hints are used because the button has no final size yet: hints of 36 and 18
    // high put it at y = 9.
    create->setIcon(QIcon());
    auto* spin = new Spinner(Qt::white, 18, metrics_, create);
    spin->move(metrics_.px(8), (create->sizeHint().height() - spin->sizeHint().height()) / 2);
  }
  // A number made only of spaces counts as empty. The same rule is repeated on each text change,
  // since this line runs once per rebuild.
  create->setEnabled(!typedPhone_.trimmed().isEmpty() && !busy_);
  connect(field, &QLineEdit::textChanged, create, [this, create](const QString& text) {
    typedPhone_ = text;
    create->setEnabled(!text.trimmed().isEmpty() && !busy_);
  });
  // The local button hides the method of the same name, hence the explicit this.
  connect(create, &QPushButton::clicked, this, [this] { this->create(); });
  buttons->addWidget(create);
  // Cancel is offered only when there is a credentials view to return to; before the first account
  // the form is the only face.
  if (editing_) {
    auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
    cancel->setObjectName(QStringLiteral("account-credentials-cancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, [this] {
      editing_ = false;
      rebuild();
    });
    buttons->addWidget(cancel);
  }
  buttons->addStretch();
  column->addLayout(buttons);
  return box;
}

// Fetches the stored pair, or asks for a new one when regenerate is true; both functions answer
// with an optional pair, so one path serves them. Without the wanted function the card is merely
// redrawn in its present state.
void AccountCredentialsCard::load(bool regenerate) {
  if (!actions_) return;
  const auto& member = regenerate ? actions_->regenerate : actions_->load;
  if (!member) {
    rebuild();
    return;
  }
  // Must be set before rebuild(), which reads it for the loading note and the disabled buttons.
  busy_ = true;
  QFuture<std::optional<AccountCredentials>> answer = futureOf<std::optional<AccountCredentials>>(member);
  rebuild();
  whenAnswered(
      this, answer,
      [this](std::optional<AccountCredentials> pair) {
        // An empty answer leaves current_ alone: after a first load it is still unset, and the
        // view then says that nothing is stored.
        if (pair) current_ = std::move(pair);
        busy_ = false;
        rebuild();
      },
      [this](std::exception_ptr error) {
        // A failure keeps the former pair too, and the redraw enables the buttons for another try.
        busy_ = false;
        rebuild();
        if (error) note(actionErrorText(error));
      });
}

// Asks the host for an account for the typed number. With no create function it only switches to
// the view, leaving current_ untouched, so the rows hold placeholders.
void AccountCredentialsCard::create() {
  if (busy_) return;
  if (!actions_ || !actions_->create) {
    created_ = true;
    editing_ = false;
    rebuild();
    return;
  }
  busy_ = true;
  // Spaces around the number are dropped from what is sent, while the field keeps the text as
  // typed.
  const QString phone = typedPhone_.trimmed();
  QFuture<AccountCredentials> answer = futureOf<AccountCredentials>([this, phone] { return actions_->create(phone); });
  rebuild();
  whenAnswered(
      this, answer,
      [this](AccountCredentials pair) {
        // The pair and all three flags are set before the redraw, which then picks the credentials
        // view.
        current_ = std::move(pair);
        created_ = true;
        editing_ = false;
        busy_ = false;
        rebuild();
        note(QStringLiteral("تم إنشاء حساب المستخدم بنجاح"));
      },
      [this](std::exception_ptr error) {
        // created_ and editing_ are left as they were, so the form comes back with the number
        // still in it.
        busy_ = false;
        rebuild();
        note(QStringLiteral("تعذّر إنشاء الحساب — ") + actionErrorText(error));
      });
}

}  // namespace desktop_workspace
