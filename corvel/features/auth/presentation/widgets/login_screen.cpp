/*
 * Builds the sign-in form and keeps it in step with a LoginCubit. The widgets hold what the user
 * types, while the cubit's LoginState decides what is busy, hidden or listed: each stateChanged
 * runs render, which repaints from the whole state. User actions go the other way, through
 * submitForm, startBrowser and pickRecent, which start cubit tasks detached and leave the outcome
 * to a later render. Tile lists are rebuilt only when a text key of their content changes, and
 * wasSubmitting_ carries the one piece of history render needs, whether the last pass saw a
 * submission running. signInPage ties the cubit's lifetime to the screen.
 */
#include "corvel/features/auth/presentation/widgets/login_screen.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/config/app_config.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/widgets/login_parts.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr int kFormMaxWidth = 420;
// Used twice, as the page layout's margin and in arrange's sum for the column's width. Both must
// use the same value, or the column no longer fits between the margins.
constexpr int kFormMargin = 32;
constexpr int kFieldIcon = 20;

// The single place that picks the token set, so the icons, error mark and spinner coloured by hand
// below follow the same one.
const dw::DesignTokens& loginTokens() { return dw::signedOutTokens(); }

// Starts hidden and empty. submitForm fills and shows it through showText.
QLabel* fieldError(QWidget* parent) {
  auto* label = desktop_workspace::plainTextLabel(QString(), parent);
  label->setProperty("role", QStringLiteral("errorText"));
  label->hide();
  return label;
}

