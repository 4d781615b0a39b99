/*
 * Drives one payment window from the state of a PaymentCubit: when the cubit reports a change, the
 * window throws away its content and action row and builds them anew for the state now held.
 * Button presses go back to the cubit as detached coroutines, whose next state brings the next
 * redraw. What the user enters for a manual transfer lives in the dialog and not in the widgets,
 * so it survives the redraws. The first outcome recorded closes the window, and showPaymentDialog
 * hands it to the awaiting caller.
 */
#include "corvel/features/delegation_note/presentation/pages/payment_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/delegation_note/presentation/cubit/payment_cubit.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_page.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;
using async::runDetached;

namespace {
constexpr dw::MaterialIcon kReceipt{0xe8b0};
const QColor kPayNavy = QColor::fromRgb(0x34, 0x4D, 0x70);
}  // namespace

// Uses the registry only here, to create the cubit. The state signal is connected and the first
// drawing made before load() starts, so a state that load() sets early is not missed and the
// window has content from the start.
PaymentDialog::PaymentDialog(qint64 requestId, di::Registry& registry, const dw::Metrics& metrics, QWidget* parent)
    : QDialog(parent),
      requestId_(requestId),
      metrics_(metrics),
      holder_(registry.create<PaymentCubit>()),
      senderPhone_(new dw::TextController({}, this)),
      transactionRef_(new dw::TextController({}, this)) {
  setObjectName(QStringLiteral("payment-dialog"));
  setWindowTitle(QStringLiteral("دفع الطلب"));
  setLayoutDirection(Qt::RightToLeft);
  // A window of its own: it paints its ground instead of showing what lies under it.
  setAutoFillBackground(true);
  // The selector uses this dialog's object name, so the white ground does not spread to child
  // widgets; a change of the name must be made in both places.
  setStyleSheet(QStringLiteral("QDialog#payment-dialog{background:#FFFFFF;}"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(metrics_.px(22), metrics_.px(18), metrics_.px(22), metrics_.px(16));
  column_->setSpacing(metrics_.px(14));
  auto* title = desktop_workspace::plainTextLabel(QStringLiteral("دفع الطلب"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(qRound(metrics_.fontPx(18)));
  titleFont.setWeight(QFont::Bold);
  title->setFont(titleFont);
  column_->addWidget(title);
  // A late answer after the dialog was left changes nothing.
  connect(this, &QDialog::finished, this, [this] { holder_->close(); });
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { render(); });
  render();
  runDetached(holder_->load(requestId_));
}

// Covers a dialog deleted without finished being emitted, for example along with its parent. After
// a normal finish this is the second close() on the same cubit.
PaymentDialog::~PaymentDialog() { holder_->close(); }

QString PaymentDialog::pendingText(const std::optional<QString>& status) {
  if (!status) return QStringLiteral("الدفع لم يكتمل بعد. أعد التأكيد بعد قليل.");
  return QStringLiteral("الدفع لم يكتمل بعد (") + *status + QStringLiteral("). أعد التأكيد بعد قليل.");
}

QWidget* PaymentDialog::amountLine(double amount) {
  auto* line = desktop_workspace::plainTextLabel(QStringLiteral("المبلغ: ") + wholeAmount(amount) + QStringLiteral(" ج.م"));
  line->setObjectName(QStringLiteral("payment-amount"));
  QFont font = line->font();
  font.setPixelSize(qRound(metrics_.fontPx(17)));
  font.setWeight(QFont::ExtraBold);
  line->setFont(font);
  return line;
}

// Made afresh for each drawing, with the chosen method, the typed texts and the receipt count read
// back from the dialog's members. The widget is returned without a parent and gets one when
// render() adds it to the content layout.
QWidget* PaymentDialog::manualSection(const QStringList& methods) {
  auto* section = new QWidget;
  section->setObjectName(QStringLiteral("payment-manual"));
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(8));
  column->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("طريقة التحويل")));
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("payment-method"));
  for (const QString& key : methods) box->addItem(manualPaymentMethodLabel(key), key);
  // Index -1 leaves the box with nothing selected until a method is chosen. The signal connected
  // below comes only from the user's own choice, so setting the index here starts no redraw.
  box->setCurrentIndex(method_ ? box->findData(*method_) : -1);
  QPointer<PaymentDialog> self(this);
  connect(box, &QComboBox::activated, this, [self, box](int index) {
    if (!self || index < 0) return;
    self->method_ = box->itemData(index).toString();
    self->render();
  });
  column->addWidget(box);
  for (const auto& [controller, label, key] :
       {std::tuple{senderPhone_, QStringLiteral("رقم المُحوِّل (اختياري)"), QStringLiteral("payment-sender-phone")},
        std::tuple{transactionRef_, QStringLiteral("رقم العملية (اختياري)"), QStringLiteral("payment-transaction-ref")}}) {
    auto* edit = new QLineEdit;
    edit->setObjectName(key);
    edit->setPlaceholderText(label);
    dw::bindText(edit, controller);
    column->addWidget(edit);
  }
  auto* receipt = new QPushButton(dw::iconOf(kReceipt, kPayNavy, metrics_.px(18)),
                                  receipts_.isEmpty() ? QStringLiteral("صورة الإيصال (مطلوب)")
                                                      : QString::number(receipts_.size()) + QStringLiteral(" صورة"));
  receipt->setObjectName(QStringLiteral("payment-receipt"));
  connect(receipt, &QPushButton::clicked, this, [self] {
    if (self) runDetached(self->addReceipts());
  });
  auto* row = new QHBoxLayout;
  row->addWidget(receipt);
  row->addStretch(1);
  column->addLayout(row);
  return section;
}

