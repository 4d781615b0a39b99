/*
 * Shows one account's finance record inside a card whose content is swapped as answers arrive. The
 * first show event starts follow(), which awaits the answers of a cached-first stream one by one
 * and passes each to take(). That method turns an answer into an error panel, a "no account" panel
 * or the view built by financeView(), and hands it to showContent(), the single place that
 * replaces the card's content and shares out the page's height. Transactions go through a
 * read-only list model and a delegate that paints each row from the model's roles. Amounts are
 * formatted by money(), and shownMoney() adds direction marks for the text that is drawn.
 */
#include "corvel/features/employees/presentation/pages/my_finance_page.h"

#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/cached_first.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr QRgb kNavy = 0xFF344D70;
constexpr QRgb kRust = 0xFFB4623E;
const QString kExpense = QStringLiteral("مصروف");
// The leading space belongs to the suffix. shownMoney() cuts the number off by this length, so
// money() has to end with exactly this text.
const QString kCurrency = QStringLiteral(" ج.م");
constexpr dw::MaterialIcon kWallet{0xe850};  // account_balance_wallet

// The money text as drawn: the number kept left to right, so that a minus stays in front of it
// inside the Arabic line.
QString shownMoney(double amount) {
  // For 1250.5 the text is "1250.50" plus the four-character suffix, so end is 7: the isolate
  // wraps the digits and the currency stays outside it, in the flow of the Arabic line.
  QString text = MyFinancePage::money(amount);
  const qsizetype end = text.size() - kCurrency.size();
  return QChar(0x2066) + text.left(end) + QChar(0x2069) + text.mid(end);  // LEFT-TO-RIGHT ISOLATE ... POP
}

// Trimming lets a type with stray spaces around it still match the expense word. The text shown in
// the tag stays as received.
QColor typeColor(const QString& type) { return QColor::fromRgba(type.trimmed() == kExpense ? kRust : kNavy); }

// The transaction rows are painted, not built from widgets, so a long history scrolls smoothly.
class TransactionDelegate : public QStyledItemDelegate {
 public:
  TransactionDelegate(const dw::Metrics& metrics, QObject* parent) : QStyledItemDelegate(parent), metrics_(metrics) {}

  // The same size for every row, whatever its data. The list is set to uniform item sizes, so a
  // height that depended on the notes would break its layout.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {metrics_.px(200), metrics_.px(66)}; }

  // Works by narrowing one rectangle: the tag takes its width from the leading side, the date from
  // the trailing side, and the amount and notes share what is left. The three steps therefore have
  // to stay in this order.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const dw::DesignTokens& theme = dw::tokensFor(option.widget);
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(option.direction);

