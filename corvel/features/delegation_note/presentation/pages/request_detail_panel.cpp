/*
 * Shows one service request and lets the user pay for it or cancel it. A RequestDetailCubit loads
 * the request, and each state it reports replaces the panel's body with a spinner, an error or the
 * full detail, while the back button above stays in place. The two free functions choose which
 * facts and file links the detail shows. Paying and cancelling are coroutines that, on success,
 * load the request again and then tell the caller through onChanged_.
 */
#include "corvel/features/delegation_note/presentation/pages/request_detail_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/delegation/request_status_ui.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/delegation_note/presentation/pages/payment_dialog.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;
using async::runDetached;

namespace {

const QColor kDetailGold = QColor::fromRgb(0xA7, 0x7D, 0x3B);
const QColor kDetailNavy = QColor::fromRgb(0x34, 0x4D, 0x70);
constexpr dw::MaterialIcon kPayments{0xef63};

// Reads a member of a block that may be absent, through a pointer to member, so one template
// serves both the session and the lawsuit block. A missing block gives no value, just like a
// missing field.
template <typename Block, typename Field>
std::optional<QString> fieldOf(const std::optional<Block>& block, Field field) {
  if (!block) return std::nullopt;
  return (*block).*field;
}

// The first value when it is there at all (blank included), else the fallback.
std::optional<QString> orElse(std::optional<QString> first, std::optional<QString> fallback) {
  return first ? first : fallback;
}

}  // namespace

// Gives label and value pairs in display order and leaves out those with no value or only blanks.
// The trimming serves that test alone; the value itself is passed on as it came.
QList<std::pair<QString, QString>> requestFactLines(const ServiceRequestDetailModel& detail) {
  std::optional<QString> fee;
  if (detail.summary.totalFee) {
    // Rounds to a whole number with halves going up: 149.5 becomes 150 and 149.4 becomes 149.
    fee = QString::number(static_cast<qint64>(std::floor(*detail.summary.totalFee + 0.5))) + QStringLiteral(" ج.م");
  }
  const auto& s = detail.session;
  const auto& l = detail.lawsuit;
  // Where two sources are named, the session's value comes before the other one. A session value
  // that is present but blank still wins and is then dropped by the loop below, so the line
  // disappears instead of showing the lawsuit's value.
  const std::pair<QString, std::optional<QString>> lines[] = {
      {QStringLiteral("الرسوم"), fee},
      {QStringLiteral("المحكمة"),
       orElse(fieldOf(s, &SessionDetailBlock::courtName), fieldOf(l, &LawsuitDetailBlock::primaryCourtName))},
      {QStringLiteral("الدائرة"),
       orElse(fieldOf(s, &SessionDetailBlock::departmentName), fieldOf(l, &LawsuitDetailBlock::partialCourtName))},
      {QStringLiteral("رقم القضية"), fieldOf(s, &SessionDetailBlock::caseNumber)},
      {QStringLiteral("تاريخ الجلسة"), fieldOf(s, &SessionDetailBlock::sessionDate)},
      {QStringLiteral("المطلوب"),
       orElse(fieldOf(s, &SessionDetailBlock::requiredAction), fieldOf(l, &LawsuitDetailBlock::lawyerNotes))},
      {QStringLiteral("قرار المحكمة"), orElse(fieldOf(s, &SessionDetailBlock::courtDecision), detail.decisionText)},
      {QStringLiteral("ملاحظات المنصة"), detail.adminNotes},
      {QStringLiteral("تعديل مطلوب"), detail.changeRequestNote},
  };
  QList<std::pair<QString, QString>> out;
  for (const auto& [label, value] : lines) {
    if (value && !value->trimmed().isEmpty()) out.append({label, *value});
  }
  return out;
}

// Keeps the links that begin with the https scheme in lower case and drops the rest, absent ones
// included. The order is petition, decision, court decision, and a link that occurs twice is
// listed twice.
QStringList requestFileLinks(const ServiceRequestDetailModel& detail) {
  QStringList out;
  for (const std::optional<QString>& link :
       {detail.petitionUrl, detail.decisionFileUrl, fieldOf(detail.session, &SessionDetailBlock::courtDecisionFile)}) {
    if (link && link->startsWith(QLatin1String("https://"))) out << *link;
  }
  return out;
}