// Works on the row that render() has just made, so actions_ and actionRow_ must be set before the
// call. Buttons stand in call order, and a primary one becomes the dialog's default button.
void PaymentDialog::addAction(const QString& key, const QString& label, bool primary, bool enabled,
                              std::function<void()> action) {
  auto* button = new QPushButton(label, actions_);
  button->setObjectName(key);
  button->setEnabled(enabled);
  button->setDefault(primary);
  connect(button, &QPushButton::clicked, this, [action] { action(); });
  actionRow_->addWidget(button);
}

// Rebuilds everything below the title; it runs on each state change and again after the user picks
// a method or receipts. A paid or accepted state draws nothing and ends the dialog instead.
void PaymentDialog::render() {
  const PaymentState& state = holder_->state();
  if (std::holds_alternative<PaymentPaid>(state) || std::holds_alternative<PaymentManualSuccess>(state)) {
    finishWith(true);
    return;
  }
  // The payment page opens once, when its address first arrives.
  if (const auto* ready = std::get_if<PaymentPaymobReady>(&state); ready && int(state.index()) != shownState_) {
    runDetached(openExternalLink(ready->iframeUrl));
  }
  // A redraw within the ready state finds the same index here and leaves the browser alone, while
  // coming back to that state from another one opens the page again.
  shownState_ = int(state.index());
  // Both pointers are null on the first call. Later the old widgets are hidden at once but deleted
  // only from the event loop, because this call may come from a signal of one of their own
  // children, such as the method box.
  for (QWidget* old : {content_, actions_}) {
    if (!old) continue;
    old->hide();
    old->deleteLater();
  }
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("payment-content"));
  content_->setFixedWidth(metrics_.px(440));
  auto* content = new QVBoxLayout(content_);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(metrics_.px(10));
  actions_ = new QWidget;
  actionRow_ = new QHBoxLayout(actions_);
  actionRow_->setContentsMargins(0, 0, 0, 0);
  actionRow_->addStretch(1);

  QPointer<PaymentDialog> self(this);
  PaymentCubit* holder = holder_.get();
  const qint64 id = requestId_;
  const auto close = [self] {
    if (self) self->finishWith(false);
  };
  const auto confirm = [holder, id] { runDetached(holder->confirmPaymob(id)); };
  // Shared by the loaded and error states, so a failed attempt can be repeated. Capturing by
  // reference holds because it is called only within this render(); the button handlers outlive
  // the call and copy what they need.
  const auto offerChoices = [&](const PaymentInfoModel& info) {
    if (info.paymobAvailable) {
      addAction(QStringLiteral("payment-paymob"), QStringLiteral("الدفع بالبطاقة/المحفظة"), false, true,
                [holder, id] { runDetached(holder->startPaymob(id)); });
    }
    if (info.manualAvailable) {
      // With a method chosen but no receipt the button is shown disabled. The redraw after either
      // choice is what enables it.
      const bool ready = method_.has_value() && !receipts_.isEmpty();
      addAction(QStringLiteral("payment-manual-submit"), QStringLiteral("إرسال الإيصال"), true, ready, [self, holder, id] {
        if (!self || !self->method_ || self->receipts_.isEmpty()) return;
        ManualProofPayload payload;
        payload.method = *self->method_;
        payload.receiptImages = self->receipts_;
        payload.senderPhone = self->senderPhone_->text().trimmed();
        payload.transactionRef = self->transactionRef_->text().trimmed();
        runDetached(holder->submitManual(id, std::move(payload)));
      });
    }
  };

  if (const auto* loaded = std::get_if<PaymentLoaded>(&state)) {
    content->addWidget(amountLine(loaded->info.amount));
    if (loaded->info.manualAvailable) content->addWidget(manualSection(loaded->info.manualMethods));
    offerChoices(loaded->info);
  } else if (const auto* error = std::get_if<PaymentError>(&state)) {
    if (error->info) content->addWidget(amountLine(error->info->amount));
    auto* message = desktop_workspace::plainTextLabel(error->message);
    message->setObjectName(QStringLiteral("payment-error"));
    message->setWordWrap(true);
    if (error->info) message->setStyleSheet(QStringLiteral("color:#C63333;"));
    content->addWidget(message);
    if (error->info) {
      if (error->info->manualAvailable) content->addWidget(manualSection(error->info->manualMethods));
      offerChoices(*error->info);
    }
    // Whoever reached the payment page may have paid there: confirming stays possible.
    if (error->canConfirm) addAction(QStringLiteral("payment-confirm"), QStringLiteral("تأكيد الدفع"), false, true, confirm);
  } else if (std::holds_alternative<PaymentPaymobReady>(state)) {
    auto* text = desktop_workspace::plainTextLabel(QStringLiteral("فُتحت صفحة الدفع في المتصفح. بعد إتمام الدفع اضغط «تأكيد الدفع»."));
    text->setObjectName(QStringLiteral("payment-text"));
    text->setWordWrap(true);
    content->addWidget(text);
    addAction(QStringLiteral("payment-confirm"), QStringLiteral("تأكيد الدفع"), true, true, confirm);
  } else if (const auto* pending = std::get_if<PaymentPending>(&state)) {
    auto* text = desktop_workspace::plainTextLabel(pendingText(pending->status));
    text->setObjectName(QStringLiteral("payment-text"));
    text->setWordWrap(true);
    content->addWidget(text);
    addAction(QStringLiteral("payment-confirm"), QStringLiteral("تأكيد الدفع"), true, true, confirm);
  } else {
    // States not named above count as work in progress, so a new alternative of PaymentState shows
    // the spinner until it gets its own branch.
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("payment-progress"));
    area->setFixedHeight(metrics_.px(120));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(new dw::Spinner(kPayNavy, 32, metrics_), 0, Qt::AlignCenter);
    content->addWidget(area);
  }
  addAction(QStringLiteral("payment-close"), QStringLiteral("إغلاق"), false, true, close);
  column_->addWidget(content_);
  column_->addWidget(actions_);
}