QLabel* styledLabel(const QString& text, const char* style, QWidget* parent) {
  auto* label = desktop_workspace::plainTextLabel(text, parent);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

// Visibility follows whether the optional holds a value, not whether its text is empty: nullopt
// hides the label and gives its room back to the layout, while a present but empty string would
// still show it.
void showText(QLabel* label, const std::optional<QString>& text) {
  label->setText(text.value_or(QString()));
  label->setVisible(text.has_value());
}

// Login names and passwords read left to right inside the right-to-left form. The field's icon
// still stands at the start of the form's line, which is the right edge of such a field.
QLineEdit* leftToRightField(const QString& key, dw::MaterialIcon icon, const dw::Metrics& metrics, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(key);
  field->setLayoutDirection(Qt::LeftToRight);
  field->addAction(dw::iconOf(icon, dw::fieldIconColor(loginTokens(), icon), metrics.px(kFieldIcon)),
                   QLineEdit::TrailingPosition);
  return field;
}

// Side is in logical pixels. At side 20 and ratio 2 the pixmap has 40 by 40 real pixels, yet the
// painter still draws into a 20 by 20 rectangle, because the device pixel ratio is set before the
// painter opens.
QPixmap googleMarkPixmap(int side, qreal ratio) {
  QPixmap pixmap(QSize(side, side) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's content is undefined, so it is cleared before the mark is drawn on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  dw::paintGoogleMark(painter, QRectF(0, 0, side, side));
  return pixmap;
}

// The icon and text sit together in the middle. They are the button's own children rather than
// its icon and text: a styled button in a right-to-left window draws its icon apart from its text.
QPushButton* socialButton(const QString& key, const QString& text, const char* variant, const QPixmap& mark,
                          const dw::Metrics& metrics, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(key);
  // The button's own text stays empty, so assistive tools would have no name to read without this.
  button->setAccessibleName(text);
  button->setProperty("variant", QString::fromLatin1(variant));
  button->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(metrics.buttonInsetH(), metrics.buttonInsetV(), metrics.buttonInsetH(), metrics.buttonInsetV());
  row->setSpacing(metrics.px(10));
  row->addStretch();
  auto* icon = desktop_workspace::plainTextLabel(QString(), button);
  icon->setPixmap(mark);
  auto* label = desktop_workspace::plainTextLabel(text, button);
  label->setObjectName(key + QStringLiteral("-text"));
  for (QLabel* part : {icon, label}) {
    // A click on the mark or the words has to reach the button beneath them, or only the bare area
    // around them would react.
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(part);
  }
  row->addStretch();
  return button;
}

// What a remembered account's tile says under its name, part by part; `identifier` is set to the
// index of the account's identifier (an e-mail or a phone, read left to right), -1 when it shows
// none.
QStringList recentSubtitle(const RecentAccount& account, qsizetype* identifier = nullptr) {
  // Office first when not blank, then how the account signs in, then the one-tap note when it has
  // a password. An account without a provider, with an office and a password, gives three parts
  // and sets `identifier` to 1; without the office the index is 0. Google and Apple accounts leave
  // it at -1.
  QStringList parts;
  const QString office = account.officeName.value_or(QString()).trimmed();
  if (!office.isEmpty()) parts << office;
  if (identifier) *identifier = -1;
  if (account.provider == SocialProvider::google) {
    parts << QStringLiteral("بحساب Google");
  } else if (account.provider == SocialProvider::apple) {
    parts << QStringLiteral("بحساب Apple");
  } else {
    // Taken before the append, so the current size is the index the identifier is about to get.
    if (identifier) *identifier = parts.size();
    parts << account.identifier.value_or(QString());
  }
  if (account.hasPassword) parts << QStringLiteral("دخول بضغطة");
  return parts;
}

// A fingerprint of what the tiles show. renderRecent rebuilds only when it changes, so anything
// newly shown on a tile must be added here or through recentSubtitle, or old tiles stay on screen.
// Control characters separate subtitle parts and accounts, since they are unlikely in names.
QString recentListKey(const QList<RecentAccount>& accounts) {
  QStringList key;
  for (const auto& a : accounts)
    key << a.userId + QLatin1Char('|') + a.name + QLatin1Char('|') + recentSubtitle(a).join(QChar(0x1f));
  return key.join(QChar(0x1e));
}

// The same kind of fingerprint for the account choices. A missing e-mail is written as a control
// character so that it differs from an empty one, because renderChoices enables a tile by whether
// the e-mail is present. A missing office equals an empty one, as both show the same subtitle.
QString choicesListKey(const QList<AccountChoice>& choices) {
  QStringList key;
  for (const auto& c : choices)
    key << c.name + QLatin1Char('|') + c.email.value_or(QStringLiteral("\x01")) + QLatin1Char('|') +
               c.officeName.value_or(QString());
  return key.join(QChar(0x1e));
}

// Tiles being replaced may be the sender of the click that replaced them: hide them and let the
// event loop delete them.
void retireTiles(QVBoxLayout* layout) {
  // takeAt shortens the layout and hands over the item, so index 0 is always the next one and the
  // item itself is deleted here. The widget is not owned by the item and goes separately.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      // The old tile lives until the event loop runs, while its replacement may get the same
      // object name. Clearing it keeps a lookup by name from finding the retired one.
      w->setObjectName(QString());
      w->deleteLater();
    }
    delete item;
  }
}

}  // namespace