// The back row is added first, so every body that redraw() appends lands below it. column_ and the
// signal must be ready before the first redraw and load(). The registry is kept because pay()
// needs it later for the payment dialog.
RequestDetailPanel::RequestDetailPanel(qint64 requestId, di::Registry& registry, std::function<void()> onBack,
                                       std::function<void()> onChanged, const dw::Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      requestId_(requestId),
      registry_(registry),
      onBack_(std::move(onBack)),
      onChanged_(std::move(onChanged)),
      metrics_(metrics),
      holder_(registry.create<RequestDetailCubit>()) {
  auto* inner = new QWidget;
  column_ = new QVBoxLayout(inner);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(metrics_.px(10));
  auto* back = new QPushButton(dw::iconOf(dw::icons::arrowForward, kDetailNavy, metrics_.px(18)), QStringLiteral("كل الطلبات"));
  back->setObjectName(QStringLiteral("request-back"));
  back->setFlat(true);
  back->setCursor(Qt::PointingHandCursor);
  connect(back, &QPushButton::clicked, this, [this] {
    if (onBack_) onBack_();
  });
  auto* backRow = new QHBoxLayout;
  backRow->addWidget(back);
  backRow->addStretch(1);
  column_->addLayout(backRow);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new dw::Surface(inner, std::nullopt, std::nullopt, metrics_));
  outer->addStretch(1);
  connect(holder_.get(), &StateHolder::stateChanged, this, &RequestDetailPanel::redraw);
  redraw();
  runDetached(holder_->load(requestId_));
}

// A load may still be running when the panel goes, so the cubit is closed before the members are
// destroyed.
RequestDetailPanel::~RequestDetailPanel() { holder_->close(); }

// Swaps the body for one that fits the current state. The old body is hidden at once, so the two
// are not seen together, and deleted later from the event loop. On the first call there is no old
// body; a state that is neither loaded nor error shows the spinner.
void RequestDetailPanel::redraw() {
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  const RequestDetailState& state = holder_->state();
  if (const auto* loaded = std::get_if<RequestDetailLoaded>(&state)) {
    body_ = buildDetail(loaded->detail);
  } else if (const auto* error = std::get_if<RequestDetailError>(&state)) {
    body_ = new dw::StatePanel(QStringLiteral("تعذّر تحميل الطلب"), error->message, {}, dw::icons::searchOff, metrics_);
    body_->setObjectName(QStringLiteral("request-error"));
  } else {
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("request-progress"));
    auto* layout = new QVBoxLayout(body_);
    layout->addWidget(new dw::Spinner(kDetailNavy, 32, metrics_), 0, Qt::AlignCenter);
    body_->setMinimumHeight(metrics_.px(160));
  }
  column_->addWidget(body_);
}