    // Four pixels off the top and bottom leave a gap of eight between neighbouring boxes, and one
    // pixel at the sides keeps the outline inside the row.
    const QRectF box = QRectF(option.rect).adjusted(1, metrics_.px(4), -1, -metrics_.px(4));
    painter->setPen(QPen(QColor::fromRgba(theme.divider), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(box, metrics_.px(10), metrics_.px(10));
    QRect inner = box.toRect().adjusted(metrics_.px(14), 0, -metrics_.px(14), 0);

    // Leading: the type tag.
    const QString type = index.data(MyFinanceTransactionsModel::typeRole).toString();
    const QColor color = index.data(MyFinanceTransactionsModel::typeColorRole).value<QColor>();
    const QFont tagFont = dw::textFont(metrics_.fontPixels(11), QFont::DemiBold);
    const QFontMetrics tagMetrics(tagFont);
    // A width of 0 stands for "no type": nothing is drawn and the amount starts at the edge of the
    // box.
    const int tagWidth = type.isEmpty() ? 0 : tagMetrics.horizontalAdvance(type) + 2 * metrics_.px(9);
    if (tagWidth > 0) {
      const int tagHeight = tagMetrics.height() + 2 * metrics_.px(4);
      // QRect::right() is the last pixel inside, hence the + 1. With inner running from 14 to 313
      // and a tag 60 wide, the tag starts at 254 and ends at 313.
      const QRect tag(rtl ? inner.right() + 1 - tagWidth : inner.left(), inner.center().y() + 1 - tagHeight / 2, tagWidth,
                      tagHeight);
      painter->setPen(Qt::NoPen);
      painter->setBrush(dw::withOpacity(color, 0.08));
      painter->drawRoundedRect(QRectF(tag), metrics_.px(6), metrics_.px(6));
      painter->setFont(tagFont);
      painter->setPen(color);
      painter->drawText(tag, Qt::AlignCenter, type);
      const int used = tagWidth + metrics_.px(12);
      // The tag and a gap of 12 come off the side it was drawn on: the right edge moves in for
      // right to left, the left edge otherwise.
      inner = rtl ? inner.adjusted(0, 0, -used, 0) : inner.adjusted(used, 0, 0, 0);
    }

    // Trailing: the date.
    const QString date = index.data(MyFinanceTransactionsModel::dateRole).toString();
    const QFont smallFont = dw::textFont(metrics_.smallBody());
    if (!date.isEmpty()) {
      const QString shown = dw::isolate(date);
      // Measured on the isolated text, the same string that is drawn, so the rectangle fits it
      // exactly.
      const int width = QFontMetrics(smallFont).horizontalAdvance(shown);
      const QRect at(rtl ? inner.left() : inner.right() + 1 - width, inner.top(), width, inner.height());
      painter->setFont(smallFont);
      painter->setPen(QColor::fromRgba(theme.smallText));
      painter->drawText(at, Qt::AlignVCenter | Qt::AlignHCenter, shown);
      const int used = width + metrics_.px(12);
      inner = rtl ? inner.adjusted(used, 0, 0, 0) : inner.adjusted(0, 0, -used, 0);
    }

    // The amount, and the notes under it.
    const Qt::Alignment side = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const QString notes = index.data(MyFinanceTransactionsModel::notesRole).toString();
    const QFont titleFont = dw::textFont(metrics_.body(), QFont::Bold);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int notesHeight = notes.isEmpty() ? 0 : QFontMetrics(smallFont).height() + metrics_.px(2);
    // Centres the amount and the notes as one block. With a title of 20 and notes of 18 including
    // the gap, the block starts 19 above the middle; without notes the title alone is centred.
    const int top = inner.center().y() + 1 - (titleHeight + notesHeight) / 2;
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(theme.onSurface));
    // The side was already chosen by hand from the direction. AlignAbsolute stops Qt from
    // mirroring it a second time, which would send right-to-left text to the left.
    painter->drawText(QRect(inner.left(), top, inner.width(), titleHeight), side | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    if (!notes.isEmpty()) {
      painter->setFont(smallFont);
      painter->setPen(QColor::fromRgba(theme.bodyText));
      // Shortened to the width left between tag and date, since the row height has room for a
      // single line of notes.
      const QString elided = desktop_workspace::elidedLine(QFontMetrics(smallFont), notes, inner.width());
      painter->drawText(QRect(inner.left(), top + titleHeight + metrics_.px(2), inner.width(), notesHeight),
                        side | Qt::AlignVCenter, elided);
    }
    painter->restore();
  }

 private:
  dw::Metrics metrics_;
};

// The tag is returned without a parent, so the caller has to put it into a layout. The key becomes
// the object name by which the tag can be found.
dw::Tag* totalTag(const QString& caption, double amount, QRgb color, const char* key, const dw::Metrics& metrics) {
  auto* tag = new dw::Tag(caption + shownMoney(amount), QColor::fromRgba(color), std::nullopt,
                          metrics);
  tag->setObjectName(QString::fromLatin1(key));
  return tag;
}

}  // namespace

// --- The transactions model ----------------------------------------------------------------------------

MyFinanceTransactionsModel::MyFinanceTransactionsModel(QList<EmployeePayment> payments, QObject* parent)
    : QAbstractListModel(parent), payments_(std::move(payments)) {}

int MyFinanceTransactionsModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : int(payments_.size());
}