// Creates every widget once, in top-to-bottom order, with the changeable blocks hidden; later
// passes only show, hide or refill them. The cubit may be null: the form is still built and laid
// out, but render returns at once and the actions do nothing.
LoginScreen::LoginScreen(LoginCubit* cubit, Completion onSucceeded, QWidget* parent, const dw::Metrics& metrics)
    : QWidget(parent), cubit_(cubit), onSucceeded_(std::move(onSucceeded)), metrics_(metrics) {
  setObjectName(QStringLiteral("login-screen"));
  setLayoutDirection(Qt::RightToLeft);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  brand_ = new BrandPanel(metrics, this);
  formSide_ = new QScrollArea(this);
  formSide_->setObjectName(QStringLiteral("login-form-side"));
  formSide_->setWidgetResizable(true);
  formSide_->setFrameShape(QFrame::NoFrame);
  formSide_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(metrics.px(kFormMargin), metrics.px(kFormMargin), metrics.px(kFormMargin),
                                 metrics.px(kFormMargin));
  // Equal stretches above and below centre the column while there is room to spare. When the form
  // is taller than the window they shrink to nothing and the scroll area takes over.
  pageLayout->addStretch(1);
  column_ = new QWidget(page);
  column_->setObjectName(QStringLiteral("login-form"));
  pageLayout->addWidget(column_, 0, Qt::AlignHCenter);
  pageLayout->addStretch(1);
  formSide_->setWidget(page);
  formSide_->viewport()->setAutoFillBackground(false);

  QWidget* form = column_;
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(metrics.px(12));

  auto* heading = styledLabel(QStringLiteral("مرحباً بعودتك"), "largeTitle", form);
  heading->setObjectName(QStringLiteral("login-heading"));
  layout->addWidget(heading);
  layout->addWidget(styledLabel(QStringLiteral("سجّل الدخول لمتابعة عمل مكتبك"), "muted", form));

  if (AppConfig::isTestServer()) {
    auto* badge = new QFrame(form);
    badge->setObjectName(QStringLiteral("login-test-badge"));
    badge->setProperty("role", QStringLiteral("testBadge"));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(metrics.px(6));
    auto* flask = desktop_workspace::plainTextLabel(QString(), badge);
    flask->setPixmap(dw::iconPixmap(dw::icons::science, dw::rgba(dw::tokens::testBadgeAmber), metrics.px(16),
                                    devicePixelRatioF()));
    row->addWidget(flask);
    row->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("نسخة مرتبطة ببيئة الاختبار"), badge));
    // Layout alignment is mirrored in a right-to-left parent, so AlignLeft puts the badge at the
    // right edge, where the line starts. An alignment also keeps it at its own width rather than
    // the column's.
    layout->addWidget(badge, 0, Qt::AlignLeft);
  }

  recentBlock_ = new QWidget(form);
  recentBlock_->setObjectName(QStringLiteral("login-recent"));
  auto* recentLayout = new QVBoxLayout(recentBlock_);
  recentLayout->setContentsMargins(0, metrics.px(4), 0, 0);
  recentLayout->setSpacing(metrics.px(8));
  recentLayout->addWidget(styledLabel(QStringLiteral("دخلت قبل كده من الجهاز ده"), "fieldLabel", recentBlock_));
  recentTiles_ = new QVBoxLayout;
  recentTiles_->setSpacing(metrics.px(8));
  recentLayout->addLayout(recentTiles_);
  recentLayout->addWidget(orDivider(metrics, recentBlock_));
  recentBlock_->hide();
  layout->addWidget(recentBlock_);

  google_ = socialButton(QStringLiteral("login-google"), QStringLiteral("المتابعة بحساب Google"), "light",
                         googleMarkPixmap(metrics.px(20), devicePixelRatioF()), metrics, form);
  connect(google_, &QPushButton::clicked, this, [this] { startBrowser(SocialProvider::google); });
  layout->addWidget(google_);
  apple_ = socialButton(QStringLiteral("login-apple"), QStringLiteral("المتابعة بحساب Apple"), "dark",
                        dw::iconPixmap(dw::icons::apple, dw::rgba(dw::tokens::white), metrics.px(20), devicePixelRatioF()),
                        metrics, form);
  connect(apple_, &QPushButton::clicked, this, [this] { startBrowser(SocialProvider::apple); });
  layout->addWidget(apple_);

  browserWait_ = new QFrame(form);
  browserWait_->setObjectName(QStringLiteral("login-browser-wait"));
  browserWait_->setProperty("role", QStringLiteral("browserWait"));
  auto* waitRow = new QHBoxLayout(browserWait_);
  waitRow->setContentsMargins(0, 0, 0, 0);
  waitRow->setSpacing(metrics.px(10));
  waitRow->addWidget(new dw::Spinner(dw::rgba(dw::tokens::gold), 16, metrics, browserWait_));
  auto* waitText = desktop_workspace::plainTextLabel(QStringLiteral("اختار حسابك في المتصفح اللي اتفتح…"), browserWait_);
  waitText->setWordWrap(true);
  waitRow->addWidget(waitText, 1);
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), browserWait_);
  cancel->setObjectName(QStringLiteral("login-browser-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (cubit_) cubit_->cancelBrowser();
  });
  waitRow->addWidget(cancel);
  browserWait_->hide();
  layout->addWidget(browserWait_);

  layout->addWidget(orDivider(metrics, form));

  layout->addWidget(styledLabel(QStringLiteral("البريد الإلكتروني أو رقم الهاتف"), "fieldLabel", form));
  identifier_ = leftToRightField(QStringLiteral("login-identifier"), dw::icons::alternateEmail, metrics, form);
  layout->addWidget(identifier_);
  identifierError_ = fieldError(form);
  layout->addWidget(identifierError_);

  layout->addWidget(styledLabel(QStringLiteral("كلمة المرور"), "fieldLabel", form));
  password_ = leftToRightField(QStringLiteral("login-password"), dw::icons::lock, metrics, form);
  password_->setEchoMode(QLineEdit::Password);
  password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                 Qt::ImhNoAutoUppercase);
  const QColor eyeColor = dw::rgba(loginTokens().smallText);
  // The field runs left to right, so the leading position is its left edge, opposite the lock
  // icon.
  passwordToggle_ = password_->addAction(dw::iconOf(dw::icons::visibility, eyeColor, metrics.px(kFieldIcon)),
                                         QLineEdit::LeadingPosition);
  passwordToggle_->setObjectName(QStringLiteral("login-password-toggle"));
  passwordToggle_->setToolTip(QStringLiteral("إظهار"));
  connect(passwordToggle_, &QAction::triggered, this, [this, eyeColor] {
    // This is the state after the click, not before: a field showing plain text gives true and
    // goes back to Password. The icon and tooltip then describe the next click, so a hidden
    // password gets the open eye and the "show" tip.
    const bool obscured = password_->echoMode() != QLineEdit::Password;
    password_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    passwordToggle_->setIcon(dw::iconOf(obscured ? dw::icons::visibility : dw::icons::visibilityOff, eyeColor,
                                        metrics_.px(kFieldIcon)));
    passwordToggle_->setToolTip(obscured ? QStringLiteral("إظهار") : QStringLiteral("إخفاء"));
  });
  layout->addWidget(password_);
  passwordError_ = fieldError(form);
  layout->addWidget(passwordError_);
  // Enter walks through the form: from the identifier to the password, and from there to
  // submitForm. While busy both fields are disabled, so Enter can't send a second submission.
  connect(identifier_, &QLineEdit::returnPressed, password_, qOverload<>(&QWidget::setFocus));
  connect(password_, &QLineEdit::returnPressed, this, [this] { submitForm(); });

  // The checkbox's own text is part of it: a click on the words flips the choice as the box does.
  remember_ = new QCheckBox(QStringLiteral("تذكّر الدخول على هذا الجهاز"), form);
  remember_->setObjectName(QStringLiteral("login-remember"));
  remember_->setChecked(true);
  remember_->setCursor(Qt::PointingHandCursor);
  layout->addWidget(remember_);

  errorBox_ = new QFrame(form);
  errorBox_->setObjectName(QStringLiteral("login-error"));
  errorBox_->setProperty("role", QStringLiteral("errorBox"));
  auto* boxLayout = new QHBoxLayout(errorBox_);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  boxLayout->setSpacing(metrics.px(8));
  auto* errorIcon = desktop_workspace::plainTextLabel(QString(), errorBox_);
  errorIcon->setPixmap(
      dw::iconPixmap(dw::icons::errorOutline, dw::rgba(loginTokens().error), metrics.px(18), devicePixelRatioF()));
  boxLayout->addWidget(errorIcon, 0, Qt::AlignTop);
  errorText_ = desktop_workspace::plainTextLabel(QString(), errorBox_);
  errorText_->setWordWrap(true);
  boxLayout->addWidget(errorText_, 1);
  errorBox_->hide();
  layout->addWidget(errorBox_);

  choicesBlock_ = new QWidget(form);
  choicesBlock_->setObjectName(QStringLiteral("login-choices"));
  auto* choicesLayout = new QVBoxLayout(choicesBlock_);
  choicesLayout->setContentsMargins(0, 0, 0, 0);
  choicesLayout->setSpacing(metrics.px(8));
  choicesLayout->addWidget(
      styledLabel(QStringLiteral("هذا البريد مرتبط بأكثر من حساب، اختر الحساب:"), "fieldLabel", choicesBlock_));
  choiceTiles_ = new QVBoxLayout;
  choiceTiles_->setSpacing(metrics.px(8));
  choicesLayout->addLayout(choiceTiles_);
  choicesBlock_->hide();
  layout->addWidget(choicesBlock_);

  submit_ = new QPushButton(QStringLiteral("تسجيل الدخول"), form);
  submit_->setObjectName(QStringLiteral("login-submit"));
  submit_->setCursor(Qt::PointingHandCursor);
  connect(submit_, &QPushButton::clicked, this, [this] { submitForm(); });
  // The spinner lies inside the button, in its middle. render blanks the button's text while it is
  // visible, so the two never overlap.
  auto* submitLayout = new QHBoxLayout(submit_);
  submitLayout->setContentsMargins(0, 0, 0, 0);
  submitSpinner_ = new dw::Spinner(dw::rgba(loginTokens().onPrimary), 18, metrics, submit_);
  submitLayout->addWidget(submitSpinner_, 0, Qt::AlignCenter);
  submitSpinner_->hide();
  layout->addWidget(submit_);

  auto* footer = styledLabel(QStringLiteral("باستخدامك البرنامج فأنت توافق على سياسة الخصوصية."), "smallBody", form);
  footer->setAlignment(Qt::AlignCenter);
  layout->addSpacing(metrics.px(4));
  layout->addWidget(footer);

  // Connected only after all widgets exist, because render touches nearly all of them, and before
  // loadRecent starts, so a change it makes is not missed. The explicit render below covers the
  // state the cubit already has.
  if (cubit_) {
    connect(cubit_, &StateHolder::stateChanged, this, &LoginScreen::render);
    async::runDetached(cubit_->loadRecent());
  }
  render();
  arrange();
}