// The dialog may be gone by the time the picker answers, so the guard is checked before any member
// is touched. Files are appended without a check for duplicates: two picked, then one more, give
// three.
QCoro::Task<void> PaymentDialog::addReceipts() {
  const OwnerGuard owner(this);
  const QStringList picked = co_await pickCooperationFiles(this, true);
  if (!owner || picked.isEmpty()) co_return;
  receipts_ << picked;
  render();
}

// The first outcome stands and later calls do nothing. It is stored before done(), because done()
// emits finished and whoever waits for that reads outcome().
void PaymentDialog::finishWith(bool paid) {
  if (outcome_) return;
  outcome_ = paid;
  done(paid ? QDialog::Accepted : QDialog::Rejected);
}

// The parent may delete the dialog during the wait, so the pointer is tracked; a lost dialog gives
// an empty outcome, just like one dismissed without its buttons. The parent and registry are used
// only before the wait.
QCoro::Task<std::optional<bool>> showPaymentDialog(QWidget* parent, qint64 requestId, di::Registry& registry,
                                                   dw::Metrics metrics) {
  QPointer<PaymentDialog> dialog = new PaymentDialog(requestId, registry, metrics, parent);
  co_await awaitDialog(dialog);
  std::optional<bool> outcome;
  if (dialog) {
    outcome = dialog->outcome();
    dialog->deleteLater();
  }
  co_return outcome;
}

}  // namespace corvel