QVariant MyFinanceTransactionsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= payments_.size()) return {};
  const EmployeePayment& payment = payments_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return shownMoney(payment.amount);
    case Qt::AccessibleTextRole:
      // Uses the plain money text, without the invisible direction marks that the display text
      // carries.
      return payment.type + QLatin1Char(' ') + MyFinancePage::money(payment.amount);
    case typeRole:
      return payment.type;
    case typeColorRole:
      return typeColor(payment.type);
    case notesRole:
      return payment.notes;
    case dateRole:
      // "2024-05-01T10:30:00" gives "2024-05-01"; a text without a "T" is its own first section
      // and comes back whole.
      return payment.date ? payment.date->section(QLatin1Char('T'), 0, 0) : QString();
    default:
      return {};
  }
}

// --- The page ------------------------------------------------------------------------------------------

QString MyFinancePage::money(double amount) {
  if (!std::isfinite(amount) || amount == 0) amount = 0;  // also no "-0"
  // 1200 gives "1200", 99.5 gives "99.50" and -75 gives "-75". QString::number ignores the locale,
  // so the digits are Latin and there are no thousands separators.
  const QString number = amount == std::floor(amount) ? QString::number(amount, 'f', 0) : QString::number(amount, 'f', 2);
  return number + kCurrency;
}

// Builds the frame and the spinner only; loading waits for the first show event.
MyFinancePage::MyFinancePage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("my-finance"));
  setLayoutDirection(Qt::RightToLeft);
  // Fills the frame, so that a long list scrolls inside the card instead of stretching the page.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  useCases_ = di::Registry::instance().get<EmployeesUseCases>();

  page_ = new QVBoxLayout(this);
  page_->setContentsMargins(0, 0, 0, 0);
  auto* card = new QWidget;
  body_ = new QVBoxLayout(card);
  body_->setContentsMargins(0, 0, 0, 0);
  auto* surface = new dw::Surface(card);
  surface->setObjectName(QStringLiteral("my-finance-card"));
  // The card has to be item 0 and the stretch item 1, because showContent() sets their stretch
  // factors by index. Both must be in place before its first call below.
  page_->addWidget(surface);
  page_->addStretch();

  auto* waiting = new QWidget;
  waiting->setObjectName(QStringLiteral("my-finance-loading"));
  auto* centre = new QVBoxLayout(waiting);
  centre->addWidget(new dw::Spinner(QColor(dw::tokens::gold), 32), 0, Qt::AlignCenter);
  showContent(waiting);
}

QListView* MyFinancePage::transactionsView() const {
  // Searched under the current content only, so a list that was just replaced and still waits for
  // deletion is not found.
  return content_ ? content_->findChild<QListView*>(QStringLiteral("my-finance-transactions")) : nullptr;
}

void MyFinancePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event each time the page becomes visible again, for example when it is hidden
  // and shown, so the flag keeps the load from starting twice.
  if (started_) return;
  // Read once, when the page is first shown; opening the page again makes a new page and reads again.
  started_ = true;
  // Nobody awaits this task, so follow() has to deal with its own exceptions and with the page
  // going away.
  async::runDetached(follow());
}

// Awaits the stream's answers in turn and shows each as it comes, so a later answer replaces an
// earlier one on screen.
QCoro::Task<void> MyFinancePage::follow() {
  const OwnerGuard owner(this);
  // A local copy, also captured by the loader, keeps the use cases alive while the coroutine is
  // suspended, even if the page and its own pointer are destroyed.
  const std::shared_ptr<EmployeesUseCases> useCases = useCases_;
  auto loader = [useCases](ApiMode mode) { return useCases->myFinance(mode); };
  std::exception_ptr error;
  try {
    auto stream = cachedFirstResult(std::move(loader));
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      // The page may have been deleted during the co_await before this point, so the guard is
      // asked before any member is touched.
      if (!owner) co_return;
      take(*it);
      co_await ++it;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error && owner) {
    // A thrown exception is turned into the same kind of failure answer the stream can deliver, so
    // take() handles both in one way.
    const Answer failed(ResultFailure{mapExceptionToFailure(error)});
    take(failed);
  }
}