QWidget* LoginScreen::brandPanel() const { return brand_; }

void LoginScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Places the brand panel and form side by hand, as no layout manages these two; hence the calls
// from the constructor and from each resize. For a wide screen of 1050 the brand gets 11/21, which
// is 550, and the form 500. visualRect mirrors both, so the brand starts at x 500 and the form at
// x 0. A narrow screen hides the brand and gives the form the full width.
void LoginScreen::arrange() {
  const int w = width();
  const bool wide = metrics_.designWidth(w) >= kSplitWidth;
  // The brand panel comes first, which is the right edge of a right-to-left screen.
  const int brandWidth = wide ? qRound(w * 11.0 / 21.0) : 0;
  brand_->setVisible(wide);
  if (wide) brand_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, brandWidth, height())));
  formSide_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(brandWidth, 0, w - brandWidth, height())));
  // The scroll bar's width is set aside even when it isn't showing, so the column keeps its width
  // when the bar appears. With 500 for the form, margins of 32 and a bar of 16, the room is 420.
  // The column never goes beyond the form's maximum or below the 200 floor.
  const int room = w - brandWidth - 2 * metrics_.px(kFormMargin) - formSide_->verticalScrollBar()->sizeHint().width();
  column_->setFixedWidth(qMax(metrics_.px(200), qMin(metrics_.px(kFormMaxWidth), room)));
}