// Returns a widget without a parent, which redraw() places in the column. The detail is a
// reference into the cubit's state and may be gone after the next change, so the click handlers
// must not hold on to it.
QWidget* RequestDetailPanel::buildDetail(const ServiceRequestDetailModel& detail) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("request-detail"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(8));

  auto* header = new QHBoxLayout;
  auto* title = desktop_workspace::plainTextLabel(detail.summary.serviceLabel + QStringLiteral(" — ") + detail.summary.referenceNumber);
  title->setObjectName(QStringLiteral("request-title"));
  title->setWordWrap(true);
  QFont titleFont = title->font();
  titleFont.setPixelSize(qRound(metrics_.fontPx(19)));
  titleFont.setWeight(QFont::Bold);
  title->setFont(titleFont);
  header->addWidget(title, 1);
  auto* status = new dw::Tag(detail.summary.clientStatusLabel, RequestStatusUi::color(detail.summary.clientStatusColor),
                             std::nullopt, metrics_);
  status->setObjectName(QStringLiteral("request-status"));
  header->addWidget(status);
  column->addLayout(header);

  for (const auto& [label, value] : requestFactLines(detail)) {
    auto* line = desktop_workspace::plainTextLabel(label + QStringLiteral(": ") + value);
    line->setObjectName(QStringLiteral("request-fact"));
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(line);
  }

  if (!detail.timeline.isEmpty()) {
    column->addWidget(new dw::SectionHeading(QStringLiteral("مسار الطلب"), {}, nullptr, metrics_));
    for (const TimelineStep& step : detail.timeline) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("request-step"));
      row->setProperty("stepState", step.state);
      auto* rowLayout = new QHBoxLayout(row);
      rowLayout->setContentsMargins(0, 0, 0, 0);
      // A finished step gets the check icon in navy. Cancelled and all other steps are gold and
      // differ only by icon, so an unknown state looks like an upcoming one. The iconColor
      // property repeats the pixmap's colour and must change with it.
      const bool done = step.state == u"done";
      const dw::MaterialIcon icon =
          done ? dw::icons::taskAlt : (step.state == u"cancelled" ? dw::icons::cancel : dw::icons::eventAvailable);
      auto* mark = desktop_workspace::plainTextLabel();
      mark->setPixmap(dw::iconPixmap(icon, done ? kDetailNavy : kDetailGold, metrics_.px(20)));
      mark->setProperty("iconColor", done ? kDetailNavy : kDetailGold);
      rowLayout->addWidget(mark, 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      auto* stepTitle = desktop_workspace::plainTextLabel(step.title);
      stepTitle->setObjectName(QStringLiteral("request-step-title"));
      stepTitle->setWordWrap(true);
      texts->addWidget(stepTitle);
      if (step.note) {
        auto* note = desktop_workspace::plainTextLabel(*step.note);
        note->setObjectName(QStringLiteral("request-step-note"));
        note->setWordWrap(true);
        note->setProperty("muted", true);
        texts->addWidget(note);
      }
      rowLayout->addLayout(texts, 1);
      if (step.date) {
        // Keeps the part before the first T, so YYYY-MM-DDThh:mm shows as YYYY-MM-DD; a text
        // without a T is shown whole.
        auto* date = desktop_workspace::plainTextLabel(step.date->section(u'T', 0, 0));
        date->setObjectName(QStringLiteral("request-step-date"));
        rowLayout->addWidget(date, 0, Qt::AlignTop);
      }
      column->addWidget(row);
    }
  }

  for (const QString& link : requestFileLinks(detail)) {
    auto* open = new QPushButton(dw::iconOf(dw::icons::openInNew, kDetailNavy, metrics_.px(16)), QStringLiteral("فتح الملف"));
    open->setObjectName(QStringLiteral("request-file"));
    open->setProperty("address", link);
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    // The link is captured by value, because the list it comes from lives only as long as this
    // loop.
    connect(open, &QPushButton::clicked, this, [link] { runDetached(openExternalLink(link)); });
    auto* row = new QHBoxLayout;
    row->addWidget(open);
    row->addStretch(1);
    column->addLayout(row);
  }

  auto* actions = new QHBoxLayout;
  actions->setSpacing(metrics_.px(10));
  if (detail.summary.canPay) {
    auto* payButton = new QPushButton(dw::iconOf(kPayments, Qt::white, metrics_.px(16)), QStringLiteral("الدفع"));
    payButton->setObjectName(QStringLiteral("request-pay"));
    payButton->setDefault(true);
    connect(payButton, &QPushButton::clicked, this, [this] { runDetached(pay()); });
    actions->addWidget(payButton);
  }
  // Either field is enough: a request whose client status key says something else can still be
  // cancelled while its own status is pending.
  const bool pending = detail.summary.clientStatusKey == u"pending" || detail.summary.status == u"pending";
  if (pending) {
    auto* cancelButton = new QPushButton(dw::iconOf(dw::icons::cancel, kDetailNavy, metrics_.px(16)), QStringLiteral("إلغاء الطلب"));
    cancelButton->setObjectName(QStringLiteral("request-cancel"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { runDetached(cancel()); });
    actions->addWidget(cancelButton);
  }
  actions->addStretch(1);
  column->addLayout(actions);
  return body;
}

// The panel may be destroyed while the answer is awaited, so the guard is checked before any
// member is used. If the cubit reports no cancellation, nothing is reloaded and the caller is not
// told.
QCoro::Task<void> RequestDetailPanel::cancel() {
  const OwnerGuard owner(this);
  RequestDetailCubit* holder = holder_.get();
  const bool cancelled = co_await holder->cancel(requestId_);
  if (!owner || !cancelled) co_return;
  // Loaded anew so that the actions match the request's new status.
  runDetached(holder_->load(requestId_));
  // Called last: the callback is the caller's code and may remove this panel, and no member is
  // touched after it.
  if (onChanged_) onChanged_();
}

// Only a recorded true goes on. False from the close button and an empty outcome from any other
// dismissal both differ from true, so they leave the request as shown, with no reload.
QCoro::Task<void> RequestDetailPanel::pay() {
  const OwnerGuard owner(this);
  const std::optional<bool> paid = co_await showPaymentDialog(this, requestId_, registry_, metrics_);
  if (!owner || paid != true) co_return;
  runDetached(holder_->load(requestId_));
  if (onChanged_) onChanged_();
}

}  // namespace corvel
