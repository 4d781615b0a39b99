/*
 * Draws the form for ordering attendance at a court session, checks it and sends it. The court and
 * department live in the courts cubit, the typed text in the form's own text controllers, and
 * rebuild() makes all the widgets anew from both whenever a cubit changes. Typing takes the
 * lighter path through refresh(), which renews just the fee, the list of missing items and the
 * send button. submit() checks the values again, builds the payload and hands it to the add cubit,
 * whose state also decides whether the form is busy. Where the dashboard gives a WhatsApp address,
 * the user may switch to that way, and the form sections then give place to a button that opens
 * it.
 */
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <cmath>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/delegation/working_days.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/delegation_note/data/models/session_autofill_model.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_forms.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;
using async::runDetached;

namespace {

constexpr dw::MaterialIcon kChat{0xe0b7};
constexpr dw::MaterialIcon kEditNote{0xe745};
constexpr dw::MaterialIcon kRadioOn{0xe837};
constexpr dw::MaterialIcon kRadioOff{0xe836};
// The style sheets below repeat the gold as #A77D3B and the green as #2F8F5B, so a change of shade
// has to be made in both places.
const QColor kSessionNavy = QColor::fromRgb(0x34, 0x4D, 0x70);
const QColor kSessionGold = QColor::fromRgb(0xA7, 0x7D, 0x3B);
const QColor kSessionGreen = QColor::fromRgb(0x2F, 0x8F, 0x5B);
const QColor kSessionGrey = QColor::fromRgb(0x67, 0x75, 0x87);
// In frame units, not pixels: arrange() converts the widget's width before comparing it with this.
constexpr double kCardsSideBySide = 720;

// Used in object names, where a missing id must still give a readable part: id 12 gives "12", no
// id gives "null".
QString sessionIdText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QStringLiteral("null"); }