// Applies the whole state on each call, so it can run at any time and any number of times. Only
// the last part depends on the previous call, through wasSubmitting_.
void LoginScreen::render() {
  if (!cubit_) return;
  const LoginState& state = cubit_->state();
  const auto* submitting = state.as<LoginSubmitting>();
  const auto* succeeded = state.as<LoginSucceeded>();
  const auto* idle = state.as<LoginIdle>();
  // Waiting for the browser is not busy: the form stays usable, so the user can choose another way
  // in while the wait row offers its cancel button. Success does count as busy, which keeps a
  // second submission from starting while the completion callback takes over.
  const bool busy = (submitting && !submitting->browser) || succeeded;

  for (QWidget* w : std::initializer_list<QWidget*>{google_, apple_, identifier_, password_, remember_})
    w->setEnabled(!busy);
  browserWait_->setVisible(state.browserWait());

  submit_->setEnabled(!busy);
  submit_->setProperty("busy", busy);
  submit_->setText(busy ? QString() : QStringLiteral("تسجيل الدخول"));
  submitSpinner_->setVisible(busy);
  // Style sheet rules that select on a property are matched when a widget is polished, so the new
  // "busy" value shows only after this repolish.
  submit_->style()->unpolish(submit_);
  submit_->style()->polish(submit_);

  const std::optional<QString> message = idle ? idle->message : std::nullopt;
  errorText_->setText(message.value_or(QString()));
  errorBox_->setVisible(message.has_value());

  renderRecent(state, busy);
  renderChoices(state, busy);

  // Only the end of a submission touches the fields.
  const bool ended = wasSubmitting_ && !submitting;
  // Updated before the callback below runs, so a render set off by that callback doesn't see the
  // same submission end again.
  wasSubmitting_ = submitting != nullptr;
  if (ended) {
    if (succeeded) {
      password_->clear();
      if (onSucceeded_) onSucceeded_(*succeeded);
    } else if (message) {
      password_->clear();
    }
  }
}