// Failure is checked first, then an answer without an account, and only then is the record read;
// each outcome replaces the whole content of the card.
void MyFinancePage::take(const Answer& answer) {
  const dw::Metrics metrics = dw::DesktopWorkspace::metricsOf(this);
  if (answer.isFailure()) {
    const FailureRef failure = answer.failure();
    // The mapped user message comes first, then the failure's own text, and an empty text when
    // there is no failure object.
    const QString message = userMessageFor(failure).value_or(failure ? failure->message() : QString());
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر تحميل العهدة"), message, {}, dw::icons::cloudOff, metrics);
    panel->setObjectName(QStringLiteral("my-finance-error"));
    panel->setRefused(refusedToAccount(failure));
    showContent(panel);
    return;
  }
  const std::optional<EmployeeFinance>& finance = answer.data();
  // A successful answer may carry no account at all. That differs from an account without
  // transactions, which financeView() handles.
  if (!finance) {
    auto* panel = new dw::StatePanel(QStringLiteral("لا توجد عهدة لهذا الحساب"),
                                     QStringLiteral("العهدة تخص حسابات الموظفين والمحامين المساعدين."), {},
                                     kWallet, metrics);
    panel->setObjectName(QStringLiteral("my-finance-none"));
    showContent(panel);
    return;
  }
  showContent(financeView(*finance));
}

// Returns a widget without a parent; showContent() gives it one by adding it to the card's layout.
QWidget* MyFinancePage::financeView(const EmployeeFinance& finance) {
  const dw::Metrics metrics = dw::DesktopWorkspace::metricsOf(this);
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("my-finance-view"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics.px(14));

  const FinanceTotals totals = EmployeesUseCases::totals(finance);
  auto* tags = new QWidget;
  tags->setObjectName(QStringLiteral("my-finance-totals"));
  auto* flow = new dw::FlowLayout(metrics.px(8), metrics.px(8), tags);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->addWidget(totalTag(QStringLiteral("العهدة الحالية: "), totals.balance, kNavy, "my-finance-balance", metrics));
  flow->addWidget(totalTag(QStringLiteral("العهد: "), totals.custody, kNavy, "my-finance-custody", metrics));
  flow->addWidget(totalTag(QStringLiteral("المصروفات: "), totals.expenses, kRust, "my-finance-expenses", metrics));
  column->addWidget(tags);

  if (finance.payments.isEmpty()) {
    auto* empty = new dw::StatePanel(QStringLiteral("لا توجد معاملات"), QStringLiteral("لم تُسجَّل لك عهدة أو مصروفات بعد."),
                                     {}, dw::icons::searchOff, metrics);
    empty->setObjectName(QStringLiteral("my-finance-empty"));
    column->addWidget(empty);
    // Takes up the spare height, so the panel stays directly under the totals.
    column->addStretch(1);
    return view;
  }
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("my-finance-transactions"));
  // A view does not own its model or delegate, so both get the list as parent and are deleted with
  // it. The model holds its own list of payments, so the view does not depend on the answer
  // staying alive.
  list->setModel(new MyFinanceTransactionsModel(finance.payments, list));
  list->setItemDelegate(new TransactionDelegate(metrics, list));
  list->setUniformItemSizes(true);
  list->setFrameShape(QFrame::NoFrame);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport and the style sheet both leave the background unpainted, so the card's surface
  // shows between the rows.
  list->viewport()->setAutoFillBackground(false);
  list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  list->setMinimumHeight(metrics.px(240));
  column->addWidget(list, 1);
  return view;
}

// Takes over the new widget and disposes of the old one. The old one is hidden at once because
// deleteLater() waits for the event loop, and until then it would still be visible over the card.
void MyFinancePage::showContent(QWidget* content) {
  if (content_) {
    body_->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  body_->addWidget(content_);
  // The card grows with a transactions list and hugs anything else.
  const bool list = transactionsView() != nullptr;
  // Read after content_ is set, since transactionsView() looks inside it. With a list the card
  // gets all the spare height; otherwise the stretch below it does.
  page_->setStretch(0, list ? 1 : 0);
  page_->setStretch(1, list ? 0 : 1);
}

}  // namespace corvel
