/*
 * Puts a modal phone-number dialog over a child page when the requirement check answers yes. The
 * gate's first show event starts that check; the dialog then loops through validating, saving and
 * showing a refusal until a save succeeds or the user signs out. Both requests run as detached
 * coroutines that take a guard on their widget before waiting and ask it again before touching
 * anything. The coroutines hold the use cases by shared pointer, so a running request does not
 * depend on the widget to keep them alive.
 */
#include "corvel/features/auth/presentation/widgets/phone_required_gate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/input_validator.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/auth/domain/phone_requirement_use_cases.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QString kTitle = QStringLiteral("رقم الهاتف مطلوب");
const QString kExplanation =
    QStringLiteral("سجّل رقم هاتفك لإكمال استخدام البرنامج — نتواصل معك عليه، وتستطيع الدخول به أيضاً.");

// The save button's icon while the request runs: a turning arc in the button's text colour.
QIcon spinnerIcon(const QColor& color, int side, int angle) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The stroke scales with the icon but stays at least 2 wide: a side of 18 gives 2.25, a side of
  // 12 gives 2.
  const qreal width = qMax(2.0, side / 8.0);
  painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated angle makes
  // the arc turn clockwise as it grows: 30 starts at -480. The span of 270 * 16 is three quarters
  // of a circle. The inset keeps the round-capped stroke inside the pixmap.
  painter.drawArc(QRectF(pixmap.rect()).adjusted(width, width, -width, -width), -angle * 16, 270 * 16);
  return QIcon(pixmap);
}

// `done` and `open` touch the dialog and the gate: only while they live and their session is open.
QCoro::Task<void> runSave(PhoneRequiredDialog* dialog, std::shared_ptr<PhoneRequirementUseCases> useCases,
                          QString typed, std::function<void(const ApiResult<void>&)> done) {
  // Taken before the first suspension, while the pointer is still good. Once the request has
  // answered, `dialog` itself may dangle, so only the guard is asked.
  const OwnerGuard owner(dialog);
  const ApiResult<void> result = co_await useCases->save(std::move(typed));
  if (owner) done(result);
}

QCoro::Task<void> runCheck(PhoneRequiredGate* gate, std::shared_ptr<PhoneRequirementUseCases> useCases,
                           SessionUser user, std::function<QDialog*()> open) {
  const OwnerGuard owner(gate);
  const ApiResult<bool> answer = co_await useCases->isRequired(std::move(user));
  // A failed check is treated like "not required": the user works on without a dialog, and this
  // gate does not ask again because checked_ stays set.
  if (!owner || answer.isFailure() || !answer.data()) co_return;
  QDialog* dialog = open();
  co_await awaitDialog(dialog);
}

}  // namespace