// The size is in frame units; fontPx() scales it, and the result is rounded because a font's pixel
// size is a whole number.
QLabel* sessionBoldLabel(const QString& text, double size, const dw::Metrics& metrics, int weight = QFont::Bold) {
  auto* label = desktop_workspace::plainTextLabel(text);
  QFont font = label->font();
  font.setPixelSize(qRound(metrics.fontPx(size)));
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

// The two ways of ordering, side by side from 720 frame units.
class ChannelCards : public QWidget {
 public:
  // The cards don't change their own look on a click. They report the choice through the callback,
  // and the form's rebuild() makes a new set with the other card marked.
  ChannelCards(bool whatsapp, std::function<void(bool)> choose, const dw::Metrics& metrics)
      : metrics_(metrics) {
    setObjectName(QStringLiteral("session-channels"));
    // This direction is provisional; arrange() sets the real one from the width.
    row_ = new QBoxLayout(QBoxLayout::RightToLeft, this);
    row_->setContentsMargins(0, 0, 0, 0);
    struct Card {
      bool whatsapp;
      const char* key;
      dw::MaterialIcon icon;
      QString title;
      QString text;
    };
    const Card cards[] = {
        {true, "whatsapp", kChat, QStringLiteral("اطلب عبر واتساب"),
         QStringLiteral("ابعتلنا تفاصيل الجلسة على واتساب وإحنا نكمّل معاك. مش محتاج تملا حاجة هنا.")},
        {false, "form", kEditNote, QStringLiteral("اطلب وادفع من هنا"),
         QStringLiteral("املا بيانات الجلسة وارفع إيصال التحويل، والطلب يوصل الفريق على طول وتتابعه من «طلباتي».")},
    };
    for (const Card& card : cards) {
      const bool current = card.whatsapp == whatsapp;
      auto* button = new QPushButton;
      button->setObjectName(QStringLiteral("session-method-") + QLatin1String(card.key));
      button->setProperty("current", current);
      button->setCursor(Qt::PointingHandCursor);
      // The rule names the button's object name, so its border and background stay on the card and
      // don't spread to the labels inside it. The chosen card gets a 2 px gold border, the other a
      // 1 px grey one.
      button->setStyleSheet(QStringLiteral("QPushButton#%1{text-align:right;border-radius:%2px;border:%3px solid %4;background:%5;}")
                                .arg(button->objectName())
                                .arg(metrics.px(14))
                                .arg(current ? 2 : 1)
                                .arg(current ? QStringLiteral("#A77D3B") : QStringLiteral("#D9DEE5"))
                                .arg(current ? QStringLiteral("#FBF5EA") : QStringLiteral("#FFFFFF")));
      auto* inner = new QHBoxLayout(button);
      inner->setContentsMargins(metrics.px(14), metrics.px(12), metrics.px(14), metrics.px(12));
      inner->setSpacing(metrics.px(12));
      inner->addWidget(new dw::Glyph(card.icon, current ? kSessionGold : kSessionNavy, 40, metrics), 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->addWidget(sessionBoldLabel(card.title, 15, metrics));
      auto* body = desktop_workspace::plainTextLabel(card.text);
      body->setWordWrap(true);
      body->setProperty("muted", true);
      texts->addWidget(body);
      inner->addLayout(texts, 1);
      auto* mark = desktop_workspace::plainTextLabel();
      mark->setPixmap(dw::iconPixmap(current ? kRadioOn : kRadioOff, current ? kSessionGold : kSessionGrey, metrics.px(20)));
      inner->addWidget(mark, 0, Qt::AlignTop);
      // A push button works out its size from its own text and icon, not from a layout placed
      // inside it, so without a minimum height the card could be squeezed below its contents.
      button->setMinimumHeight(metrics.px(96));
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      // The flag is copied out because the cards array ends with the constructor, long before a
      // click can come.
      const bool value = card.whatsapp;
      connect(button, &QPushButton::clicked, this, [choose, value] { choose(value); });
      row_->addWidget(button, 1);
    }
    // The width is still a default at this point, so this is a first guess that resizeEvent()
    // corrects once the parent lays the widget out.
    arrange();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    arrange();
  }

 private:
  void arrange() {
    // The limit itself counts as wide: 720 units puts the cards side by side, 719 stacks them in
    // the order they were added, WhatsApp on top.
    const bool wide = metrics_.designWidth(width()) >= kCardsSideBySide;
    row_->setDirection(wide ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    row_->setSpacing(metrics_.px(wide ? 14 : 12));
    setProperty("sideBySide", wide);
  }

  dw::Metrics metrics_;
  QBoxLayout* row_;
};

// The office's sessions to fill the form from, following the picker as it loads.
QCoro::Task<std::optional<int>> chooseOfficeSession(QWidget* parent, SessionPickerCubit* picker, dw::Metrics metrics) {
  // The parent owns the dialog and may be destroyed while this coroutine waits, so the pointer is
  // one that turns null with it.
  QPointer<QDialog> dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("session-picker-dialog"));
  dialog->setWindowTitle(QStringLiteral("اختر جلسة من مكتبك"));
  // Shared between the coroutine and the handlers of the list, so the value remains readable after
  // the dialog has gone. It stays empty when the dialog is closed without a choice.
  auto chosen = std::make_shared<std::optional<int>>();
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(metrics.px(20), metrics.px(18), metrics.px(20), metrics.px(18));
  column->addWidget(sessionBoldLabel(QStringLiteral("اختر جلسة من مكتبك"), 17, metrics));
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body);
  QDialog* raw = dialog;
  QPointer<SessionPickerCubit> source(picker);
  // Redraws the dialog's body from the picker's present state. It runs once by hand and then on
  // each state change, so it has to clear what the previous run left.
  auto draw = [raw, body, bodyLayout, source, chosen, metrics] {
    // Direct children are enough, as each takes its own descendants with it.
    for (QWidget* old : body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
    // When the picker has gone there is no state to read, and the body stays empty.
    if (!source) return;
    const SessionPickerState& state = source->state();
    if (const auto* error = std::get_if<SessionPickerError>(&state)) {
      auto* text = desktop_workspace::plainTextLabel(error->message, body);
      text->setObjectName(QStringLiteral("session-picker-error"));
      text->setWordWrap(true);
      bodyLayout->addWidget(text);
    } else if (const auto* loaded = std::get_if<SessionPickerLoaded>(&state)) {
      if (loaded->sessions.isEmpty()) {
        bodyLayout->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("لا جلسات."), body));
        return;
      }
      // An office may hold tens of thousands of sessions: a list view draws only the rows in sight.
      QStringList lines;
      // Lines are added in the order of the sessions, so a row number in the view is also an index
      // into the picker's list. fromSession() relies on this; sorting or filtering the lines here
      // would fill the form from the wrong session.
      lines.reserve(loaded->sessions.size());
      for (const SessionAutofillModel& session : loaded->sessions)
        lines << session.caseTitle + QStringLiteral(" — ") + session.sessionDate.value_or(QString());
      auto* choices = new QListView(body);
      choices->setObjectName(QStringLiteral("session-choices"));
      // The view doesn't take ownership of a model, so the model is made its child and goes with
      // it on the next redraw.
      choices->setModel(new QStringListModel(lines, choices));
      // Lets the view measure one row and use that size for the rest, which matters with a very
      // long list.
      choices->setUniformItemSizes(true);
      choices->setEditTriggers(QAbstractItemView::NoEditTriggers);
      choices->setFrameShape(QFrame::NoFrame);
      choices->setStyleSheet(QStringLiteral("QListView::item { padding: 8px 10px; }"));
      choices->setMinimumHeight(metrics.px(240));
      choices->setMaximumHeight(metrics.px(420));
      // Stores the row before closing, because accept() ends the wait and the coroutine then reads
      // the stored value.
      auto choose = [raw, chosen](const QModelIndex& index) {
        if (!index.isValid()) return;
        *chosen = index.row();
        raw->accept();
      };
      // Both signals are needed: clicked covers the mouse, activated the keyboard. Where the
      // desktop activates on a single click both may fire, and the same row is stored twice.
      QObject::connect(choices, &QListView::clicked, raw, choose);
      QObject::connect(choices, &QListView::activated, raw, choose);
      bodyLayout->addWidget(choices);
    } else {
      // Any state other than an error or a loaded list, so the spinner also covers the time before
      // loading has begun.
      bodyLayout->addWidget(new dw::Spinner(kSessionNavy, 28, metrics, body), 0, Qt::AlignCenter);
    }
  };
  // The dialog is the context of the connection, so the picker stops calling draw() once the
  // dialog and the body it writes to are destroyed.
  QObject::connect(picker, &StateHolder::stateChanged, raw, draw);
  // The load was started before this dialog was made, so the picker may already be past its first
  // state; drawing now shows that state without waiting for the next signal.
  draw();
  dialog->setMinimumWidth(metrics.px(360));
  co_await awaitDialog(dialog);
  // Null here means that the dialog was destroyed during the wait, for example with its parent.
  if (dialog) dialog->deleteLater();
  co_return std::optional<int>(*chosen);
}

}  // namespace

// Returns the message to show, or nothing when the day is acceptable. The earliest day itself
// passes the first test: if it is 10 June, 9 June is refused as too early and 10 June goes on to
// the working day test. The clock is read on each call, so the limit moves with the date.
std::optional<QString> sessionDateProblem(const QDate& day, const QStringList& workingDays) {
  const QDate earliest = earliestSessionDate(appClock().now()).date();
  if (day < earliest) return QStringLiteral("اختر تاريخاً بعد 3 أيام على الأقل");
  if (!isWorkingDay(day, workingDays)) return QStringLiteral("الدائرة لا تنعقد في هذا اليوم");
  return std::nullopt;
}