void LoginScreen::renderRecent(const LoginState& state, bool busy) {
  const QString key = recentListKey(state.recent);
  // Rebuilding on every state change would replace tiles under the pointer for no visible
  // difference.
  if (key != recentKey_) {
    recentKey_ = key;
    retireTiles(recentTiles_);
    for (const RecentAccount& account : state.recent) {
      auto* remove = new QToolButton;
      remove->setObjectName(QStringLiteral("recent-remove-") + account.userId);
      remove->setToolTip(QStringLiteral("إزالة من القائمة"));
      remove->setIcon(dw::iconOf(dw::icons::close, dw::rgba(loginTokens().smallText), metrics_.px(18)));
      remove->setIconSize(QSize(metrics_.px(18), metrics_.px(18)));
      remove->setCursor(Qt::PointingHandCursor);
      qsizetype identifier = -1;
      const QStringList subtitle = recentSubtitle(account, &identifier);
      auto* tile = new AccountTile(account.name.trimmed(), subtitle, identifier, remove, metrics_, recentBlock_);
      tile->setObjectName(QStringLiteral("recent-") + account.userId);
      // Copied because the loop's account refers into the cubit's state, which may have changed by
      // the time of the click. The tile's handler below holds a whole copy for the same reason.
      const QString userId = account.userId;
      connect(remove, &QToolButton::clicked, this, [this, userId] {
        if (cubit_) async::runDetached(cubit_->forgetRecent(userId));
      });
      connect(tile, &QAbstractButton::clicked, this, [this, account] { pickRecent(account); });
      recentTiles_->addWidget(tile);
    }
  }
  // Runs on every pass, outside the key check, because busy changes without the list changing.
  for (int i = 0; i < recentTiles_->count(); ++i)
    if (QWidget* tile = recentTiles_->itemAt(i)->widget()) tile->setEnabled(!busy);
  // Remembered accounts step aside while the user has to choose between accounts of one e-mail.
  recentBlock_->setVisible(!state.recent.isEmpty() && state.accountChoices.isEmpty());
}

// Works as renderRecent does, with its own key and layout. Tiles are named by position, from
// login-choice-0.
void LoginScreen::renderChoices(const LoginState& state, bool busy) {
  const QString key = choicesListKey(state.accountChoices);
  if (key != choicesKey_) {
    choicesKey_ = key;
    retireTiles(choiceTiles_);
    int index = 0;
    for (const AccountChoice& choice : state.accountChoices) {
      auto* chevron = desktop_workspace::plainTextLabel();
      chevron->setPixmap(dw::iconPixmap(dw::icons::chevronLeft, dw::rgba(loginTokens().smallText), metrics_.px(20),
                                        devicePixelRatioF()));
      auto* tile = new AccountTile(choice.name, choice.officeName.value_or(QString()), chevron, metrics_, choicesBlock_);
      tile->setObjectName(QStringLiteral("login-choice-") + QString::number(index++));
      // Kept on the tile because the enabling loop below also runs on passes that build nothing. A
      // choice without an e-mail stays visible but can't be clicked, as there would be nothing to
      // submit.
      tile->setProperty("hasEmail", choice.email.has_value());
      const std::optional<QString> email = choice.email;
      connect(tile, &QAbstractButton::clicked, this, [this, email] {
        if (email) submitForm(email);
      });
      choiceTiles_->addWidget(tile);
    }
  }
  for (int i = 0; i < choiceTiles_->count(); ++i)
    if (QWidget* tile = choiceTiles_->itemAt(i)->widget()) tile->setEnabled(!busy && tile->property("hasEmail").toBool());
  choicesBlock_->setVisible(!state.accountChoices.isEmpty());
}