PhoneRequiredDialog::PhoneRequiredDialog(std::shared_ptr<PhoneRequirementUseCases> useCases,
                                         std::function<void()> signOut, QWidget* parent, const dw::Metrics& metrics)
    : QDialog(parent), useCases_(std::move(useCases)), signOutAction_(std::move(signOut)), metrics_(metrics) {
  setObjectName(QStringLiteral("phone-required-dialog"));
  setModal(true);
  setWindowTitle(kTitle);
  // No close button: the only ways out are the two actions.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setLayoutDirection(Qt::RightToLeft);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(metrics.px(24), metrics.px(24), metrics.px(24), metrics.px(20));
  layout->setSpacing(metrics.px(14));

  auto* glyph = new dw::Glyph(dw::icons::phone, dw::rgba(dw::lightTokens().secondary), 44, metrics, this);
  layout->addWidget(glyph, 0, Qt::AlignHCenter);

  auto* title = desktop_workspace::plainTextLabel(kTitle, this);
  title->setObjectName(QStringLiteral("phone-required-title"));
  title->setAlignment(Qt::AlignCenter);
  title->setProperty("textStyle", QStringLiteral("mediumTitle"));
  layout->addWidget(title);

  auto* content = new QWidget(this);
  content->setFixedWidth(metrics.px(380));
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(metrics.px(12));

  auto* explanation = desktop_workspace::plainTextLabel(kExplanation, content);
  explanation->setWordWrap(true);
  explanation->setAlignment(Qt::AlignCenter);
  contentLayout->addWidget(explanation);

  field_ = new dw::HintedLineEdit(content);
  field_->setObjectName(QStringLiteral("phone-required-field"));
  field_->setHint(QStringLiteral("01xxxxxxxxx"), metrics.hint());
  // A number reads left to right inside the right-to-left dialog; no marks are inserted, so what
  // is copied out is the number itself.
  field_->setLayoutDirection(Qt::LeftToRight);
  field_->setAlignment(Qt::AlignCenter);
  // This only advises input methods which keyboard to offer. It does not filter the text, so
  // save() still has to validate it.
  field_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  field_->addAction(dw::iconOf(dw::icons::phone, dw::rgba(dw::lightTokens().smallText), metrics.px(20)),
                    QLineEdit::LeadingPosition);
  connect(field_, &QLineEdit::returnPressed, this, &PhoneRequiredDialog::save);
  contentLayout->addWidget(field_);

  error_ = desktop_workspace::plainTextLabel(QString(), content);
  error_->setObjectName(QStringLiteral("phone-required-error"));
  error_->setProperty("role", QStringLiteral("errorText"));
  error_->setWordWrap(true);
  error_->setAlignment(Qt::AlignCenter);
  // Room for two lines plus 2 pixels, so a long server message cannot stretch the dialog: a line
  // spacing of 17 gives 36.
  error_->setMaximumHeight(QFontMetrics(error_->font()).lineSpacing() * 2 + 2);
  error_->hide();
  contentLayout->addWidget(error_);
  layout->addWidget(content, 0, Qt::AlignHCenter);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(metrics.px(10));
  signOut_ = new QPushButton(QStringLiteral("تسجيل الخروج"), this);
  signOut_->setObjectName(QStringLiteral("phone-required-logout"));
  signOut_->setProperty("variant", QStringLiteral("text"));
  // Push buttons in a dialog are auto-default, so the Enter that fires returnPressed in the field
  // could also press one of them, sign-out included. With this off on both buttons, Enter in the
  // field leads to save() alone.
  signOut_->setAutoDefault(false);
  save_ = new QPushButton(QStringLiteral("حفظ"), this);
  save_->setObjectName(QStringLiteral("phone-required-save"));
  save_->setProperty("variant", QStringLiteral("filled"));
  save_->setAutoDefault(false);
  save_->setIcon(dw::iconOf(dw::icons::check, dw::rgba(dw::lightTokens().onPrimary), metrics.px(18)));
  connect(save_, &QPushButton::clicked, this, &PhoneRequiredDialog::save);
  connect(signOut_, &QPushButton::clicked, this, &PhoneRequiredDialog::signOut);
  actions->addStretch(1);
  actions->addWidget(signOut_);
  actions->addWidget(save_);
  layout->addLayout(actions);

  field_->setFocus();
}

QLineEdit* PhoneRequiredDialog::field() const { return field_; }