QString sessionPeriodLabel(const QString& period) {
  // Trimming and lower-casing let " AM " and "am" match the same key. A value outside the two
  // lists comes back trimmed but otherwise as it was written, so an unfamiliar period is still
  // shown.
  const QString key = period.trimmed().toLower();
  if (key == u"morning" || key == u"am" || key == u"صباحي" || key == u"صباحية") return QStringLiteral("صباحي");
  if (key == u"evening" || key == u"pm" || key == u"مسائي" || key == u"مسائية") return QStringLiteral("مسائي");
  return period.trimmed();
}

// The digits are put through toAsciiDigits() first so that a year typed in Arabic digits can be
// parsed. Text that isn't a whole number, such as "" or "12a", gives 0.
qint64 yearOf(const QString& text) {
  bool ok = false;
  const qint64 year = SessionAutofillModel::toAsciiDigits(text.trimmed()).toLongLong(&ok);
  return ok ? year : 0;
}

// The text controllers belong to the form and not to the fields, because rebuild() makes new
// fields each time and the typed text has to outlive them.
SessionRequestForm::SessionRequestForm(CourtsPickerCubit* courts, AddSessionRequestCubit* add,
                                       SessionPickerCubit* sessions, QPointer<CooperationPage> page,
                                       std::shared_ptr<const GetPaymentConfig> paymentConfig, CooperationFormDone done,
                                       QString backLabel, const dw::Metrics& metrics, QWidget* parent)
    : CooperationRequestForm(QStringLiteral("session-request-form"), std::move(done), metrics, parent),
      courts_(courts),
      add_(add),
      sessions_(sessions),
      page_(std::move(page)),
      paymentConfig_(std::move(paymentConfig)),
      backLabel_(std::move(backLabel)),
      caseNumber_(new dw::TextController({}, this)),
      caseYear_(new dw::TextController({}, this)),
      requiredAction_(new dw::TextController({}, this)),
      caseDescription_(new dw::TextController({}, this)),
      sessionDate_(new dw::TextController({}, this)),
      otherCourt_(new dw::TextController({}, this)),
      otherDepartment_(new dw::TextController({}, this)) {
  // These inputs feed missing(), so a change in them has to renew the summary and the send button.
  // caseDescription_ is left out because neither depends on it.
  for (dw::TextController* input : {caseNumber_, caseYear_, requiredAction_, sessionDate_, otherCourt_, otherDepartment_}) {
    connect(input, &dw::TextController::textChanged, this, [this] { refresh(); });
  }
  // A new court or department changes the fields, the fee and the permitted days together, so the
  // form is redrawn in full.
  connect(courts_, &StateHolder::stateChanged, this, [this] { rebuild(); });
  // Whether another court may be named, and the WhatsApp way, come with the dashboard, which may
  // answer after the courts: the form is drawn again when it does.
  if (page_) connect(page_->dashboard(), &StateHolder::stateChanged, this, [this] { rebuild(); });
  connect(add_, &StateHolder::stateChanged, this,
          [this] { answered<AddSessionRequestSuccess, AddSessionRequestFailure>(add_->state()); });
  // The form is shown before the payment settings are known; loadPaymentConfig() draws it again
  // when they arrive.
  rebuild();
  runDetached(loadPaymentConfig());
}

// Read from the cubit and not kept as a flag, so it can't drift from the real state of the
// request.
bool SessionRequestForm::busy() const { return std::holds_alternative<AddSessionRequestSubmitting>(add_->state()); }

// The department's fee wins over the court's: with 500 for the court and 650 for the department
// the result is 650, and with no department fee it is 500. No value means that the price is not
// known yet, as with a court typed by hand; the form then says it will be priced after review and
// leaves out the payment step.
std::optional<double> SessionRequestForm::fee() const {
  const CourtsPickerState& state = courts_->state();
  if (state.isOther) return std::nullopt;
  if (state.selectedDepartment && state.selectedDepartment->sessionFee) return state.selectedDepartment->sessionFee;
  if (state.selectedCourt) return state.selectedCourt->sessionFee;
  return std::nullopt;
}

// Nothing is returned until the dashboard has loaded, or once the page has gone, and rebuild()
// then leaves out the choice between the two ways.
std::optional<QString> SessionRequestForm::whatsappUrl() const {
  if (!page_) return std::nullopt;
  if (const auto* loaded = std::get_if<DelegationDashboardLoaded>(&page_->dashboard()->state())) {
    return loaded->summary.config.sessionWhatsappUrl;
  }
  return std::nullopt;
}

// False until the dashboard has loaded, so the entry for another court appears with the redraw
// that follows.
bool SessionRequestForm::allowOtherCourt() const {
  if (!page_) return false;
  const auto* loaded = std::get_if<DelegationDashboardLoaded>(&page_->dashboard()->state());
  return loaded && loaded->summary.config.sessionAllowOtherCourt;
}

// Both parts are needed: without a known fee there is no amount to ask a transfer for. The test is
// whether a fee exists, not whether it is above zero.
bool SessionRequestForm::paymentStep() const { return paymentMode_ == u"manual" && fee().has_value(); }

// Gives the labels of what is still to be filled in, in the order of the form. refreshSummary()
// shows them as tags and refresh() enables sending when there are none. Apart from the length of
// the required action it tests presence alone; whether the date is permitted is checked by the
// date field and by submit().
QStringList SessionRequestForm::missing() const {
  const CourtsPickerState& state = courts_->state();
  QStringList out;
  // A court typed by hand needs both names, a court from the list both selections.
  const bool courtMissing = state.isOther
                                ? otherCourt_->text().trimmed().isEmpty() || otherDepartment_->text().trimmed().isEmpty()
                                : !state.selectedCourt || !state.selectedDepartment;
  if (courtMissing) out << QStringLiteral("المحكمة والدائرة");
  if (sessionDate_->text().trimmed().isEmpty()) out << QStringLiteral("تاريخ الجلسة");
  if (caseNumber_->text().trimmed().isEmpty()) out << QStringLiteral("رقم الدعوى");
  if (caseYear_->text().trimmed().isEmpty()) out << QStringLiteral("سنة الدعوى");
  // Counted after trimming: "  abcd  " has 4 characters and is still missing, "abcde" is enough.
  if (requiredAction_->text().trimmed().size() < 5) out << QStringLiteral("المطلوب تنفيذه");
  if (paymentStep() && receipts_.isEmpty()) out << QStringLiteral("صورة إيصال التحويل");
  return out;
}