// Shared by the button, the Enter key and the choice tiles. Both fields are checked before
// returning, so two problems show together, and showText clears the error of a field that is now
// filled. An identifier of spaces alone counts as empty, but spaces are valid in a password.
void LoginScreen::submitForm(const std::optional<QString>& chosenEmail) {
  if (!cubit_) return;
  const std::optional<QString> identifierProblem =
      identifier_->text().trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("أدخل البريد أو الهاتف"))
                                              : std::nullopt;
  const std::optional<QString> passwordProblem =
      password_->text().isEmpty() ? std::optional<QString>(QStringLiteral("أدخل كلمة المرور")) : std::nullopt;
  showText(identifierError_, identifierProblem);
  showText(passwordError_, passwordProblem);
  if (identifierProblem || passwordProblem) return;
  // A tile's e-mail replaces the typed identifier, while the password comes from its field in both
  // cases. Text with spaces around it is passed on as typed.
  async::runDetached(
      cubit_->submit(chosenEmail.value_or(identifier_->text()), password_->text(), remember_->isChecked()));
}

void LoginScreen::startBrowser(SocialProvider provider) {
  if (cubit_) async::runDetached(cubit_->signInWith(provider, remember_->isChecked()));
}

// An account with a provider goes through the browser again and takes the checkbox's choice along.
// Others try the remembered sign-in first and fall back to the form.
void LoginScreen::pickRecent(const RecentAccount& account) {
  if (!cubit_) return;
  if (account.provider) {
    startBrowser(*account.provider);
    return;
  }
  async::runDetached(pickRemembered(this, cubit_, account));
}

// Static and given copies, because a coroutine outlives the call that started it: the account
// passed in belongs to a tile's click handler, and that tile may be retired while this waits.
QCoro::Task<void> LoginScreen::pickRemembered(LoginScreen* screen, QPointer<LoginCubit> cubit,
                                              RecentAccount account) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(screen);
  const bool handled = co_await cubit->loginRemembered(account);
  // The guard is tested after the wait and before the screen is touched, since the screen may be
  // gone by then. A result of false means the remembered sign-in did not take care of the account,
  // so the user types the password.
  if (!handled && owner) screen->fillFromRecent(account);
}

// Only the password is left to enter, so any old text there is dropped and the cursor placed in
// it. An account without an identifier empties that field too.
void LoginScreen::fillFromRecent(const RecentAccount& account) {
  identifier_->setText(account.identifier.value_or(QString()));
  password_->clear();
  password_->setFocus(Qt::OtherFocusReason);
}

// Ownership moves from the unique_ptr to the screen through setParent, so the cubit is deleted
// with it. The screen is returned without a parent, and the caller has to place or delete it. The
// completion holds a QPointer, so a success arriving after the AuthCubit has gone is dropped.
QWidget* signInPage(const AuthSignedOut&, std::unique_ptr<LoginCubit> cubit, QPointer<AuthCubit> auth) {
  LoginCubit* held = cubit.release();
  auto* screen = new LoginScreen(held, [auth](const LoginSucceeded& done) {
    if (auth) auth->signedIn(done.user);
  });
  held->setParent(screen);
  // A browser wait ends with its screen: its listener would otherwise hold a port until it times out.
  QObject::connect(screen, &QObject::destroyed, held, [held] {
    held->cancelBrowser();
    held->close();
  });
  return screen;
}

}  // namespace corvel