void PhoneRequiredDialog::keyPressEvent(QKeyEvent* event) {
  // Escape would reject; the dialog stays until a number is saved or the user signs out.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// An empty text clears the label and hides it, so the same call shows a refusal and withdraws it.
void PhoneRequiredDialog::showError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// Locks the field and both buttons together, so that during a request the number cannot change and
// sign-out cannot close the dialog. Passing false undoes all of it for another attempt.
void PhoneRequiredDialog::setSaving(bool saving) {
  saving_ = saving;
  field_->setEnabled(!saving);
  save_->setEnabled(!saving);
  signOut_->setEnabled(!saving);
  // The timer is looked up by object name instead of being kept in a field. The first save creates
  // it, and later attempts reuse it, so the timeout is connected once.
  auto* timer = findChild<QTimer*>(QStringLiteral("phone-required-spinner"));
  if (saving) {
    if (!timer) {
      timer = new QTimer(this);
      timer->setObjectName(QStringLiteral("phone-required-spinner"));
      timer->setInterval(50);
      // Each tick turns the arc by 30 degrees, so a full turn takes 12 ticks of 50 ms, or 600 ms.
      // The angle lives in the connection's lambda and carries over to the next attempt.
      connect(timer, &QTimer::timeout, this, [this, angle = 0]() mutable {
        angle = (angle + 30) % 360;
        save_->setIcon(spinnerIcon(dw::rgba(dw::lightTokens().onPrimary), metrics_.px(18), angle));
      });
    }
    // Draws the first frame now; the timer's own first frame comes 50 ms later.
    save_->setIcon(spinnerIcon(dw::rgba(dw::lightTokens().onPrimary), metrics_.px(18), 0));
    timer->start();
  } else {
    // Stopped before the icon is restored, since a further tick would paint the arc over the check
    // mark.
    if (timer) timer->stop();
    save_->setIcon(dw::iconOf(dw::icons::check, dw::rgba(dw::lightTokens().onPrimary), metrics_.px(18)));
  }
}

void PhoneRequiredDialog::save() {
  // Enter and the save button both lead here; a second call during a request must not send the
  // number twice.
  if (saving_) return;
  showError(QString());
  if (const std::optional<QString> refusal = InputValidator::validatePhoneNumber(field_->text())) {
    showError(*refusal);
    return;
  }
  // Locked only after validation passes, so a refused number leaves the field open for correction.
  setSaving(true);
  QPointer<PhoneRequiredDialog> self(this);
  async::runDetached(runSave(this, useCases_, field_->text(), [self](const ApiResult<void>& result) {
    if (!self) return;
    if (result.isSuccess()) {
      // Nothing is unlocked on success because the dialog is closing. accept() still works
      // although reject() is overridden to do nothing.
      self->accept();
      return;
    }
    self->setSaving(false);
    const FailureRef& failure = result.failure();
    // The mapped user message comes first, then the failure's own text. With neither, the empty
    // string keeps the error label hidden.
    self->showError(userMessageFor(failure).value_or(failure ? failure->message() : QString()));
  }));
}

void PhoneRequiredDialog::signOut() {
  // The dialog goes first, so the sign-out finds no modal window in its way.
  std::function<void()> action = signOutAction_;
  // done() is used because the overridden reject() would not close anything. The action was copied
  // beforehand: the gate makes the dialog delete itself on close, so the member may be gone while
  // the sign-out runs.
  done(QDialog::Rejected);
  if (action) action();
}

PhoneRequiredGate::PhoneRequiredGate(SessionUser user, std::function<void()> signOut, QWidget* child,
                                     std::shared_ptr<PhoneRequirementUseCases> useCases, QWidget* parent,
                                     const dw::Metrics& metrics)
    : QWidget(parent),
      user_(std::move(user)),
      signOut_(std::move(signOut)),
      child_(child),
      useCases_(std::move(useCases)),
      metrics_(metrics) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Adding the child to the layout reparents it, so the gate owns it from here on. A null child
  // just leaves the gate empty.
  if (child_) layout->addWidget(child_);
}

void PhoneRequiredGate::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (checked_) return;
  // Set before the check starts, so hiding and showing the page again neither repeats the question
  // nor opens a second dialog.
  checked_ = true;
  check();
}

void PhoneRequiredGate::check() {
  QPointer<PhoneRequiredGate> self(this);
  // runCheck calls this opener only after its guard has confirmed the gate, and the unchecked uses
  // of self rely on that.
  async::runDetached(runCheck(this, useCases_, user_, [self]() -> QDialog* {
    auto* dialog = new PhoneRequiredDialog(self->useCases_, self->signOut_, self, self->metrics_);
    // The dialog frees itself once closed; dialog_ is a QPointer, so dialog() then returns null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    self->dialog_ = dialog;
    // open() returns at once, unlike exec(), so the coroutine gets the pointer and waits for the
    // close without a nested event loop.
    dialog->open();
    return dialog;
  }));
}

}  // namespace corvel