QCoro::Task<void> SessionRequestForm::loadPaymentConfig() {
  // Must be taken before the wait, since it is what tells afterwards whether the form still
  // exists.
  const OwnerGuard owner(this);
  // A local share of the use case keeps it alive until the call returns, even if the form is
  // destroyed in the meantime.
  std::shared_ptr<const GetPaymentConfig> useCase = paymentConfig_;
  const ApiResult<PaymentConfigModel> result = co_await useCase->call();
  // Has to come before any member is touched, because the form may have been destroyed or finished
  // during the call.
  if (!owner || finished_) co_return;
  if (result.isSuccess()) {
    paymentMode_ = result.data().mode;
    manualDetails_ = result.data().manualDetails;
    // The first account is preselected only when no method is set, so a choice already made is
    // kept.
    if (!method_ && !manualDetails_.accounts.isEmpty()) method_ = manualDetails_.accounts.first().method;
  } else {
    // When the settings can't be read the form falls back to manual payment. If no accounts are
    // known either, the payment step shows its notice and submit() refuses, so the request isn't
    // sent without payment details.
    paymentMode_ = QStringLiteral("manual");
  }
  rebuild();
}

// The path for typing. It leaves the input fields in place, so the one being typed in keeps its
// focus and cursor, which a full rebuild() would lose.
void SessionRequestForm::refresh() {
  if (finished_) return;
  refreshSummary();
  if (auto* send = qobject_cast<QPushButton*>(sendButton_.data())) {
    // The name tells the two possible buttons apart: in the WhatsApp way sendButton_ is the button
    // that opens the address, and that one must stay enabled whatever is missing.
    if (send->objectName() == u"entry-form-save") send->setEnabled(!busy() && missing().isEmpty());
  }
}

void SessionRequestForm::refreshSummary() {
  QWidget* host = summaryHost_;
  // There is no summary in the WhatsApp way, where rebuild() sets this to null.
  if (!host) return;
  for (QWidget* old : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Deletion waits for the event loop, so the old widgets are hidden at once or they would be
    // seen beneath the new ones for a moment.
    old->hide();
    old->deleteLater();
  }
  // A widget that already has a layout doesn't accept another, so the old one must go first. On
  // the first run there is none, and deleting null does nothing.
  delete host->layout();
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(6));
  const std::optional<double> amount = fee();
  auto* feeAmount = sessionBoldLabel(amount ? wholeAmount(*amount) + QStringLiteral(" ج.م") : QStringLiteral("تُسعَّر بعد المراجعة"), 20,
                              metrics_, QFont::ExtraBold);
  feeAmount->setObjectName(QStringLiteral("session-fee-amount"));
  column->addWidget(feeAmount);
  const QStringList lacking = missing();
  // Puts the same list on the widget as a property, so it can be read without going through the
  // tags.
  host->setProperty("missing", lacking);
  if (lacking.isEmpty()) {
    auto* complete = desktop_workspace::plainTextLabel(QStringLiteral("✓ البيانات كاملة. بعد الإرسال تتابع الطلب من «طلباتي»."));
    complete->setObjectName(QStringLiteral("session-complete"));
    complete->setWordWrap(true);
    complete->setStyleSheet(QStringLiteral("color:#2F8F5B;"));
    column->addWidget(complete);
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(metrics_.px(6));
    row->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("ناقص:")));
    for (const QString& item : lacking) {
      auto* tag = new dw::Tag(item, kSessionGrey, std::nullopt, metrics_);
      tag->setObjectName(QStringLiteral("session-missing-tag"));
      row->addWidget(tag);
    }
    row->addStretch(1);
    column->addLayout(row);
  }
}

// Needs a selected department, which it dereferences without a test; rebuild() calls it only after
// checking.
QWidget* SessionRequestForm::buildCircuitInfo(const CourtsPickerState& state) {
  const CourtDepartmentModel& department = *state.selectedDepartment;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("session-circuit-info"));
  box->setStyleSheet(QStringLiteral("QFrame#session-circuit-info{background:#F4F6F9;border:1px solid #D9DEE5;border-radius:%1px;}")
                         .arg(metrics_.px(10)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
  QStringList lines;
  // Adds one row to the box and keeps the same text, without markup, in lines.
  const auto addLine = [&](dw::MaterialIcon icon, const QString& label, const QString& value) {
    auto* row = new QHBoxLayout;
    auto* mark = desktop_workspace::plainTextLabel();
    mark->setPixmap(dw::iconPixmap(icon, kSessionNavy, metrics_.px(16)));
    row->addWidget(mark);
    // The bold value needs rich text, so label and value are both escaped: a name holding "<" is
    // shown as written and not read as a tag.
    auto* text = desktop_workspace::plainTextLabel(label.toHtmlEscaped() + QStringLiteral(": <b>") + value.toHtmlEscaped() + QStringLiteral("</b>"));
    text->setTextFormat(Qt::RichText);
    row->addWidget(text, 1);
    column->addLayout(row);
    lines << label + QStringLiteral(": ") + value;
  };
  // Days and period are left out when blank, while the fee line is added in either case, with the
  // review wording when no fee is known.
  const QStringList days = arabicWorkingDays(department.workingDays);
  if (!days.isEmpty()) addLine(dw::icons::event, QStringLiteral("أيام الانعقاد"), days.join(QStringLiteral("، ")));
  if (department.sessionPeriod && !department.sessionPeriod->trimmed().isEmpty()) {
    addLine(dw::icons::schedule, QStringLiteral("الفترة"), sessionPeriodLabel(*department.sessionPeriod));
  }
  const std::optional<double> amount = fee();
  addLine(dw::icons::accountBalance, QStringLiteral("الرسوم"),
          amount ? wholeAmount(*amount) + QStringLiteral(" ج.م") : QStringLiteral("تُسعَّر بعد المراجعة"));
  box->setProperty("lines", lines);
  return new EntryFullWidth(box);
}

// Dereferences the fee without a test, so it may be called only when paymentStep() is true.
QWidget* SessionRequestForm::buildPaymentLine() {
  const double amount = *fee();
  // Piastres are shown only when there are some: 500 is written "500", 500.5 is written "500.50".
  const bool whole = amount == std::floor(amount);
  auto* line = sessionBoldLabel(QStringLiteral("اختر طريقة الدفع — ") + (whole ? QString::number(qint64(amount)) : QString::number(amount, 'f', 2)) +
                             QStringLiteral(" ج.م"),
                         15, metrics_);
  line->setObjectName(QStringLiteral("session-payment-line"));
  return new EntryFullWidth(line);
}

// Describes the whole form afresh from the cubits and members and passes it to the shell. Anything
// that must survive a redraw therefore has to be kept in a member or a cubit, not in a widget made
// here.
void SessionRequestForm::rebuild() {
  if (finished_) return;
  const CourtsPickerState& state = courts_->state();
  const bool isBusy = busy();
  const std::optional<QString> whatsapp = whatsappUrl();
  // The user's choice counts only while there is an address to open; if it disappears, the form
  // sections come back.
  const bool whatsappMode = whatsappChosen_ && whatsapp.has_value();
  const bool payment = paymentStep();
  const std::optional<double> amount = fee();
  const QString feeLine =
      amount ? QStringLiteral("الرسوم: ") + wholeAmount(*amount) + QStringLiteral(" ج.م") : QStringLiteral("تُسعَّر بعد المراجعة");
  QPointer<SessionRequestForm> self(this);

  QList<EntryFormSection> sections;
  // In the WhatsApp way the list of sections stays empty, leaving the two cards and the status
  // box.
  if (!whatsappMode) {
    EntryFormSection court;
    court.title = QStringLiteral("1. المحكمة والدائرة");
    court.subtitle = QStringLiteral("من قائمة محاكم المنصة");
    court.hint = QStringLiteral("أو املأ الطلب من جلسةٍ في مكتبك.");
    court.icon = QStringLiteral("account_balance");
    court.accent = kSessionNavy;
    auto* prefill = new QPushButton(dw::iconOf(dw::icons::eventNote, kSessionNavy, metrics_.px(18)),
                                    QStringLiteral("من جلسة في مكتبي — يملأ المحكمة والدائرة وبيانات الجلسة"));
    prefill->setObjectName(QStringLiteral("cooperation-from-session"));
    prefill->setEnabled(!isBusy);
    connect(prefill, &QPushButton::clicked, this, [self] {
      if (self) runDetached(self->fromSession());
    });
    court.fields << new EntryFullWidth(prefill);

    auto* courtBox = new QComboBox;
    // The name carries the selected court and the number of courts, for example "court-12-40", or
    // "court-null-0" before any are loaded, so it changes with the contents of the box.
    courtBox->setObjectName(QStringLiteral("court-") + sessionIdText(state.selectedCourt ? std::optional(state.selectedCourt->id) : std::nullopt) +
                            QLatin1Char('-') + QString::number(state.courts.size()));
    for (const CourtModel& c : state.courts) courtBox->addItem(c.name, c.id);
    // The value -1 stands for another court. The entry is also added when that choice is already
    // in force, even if the dashboard doesn't permit it, so that the box has an entry for what is
    // selected.
    if (allowOtherCourt() || state.isOther) courtBox->addItem(QStringLiteral("محكمة أخرى"), qint64(-1));
    // With nothing selected, -2 is looked up. No entry holds it, so findData() returns -1 and the
    // box shows no choice. Court ids must therefore not be -1 or -2.
    const qint64 shownCourt = state.isOther ? -1 : (state.selectedCourt ? state.selectedCourt->id : -2);
    courtBox->setCurrentIndex(courtBox->findData(shownCourt));
    courtBox->setEnabled(!isBusy);
    // The handler keeps its own copy of the list, matching the entries of this box even if the
    // cubit's list changes later.
    const QList<CourtModel> courts = state.courts;
    CourtsPickerCubit* picker = courts_;
    // activated comes from the user's own choice and not from setCurrentIndex(), so restoring the
    // selection above doesn't send it back to the cubit.
    connect(courtBox, &QComboBox::activated, this, [courtBox, courts, picker](int index) {
      const qint64 id = courtBox->itemData(index).toLongLong();
      if (id == -1) {
        picker->selectOther();
        return;
      }
      for (const CourtModel& c : courts) {
        // Runs on its own; the new selection returns through the cubit's state change, which
        // redraws the form.
        if (c.id == id) runDetached(picker->selectCourt(c));
      }
    });
    court.fields << new DecoratedField(dw::entryFieldDecoration(QStringLiteral("المحكمة"), QStringLiteral("account_balance"), {}, true),
                                       courtBox);
    // A court typed by hand has no list of departments, so two free text fields take the place of
    // the department box.
    if (state.isOther) {
      EntryTextOptions required;
      required.required = true;
      DecoratedField* name = entryText(otherCourt_, QStringLiteral("اسم المحكمة"), QStringLiteral("account_balance"), !isBusy, required);
      name->setObjectName(QStringLiteral("session-other-court"));
      DecoratedField* department =
          entryText(otherDepartment_, QStringLiteral("اسم الدائرة"), QStringLiteral("call_split"), !isBusy, required);
      department->setObjectName(QStringLiteral("session-other-department"));
      court.fields << name << department;
    } else {
      auto* departmentBox = new QComboBox;
      departmentBox->setObjectName(
          QStringLiteral("dept-") + sessionIdText(state.selectedCourt ? std::optional(state.selectedCourt->id) : std::nullopt) +
          QLatin1Char('-') + sessionIdText(state.selectedDepartment ? std::optional(state.selectedDepartment->id) : std::nullopt));
      for (const CourtDepartmentModel& d : state.departments) departmentBox->addItem(d.name, d.id);
      // With no department selected, -1 leaves the box blank instead of showing the first
      // department as if it had been chosen.
      departmentBox->setCurrentIndex(state.selectedDepartment ? departmentBox->findData(state.selectedDepartment->id) : -1);
      departmentBox->setEnabled(!isBusy);
      const QList<CourtDepartmentModel> departments = state.departments;
      connect(departmentBox, &QComboBox::activated, this, [departmentBox, departments, picker](int index) {
        const qint64 id = departmentBox->itemData(index).toLongLong();
        for (const CourtDepartmentModel& d : departments) {
          if (d.id == id) picker->selectDepartment(d);
        }
      });
      court.fields << new DecoratedField(
          dw::entryFieldDecoration(QStringLiteral("الدائرة"), QStringLiteral("call_split"), {}, true), departmentBox);
      if (state.selectedDepartment) court.fields << buildCircuitInfo(state);
    }
    sections << court;

    EntryFormSection caseData;
    caseData.title = QStringLiteral("2. بيانات الدعوى");
    caseData.subtitle = QStringLiteral("مطلوبة عشان المحامي يعرف يحضر");
    caseData.hint = QStringLiteral("التاريخ من أيام انعقاد الدائرة وبعد 3 أيام على الأقل.");
    caseData.icon = QStringLiteral("event");
    caseData.accent = kSessionGold;
    // A typed court, or none chosen yet, has no known sitting days, and the list is then empty.
    const QStringList workingDays =
        state.isOther || !state.selectedDepartment ? QStringList() : state.selectedDepartment->workingDays;
    EntryDateOptions dateOptions;
    dateOptions.enabled = !isBusy;
    dateOptions.required = true;
    dateOptions.firstDate = earliestSessionDate(appClock().now()).date();
    // The days are captured by value, since the field may call this long after the state they came
    // from has been replaced.
    dateOptions.selectable = [workingDays](const QDate& day) { return isWorkingDay(day, workingDays); };
    // A typed court has no sitting days to test against, so sessionDateProblem() is left out here,
    // just as submit() leaves it out.
    if (!state.isOther) {
      dateOptions.extraCheck = [workingDays](const QDate& day) { return sessionDateProblem(day, workingDays); };
    }
    auto* dateField = new EntryDateField(sessionDate_, QStringLiteral("تاريخ الجلسة"), QStringLiteral("event"), dateOptions);
    dateField->setObjectName(
        QStringLiteral("session-date-") +
        sessionIdText(state.selectedDepartment ? std::optional(state.selectedDepartment->id) : std::nullopt));
    EntryTextOptions required;
    required.required = true;
    DecoratedField* number = entryText(caseNumber_, QStringLiteral("رقم الدعوى"), QStringLiteral("tag"), !isBusy, required);
    number->setObjectName(QStringLiteral("session-case-number"));
    EntryTextOptions yearOptions = required;
    yearOptions.number = true;
    DecoratedField* year = entryText(caseYear_, QStringLiteral("سنة الدعوى"), QStringLiteral("calendar"), !isBusy, yearOptions);
    year->setObjectName(QStringLiteral("session-case-year"));
    digitsOnly(year);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(metrics_.px(14));
    // Spare width is shared 3:2:2: of 700 px the date gets 300 and the number and the year 200
    // each, as far as their minimum widths permit.
    rowLayout->addWidget(dateField, 3);
    rowLayout->addWidget(number, 2);
    rowLayout->addWidget(year, 2);
    caseData.fields << new EntryFullWidth(row);
    EntryTextOptions actionOptions;
    actionOptions.required = true;
    actionOptions.multiline = true;
    DecoratedField* action =
        entryText(requiredAction_, QStringLiteral("المطلوب تنفيذه"), QStringLiteral("notes"), !isBusy, actionOptions);
    action->setObjectName(QStringLiteral("session-required-action"));
    // The check is kept by the field, so it holds a guarded pointer and passes on "no text" if the
    // controller has gone.
    QPointer<dw::TextController> actionText(requiredAction_);
    action->setCheck([actionText]() {
      return minCharsProblem(actionText ? std::optional<QString>(actionText->text()) : std::nullopt);
    });
    caseData.fields << new EntryFullWidth(action);
    sections << caseData;

    if (payment) {
      EntryFormSection pay;
      pay.title = QStringLiteral("3. بيانات الدفع");
      pay.subtitle = QStringLiteral("تحويل وإيصال");
      pay.hint = QStringLiteral("صورة إيصال واضحة.");
      pay.icon = QStringLiteral("payments");
      pay.accent = kSessionGreen;
      pay.fields << buildPaymentLine();
      // Without an account there is nothing to transfer to. The step is still shown, with a notice
      // in place of the accounts, and submit() refuses for the same reason.
      if (manualDetails_.accounts.isEmpty()) {
        auto* none = desktop_workspace::plainTextLabel(QStringLiteral("لم يتم إعداد أرقام التحويل بعد — تواصل مع الإدارة"));
        none->setObjectName(QStringLiteral("session-no-accounts"));
        none->setStyleSheet(QStringLiteral("color:#C63333;"));
        pay.fields << new EntryFullWidth(none);
      } else {
        auto* chips = new QWidget;
        auto* chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(metrics_.px(10));
        for (const ManualPaymentAccount& account : manualDetails_.accounts) {
          auto* chip = new QFrame;
          chip->setObjectName(QStringLiteral("payment-chip"));
          // The method is the key of the choice, so accounts that share a method would be marked
          // together.
          const bool selected = method_ == account.method;
          chip->setStyleSheet(QStringLiteral("QFrame#payment-chip{border:%1px solid %2;border-radius:%3px;background:%4;}")
                                  .arg(selected ? 2 : 1)
                                  .arg(selected ? QStringLiteral("#A77D3B") : QStringLiteral("#D9DEE5"))
                                  .arg(metrics_.px(10))
                                  .arg(selected ? QStringLiteral("#FBF5EA") : QStringLiteral("#FFFFFF")));
          auto* chipColumn = new QVBoxLayout(chip);
          chipColumn->setContentsMargins(metrics_.px(10), metrics_.px(8), metrics_.px(10), metrics_.px(8));
          auto* radio = new QRadioButton(manualPaymentMethodLabel(account.method));
          radio->setObjectName(QStringLiteral("payment-") + account.method);
          QFont bold = radio->font();
          bold.setBold(true);
          radio->setFont(bold);
          // Qt groups radio buttons by their parent, and here each sits in its own frame, so that
          // grouping can't work across the accounts. method_ holds the single choice instead, and
          // the redraw after a click sets the marks. This also restores the mark when a click on
          // the selected button has cleared it.
          radio->setAutoExclusive(false);
          radio->setChecked(selected);
          radio->setEnabled(!isBusy);
          // Copied because the list of accounts may be replaced while the button exists.
          const QString key = account.method;
          connect(radio, &QRadioButton::clicked, this, [self, key] {
            if (!self) return;
            self->method_ = key;
            self->rebuild();
          });
          chipColumn->addWidget(radio);
          auto* value = desktop_workspace::plainTextLabel(account.value);
          value->setTextInteractionFlags(Qt::TextSelectableByMouse);
          chipColumn->addWidget(value);
          if (manualDetails_.accountHolder) {
            auto* holder = desktop_workspace::plainTextLabel(*manualDetails_.accountHolder);
            QFont small = holder->font();
            small.setPixelSize(qRound(metrics_.fontPx(11.5)));
            holder->setFont(small);
            holder->setProperty("muted", true);
            chipColumn->addWidget(holder);
          }
          chipRow->addWidget(chip);
        }
        chipRow->addStretch(1);
        pay.fields << new EntryFullWidth(chips);
      }
      if (manualDetails_.instructions && !manualDetails_.instructions->trimmed().isEmpty()) {
        auto* instructions = desktop_workspace::plainTextLabel(*manualDetails_.instructions);
        instructions->setWordWrap(true);
        instructions->setProperty("muted", true);
        pay.fields << new EntryFullWidth(instructions);
      }
      // The tile works on the form's own list, so receipts already chosen are still there after a
      // redraw.
      QWidget* receipts = filesTile(QStringLiteral("صورة إيصال التحويل"), &receipts_, true);
      receipts->setObjectName(QStringLiteral("session-receipts"));
      pay.fields << new EntryFullWidth(receipts);
      sections << pay;
    }
  }

  EntryFormShellConfig config;
  config.form = form_;
  config.title = QStringLiteral("طلب حضور جلسة");
  config.subtitle = feeLine;
  config.icon = QStringLiteral("gavel");
  // Matches the five entries that missing() can list besides the receipt, which is asked for only
  // in the payment step.
  config.requiredCount = 5;
  config.sections = sections;
  config.saveLabel = QStringLiteral("إرسال الطلب");
  config.backLabel = backLabel_;
  config.onBack = backAction();
  config.saving = isBusy;
  config.error = error_;
  config.showAllSections = true;
  if (whatsapp) {
    config.assistance = new ChannelCards(whatsappChosen_,
                                         [self](bool chosen) {
                                           // The cards call back through a plain function, not a
                                           // connection tied to the form, so the form has to be
                                           // checked before use.
                                           if (!self) return;
                                           self->whatsappChosen_ = chosen;
                                           self->rebuild();
                                         },
                                         metrics_);
  }
  config.statusTitle = whatsappMode ? QStringLiteral("اطلب عبر واتساب") : QStringLiteral("ملخص الطلب");
  if (whatsappMode) {
    auto* text = desktop_workspace::plainTextLabel(QStringLiteral("هيفتح واتساب على رقم فريق كورفيل، ابعت فيه تفاصيل الجلسة."));
    text->setWordWrap(true);
    config.statusView = text;
    auto* open = new QPushButton(dw::iconOf(kChat, Qt::white, metrics_.px(18)), QStringLiteral("افتح واتساب"));
    open->setObjectName(QStringLiteral("session-open-whatsapp"));
    open->setStyleSheet(QStringLiteral("QPushButton{background:#25A244;color:white;border:none;border-radius:%1px;padding:%2px %3px;}")
                            .arg(metrics_.px(9))
                            .arg(metrics_.px(10))
                            .arg(metrics_.px(18)));
    const QString address = whatsapp->startsWith(QLatin1String("http")) ? *whatsapp : QStringLiteral("https://") + *whatsapp;
    connect(open, &QPushButton::clicked, this, [address] { runDetached(openExternalLink(address)); });
    config.saveButton = open;
    // refresh() sees this button too and passes over it because of its name.
    sendButton_ = open;
    // Clears the pointer to the last summary, so refreshSummary() has nothing to fill in this way.
    summaryHost_ = nullptr;
  } else {
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("session-summary"));
    summaryHost_ = summary;
    config.statusView = summary;
    auto* send = new QPushButton(dw::iconOf(dw::icons::send, Qt::white, metrics_.px(18)),
                                 payment ? QStringLiteral("أرسل الطلب والإيصال") : QStringLiteral("أرسل الطلب"));
    // refresh() recognises the send button by exactly this name; under another name its enabled
    // state would no longer follow the missing items.
    send->setObjectName(QStringLiteral("entry-form-save"));
    send->setDefault(true);
    dw::showBusySpinner(send, isBusy);
    connect(send, &QPushButton::clicked, this, [self] {
      if (self) self->submit();
    });
    config.saveButton = send;
    sendButton_ = send;
  }

  showShell(std::move(config));
  // The summary made above is still empty and the send button hasn't been matched to the missing
  // items, so each rebuild ends with this call.
  refresh();
}

// Fills the form from a session the user picks, then lets the courts cubit look for the matching
// court and department.
QCoro::Task<void> SessionRequestForm::fromSession() {
  const OwnerGuard owner(this);
  QPointer<SessionPickerCubit> picker(sessions_);
  // Started without waiting, so the dialog opens at once and shows a spinner while the sessions
  // load.
  runDetached(picker->load());
  const std::optional<int> position = co_await chooseOfficeSession(this, picker.data(), metrics_);
  // During the wait the form or the picker may have been destroyed, the dialog dismissed or the
  // request completed; in each case nothing is filled in.
  if (!owner || !picker || !position || finished_) co_return;
  // The state is read again because it may have changed since the choice. A list that is no longer
  // loaded, or too short for the row, ends the fill.
  const auto* loaded = std::get_if<SessionPickerLoaded>(&picker->state());
  if (!loaded || *position < 0 || *position >= loaded->sessions.size()) co_return;
  // A copy, so the values stay fixed even if the picker's state changes while the fields are being
  // filled.
  const SessionAutofillModel session = loaded->sessions[*position];
  caseNumber_->setText(session.caseNumber);
  // A session without a year or a date leaves what is typed there alone, while the case number,
  // action and description are replaced even by empty text.
  if (session.caseYear) caseYear_->setText(QString::number(*session.caseYear));
  // Keeps the part before the first space: "2025-06-05 10:00" becomes "2025-06-05".
  if (session.sessionDate) sessionDate_->setText(session.sessionDate->section(QLatin1Char(' '), 0, 0));
  requiredAction_->setText(session.requiredAction);
  caseDescription_->setText(session.partiesLine);
  rebuild();
  // Comes back through the courts cubit's state change, which redraws the form with the match.
  runDetached(courts_->autoMatch(session.chamberName, session.courtName));
}

void SessionRequestForm::submit() {
  // Stops a second click from sending the same request again while the first is on its way.
  if (finished_ || busy()) return;
  // The old message is cleared and the form redrawn before validating, so an earlier refusal
  // doesn't stay on view beside the new result.
  error_.reset();
  rebuild();
  if (!form_->validate()) return;
  const CourtsPickerState& state = courts_->state();
  // Shows a reason above the individual fields; each caller returns straight after it, so no
  // payload is built.
  const auto refuse = [this](const QString& message) {
    error_ = message;
    rebuild();
  };
  // These tests repeat part of missing(), which governs the button, so the rules hold at the
  // moment of sending too. The payload code below depends on this one, as it dereferences both
  // selections.
  if (!state.isOther && (!state.selectedCourt || !state.selectedDepartment)) {
    refuse(QStringLiteral("يرجى اختيار المحكمة والدائرة"));
    return;
  }
  if (state.isOther && (otherCourt_->text().trimmed().isEmpty() || otherDepartment_->text().trimmed().isEmpty())) {
    refuse(QStringLiteral("يرجى كتابة اسم المحكمة والدائرة"));
    return;
  }
  const bool payment = paymentStep();
  // Comes before the test of the method, because with no accounts the user has none to pick and
  // being told to choose one would not help.
  if (payment && manualDetails_.accounts.isEmpty()) {
    refuse(QStringLiteral("لم يتم إعداد أرقام التحويل بعد — تواصل مع الإدارة"));
    return;
  }
  if (payment && (!method_ || receipts_.isEmpty())) {
    refuse(QStringLiteral("اختر طريقة الدفع وارفع صورة إيصال التحويل"));
    return;
  }
  const QString dateText = sessionDate_->text().trimmed();
  const std::optional<QDate> day = EntryDateField::parse(dateText);
  // Runs the same test as the date field. A typed court is skipped for want of sitting days, and
  // text that gives no day has nothing to compare.
  if (!state.isOther && day) {
    if (const std::optional<QString> problem = sessionDateProblem(*day, state.selectedDepartment->workingDays)) {
      refuse(*problem);
      return;
    }
  }
  SessionRequestPayload payload;
  // The payload carries either two typed names or two ids, not a mixture, so names left over from
  // an earlier choice of another court aren't sent with a listed one.
  if (state.isOther) {
    payload.customCourtName = otherCourt_->text().trimmed();
    payload.customDepartmentName = otherDepartment_->text().trimmed();
  } else {
    payload.courtId = state.selectedCourt->id;
    payload.departmentId = state.selectedDepartment->id;
  }
  // The day as the picker would write it: a typed "5/6/2025" must not reach the server as text
  // that reads as 6 May.
  payload.sessionDate = day ? day->toString(QStringLiteral("yyyy-MM-dd")) : dateText;
  payload.requiredAction = requiredAction_->text().trimmed();
  payload.caseNumber = caseNumber_->text().trimmed();
  // Sent as a number, with 0 if the text can't be read as one.
  payload.caseYear = yearOf(caseYear_->text());
  const QString description = caseDescription_->text().trimmed();
  // An empty description leaves the field unset instead of sending blank text.
  if (!description.isEmpty()) payload.caseDescription = description;
  // Receipts and a method may remain from a court that had a fee; they are sent only if payment
  // still applies.
  if (payment) {
    payload.paymentMethod = method_;
    payload.proofImages = receipts_;
  }
  // Nothing waits here: the result arrives through the add cubit's state change, which the
  // constructor connected to answered().
  runDetached(add_->submit(std::move(payload)));
}

}  // namespace corvel
