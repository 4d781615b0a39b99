/*
 * Shows the notifications as a right-to-left page with a heading, a search field, filter chips and
 * tiles painted by a delegate. The constructor builds the widgets, listens to the cubit and starts
 * a load; each state change then selects the loading, error or loaded view. For loaded rows,
 * buildLoaded renews the heading and counts, redrawList filters the rows into the model, and
 * fitList sizes the list to its tiles. A tap marks an unread notification, then opens a route or
 * link or toggles the body. Marking ends in another load, so the page never edits a read flag
 * itself.
 */
#include "corvel/features/notifications/presentation/pages/notifications_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/notifications/domain/notification_targets.h"
#include "corvel/features/notifications/domain/usecases/notifications_usecases.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace notifications_page {

constexpr int kBodyPixels = 13;
constexpr double kBodyLineHeight = 1.6;
constexpr int kTilePadding = 14;
constexpr int kTileGap = 8;
constexpr int kIconSize = 22;
constexpr dw::MaterialIcon kTuneIcon{0xe429};
constexpr dw::MaterialIcon kDoneAllIcon{0xe877};

// One filter button: no value shows all rows, true the office's and false the others. The key
// becomes the button's object name.
struct Chip {
  std::optional<bool> filter;
  const char16_t* text;
  const char* key;
};
// The order is shared: chips_ is filled from this array, and buildLoaded and redrawList pair
// counts and checked states with it by index. A new or moved chip needs the same change in the
// counts array.
constexpr Chip kChips[] = {
    {std::nullopt, u"الكل", "notifications-tab-null"},
    {true, u"المكتب وورقة الشغل", "notifications-tab-true"},
    {false, u"من كورفيل", "notifications-tab-false"},
};

QFont titleFont(bool read) { return dw::textFont(15, read ? 600 : 800); }
QFont bodyFont() { return dw::textFont(kBodyPixels); }
QFont timeFont() { return dw::textFont(12); }

// The body laid out in a width: all of it, or at most two lines with an ellipsis at the end.
QStringList bodyLines(const QString& body, int width, bool whole) {
  QStringList lines;
  // A tile narrower than its icon and time leaves no positive width, and then there is nothing to
  // lay out.
  if (body.isEmpty() || width <= 0) return lines;
  const QFontMetrics metrics(bodyFont());
  QTextLayout layout(body, bodyFont());
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  // A long unbroken text, such as a link, is split inside the word instead of running out of the
  // tile.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<QPair<int, int>> spans;
  // Each line needs its width before the next is created, because the next one starts where this
  // one ended. An invalid line means the text is used up.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    spans.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  for (qsizetype i = 0; i < spans.size(); ++i) {
    // Exactly two lines are shown in full. With five, the second receives all the text from its
    // own start, not just its span, so that there is something to cut and mark with an ellipsis.
    if (!whole && i == 1 && spans.size() > 2) {
      lines << desktop_workspace::elidedLine(metrics, body.mid(spans[i].first), width);
      break;
    }
    // A span includes the blank at which the line wrapped; left in, it could shift right-aligned
    // text.
    lines << body.mid(spans[i].first, spans[i].second).trimmed();
  }
  return lines;
}

// 13 * 1.6 = 20.8, rounded to 21 pixels. sizeHint and paint both use it, so the reserved height
// and the drawn lines stay in step.
int lineHeight() { return qRound(kBodyPixels * kBodyLineHeight); }

// A free coroutine that owns what it needs: marking goes on if the page closes, since the use
// cases are held by shared pointer and the page is only watched.
QCoro::Task<void> markThenReload(std::shared_ptr<NotificationsUseCases> useCases, QList<NotificationEntity> marked,
                                 QPointer<NotificationsPage> page, std::function<void()> reload) {
  // Taken before the suspension and asked after it, so a page destroyed during the request is not
  // reloaded.
  const OwnerGuard owner(page.data());
  QCoro::Task<ApiResult<void>> sent = useCases->markRead(std::move(marked));
  co_await std::move(sent);  // a refusal shows nothing: the reload shows the stored flags
  if (owner && reload) reload();
}

}  // namespace notifications_page

using namespace notifications_page;

// --- The list model

int NotificationsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant NotificationsListModel::data(const QModelIndex& index, int role) const {
  // The view may ask with an index that no longer matches a row; it gets an empty value.
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const NotificationEntity& n = rows_.at(index.row());
  switch (role) {
    case KeyRole:
      return QStringLiteral("notification-%1").arg(n.id);
    case ReadRole:
      return n.isRead;
    case ExpandedRole:
      // An empty expanded_ equals no id, so without an opened notification every tile is
      // collapsed.
      return expanded_ == n.id;
    case TitleRole:
    case Qt::DisplayRole:
      return n.title;
    case BodyRole:
      return n.body;
    case TimeRole:
      return timeText(n.createdAt);
    default:
      return {};
  }
}

// The whole set is replaced by a reset, so indexes taken earlier become invalid. Keep an id across
// this call and find its row again with rowOf. The caller must refit the list afterwards, as the
// number and height of tiles may differ.
void NotificationsListModel::show(QList<NotificationEntity> rows, std::optional<qint64> expanded) {
  beginResetModel();
  rows_ = std::move(rows);
  expanded_ = expanded;
  endResetModel();
}

// Searches only the rows now shown; an id hidden by the filter or search gives -1, which callers
// must check.
int NotificationsListModel::rowOf(qint64 id) const {
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    if (rows_.at(i).id == id) return int(i);
  }
  return -1;
}

QString NotificationsListModel::timeText(const QString& createdAt) {
  const std::optional<QDateTime> parsed = iso::parse(createdAt);
  // A text that cannot be parsed is shown as it came rather than as a blank.
  if (!parsed) return createdAt;
  // Shown in the computer's time zone: 09:07 on 5 March 2024 becomes "5/3/2024 09:07", with only
  // hour and minute padded to two digits.
  const QDateTime local = parsed->toLocalTime();
  // By hand: the Arabic locale would print Arabic-Indic digits and direction marks.
  return QStringLiteral("%1/%2/%3 %4:%5")
      .arg(local.date().day())
      .arg(local.date().month())
      .arg(local.date().year())
      .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

// --- The tile

QSize NotificationTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // Heights depend on the wrapping width, so the viewport's real width is preferred; the option's
  // rectangle and then 600 stand in when there is no view.
  const int width = view ? view->viewport()->width() : (option.rect.width() > 0 ? option.rect.width() : 600);
  const bool expanded = index.data(NotificationsListModel::ExpandedRole).toBool();
  // Mirrors paint's horizontal layout but reserves room for a full-length time. At width 600 this
  // leaves 526 minus the time's width: 28 for padding, 22 for the icon and two gaps of 12 are
  // taken off. Change both places together.
  const int textWidth = width - 2 * kTilePadding - kIconSize - 12 - QFontMetrics(timeFont()).horizontalAdvance(
                                                                          QStringLiteral("00/00/0000 00:00")) - 12;
  // A collapsed tile reserves two lines even for a shorter body, so collapsed tiles are equally
  // high. An expanded one takes its real count, at least one.
  const int lines = expanded ? int(qMax<qsizetype>(1, bodyLines(index.data(NotificationsListModel::BodyRole).toString(),
                                                                  textWidth, true).size()))
                             : 2;
  // With a title H pixels high, a collapsed tile needs 28 + H + 4 + 42 = H + 74, and the gap below
  // brings the row to H + 82.
  const int height = 2 * kTilePadding + QFontMetrics(titleFont(false)).height() + 4 + lines * lineHeight();
  return {width, height + kTileGap};
}

void NotificationTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const dw::DesignTokens& tokens = dw::tokensFor(option.widget);
  const bool read = index.data(NotificationsListModel::ReadRole).toBool();
  const bool expanded = index.data(NotificationsListModel::ExpandedRole).toBool();
  // The gap counted in sizeHint belongs to the row but stays unpainted, which separates the tiles.
  const QRect box = option.rect.adjusted(0, 0, 0, -kTileGap);
  // The view uses the same painter for the following tiles, so font, pen and render hints must be
  // put back at the end.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // A one-pixel pen is centred on its path; the half-pixel inset puts the border on whole pixels
  // instead of smearing it over two.
  shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  QColor accent(dw::tokens::gold);
  if (!read) {
    QColor wash = accent;
    wash.setAlphaF(0.07);
    painter->fillPath(shape, wash);
  }
  painter->setPen(QPen(QColor(tokens.divider), 1));
  painter->drawPath(shape);

  // QRect::right() is the last pixel inside, hence the + 1 below: with inner.right() at 99 the
  // icon starts at 78 and covers 78 to 99, which is 22 pixels.
  const QRect inner = box.adjusted(kTilePadding, kTilePadding, -kTilePadding, -kTilePadding);
  // Right to left: the icon at the right edge, the time at the left.
  const QRect iconBox(inner.right() - kIconSize + 1, inner.top(), kIconSize, kIconSize);
  dw::paintIcon(*painter, iconBox, read ? dw::icons::notificationsNone : dw::icons::notificationsActive,
                read ? QColor(dw::tokens::neutralIcon) : accent);
  const QString time = index.data(NotificationsListModel::TimeRole).toString();
  painter->setFont(timeFont());
  painter->setPen(QColor(tokens.smallText));
  const int timeWidth = QFontMetrics(timeFont()).horizontalAdvance(time);
  painter->drawText(QRect(inner.left(), inner.top(), timeWidth, QFontMetrics(timeFont()).height()),
                    Qt::AlignLeft | Qt::AlignTop, dw::isolate(time));

  const int textRight = iconBox.left() - 12;
  // The text starts after the time as really measured, so a shorter time leaves more room for
  // title and body.
  const int textLeft = inner.left() + timeWidth + 12;
  painter->setFont(titleFont(read));
  painter->setPen(QColor(tokens.onSurface));
  const QFontMetrics titleMetrics(titleFont(read));
  const QRect titleBox(textLeft, inner.top(), textRight - textLeft, titleMetrics.height());
  painter->drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter,
                    desktop_workspace::elidedLine(titleMetrics, index.data(NotificationsListModel::TitleRole).toString(), titleBox.width()));
  painter->setFont(bodyFont());
  painter->setPen(QColor(tokens.bodyText));
  int y = titleBox.bottom() + 4;
  // The same wrapping function as in sizeHint; a different one here could draw more lines than the
  // row has room for.
  for (const QString& line : bodyLines(index.data(NotificationsListModel::BodyRole).toString(), titleBox.width(), expanded)) {
    painter->drawText(QRect(textLeft, y, titleBox.width(), lineHeight()), Qt::AlignRight | Qt::AlignVCenter, line);
    y += lineHeight();
  }
  painter->restore();
}

// --- The page

NotificationsPage::NotificationsPage(QWidget* parent) : QWidget(parent) {
  di::Registry& registry = di::Registry::instance();
  // The destructor closes this cubit, so it must not be one that another page uses.
  cubit_ = registry.create<RecordsBoardCubit<NotificationEntity>>();
  useCases_ = registry.get<NotificationsUseCases>();
  setLayoutDirection(Qt::RightToLeft);

  stack_ = new QStackedLayout(this);
  loadingView_ = new QWidget;
  auto* loadingLayout = new QVBoxLayout(loadingView_);
  loadingLayout->addWidget(new dw::Spinner(QColor(dw::tokens::gold), 32), 0, Qt::AlignCenter);
  stack_->addWidget(loadingView_);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(12);
  headerHolder_ = new QVBoxLayout;
  column->addLayout(headerHolder_);
  // Typing filters the rows already loaded and starts no request. The callback touches model_,
  // list_ and empty_, which are built further down, so it must not run before they exist.
  search_ = new dw::ListSearchField(QString(), QStringLiteral("ابحث في الإشعارات..."), [this] { redrawList(); });
  search_->setObjectName(QStringLiteral("notifications-search"));
  column->addWidget(search_);
  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(8);
  for (const Chip& chip : kChips) {
    auto* button = new QPushButton;
    button->setObjectName(QLatin1String(chip.key));
    button->setProperty("variant", QStringLiteral("chip"));
    // A click toggles the button by itself, so clicking the active chip would uncheck it;
    // redrawList sets all the chips again from filter_.
    button->setCheckable(true);
    const std::optional<bool> value = chip.filter;
    connect(button, &QPushButton::clicked, this, [this, value] { setFilter(value); });
    chipRow->addWidget(button);
    chips_ << button;
  }
  chipRow->addStretch();
  column->addLayout(chipRow);
  model_ = new NotificationsListModel(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("notifications-list"));
  list_->setModel(model_);
  list_->setItemDelegate(new NotificationTileDelegate(list_));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  // The catalog frame scrolls the page: the list shows all its tiles and paints only the visible ones.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setResizeMode(QListView::Adjust);
  // The fixed vertical policy goes with fitList, which sets the exact height; with the scroll bars
  // off, a list that is too short would cut off tiles.
  list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  list_->setMouseTracking(true);
  // Hands on the id instead of the index, because a tap can replace the model's rows.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) tap(model_->at(index.row()).id);
  });
  column->addWidget(list_, 1);
  empty_ = new dw::StatePanel(QStringLiteral("لا توجد إشعارات"), QStringLiteral("ستظهر هنا تنبيهات المكتب والجلسات والمواعيد."),
                              {}, dw::icons::notificationsNone);
  empty_->setObjectName(QStringLiteral("notifications-empty"));
  column->addWidget(empty_, 1);
  loadedView_ = new dw::Surface(content);
  stack_->addWidget(loadedView_);

  // Connected before the load starts, so that a state set during the load's first step is not
  // missed.
  connect(cubit_.get(), &StateHolder::stateChanged, this, &NotificationsPage::stateChanged);
  async::runDetached(cubit_->load());
}

NotificationsPage::~NotificationsPage() { cubit_->close(); }

// The reference points into the cubit's current state, so use it before the state can change and
// copy what must last longer. The static empty list gives the other states something to refer to.
const QList<NotificationEntity>& NotificationsPage::rows() const {
  static const QList<NotificationEntity> none;
  const auto* loaded = std::get_if<RecordsBoardLoaded<NotificationEntity>>(&cubit_->state());
  return loaded ? loaded->records : none;
}

void NotificationsPage::stateChanged() {
  const RecordsBoardState<NotificationEntity>& state = cubit_->state();
  if (std::holds_alternative<RecordsBoardLoading>(state)) {
    stack_->setCurrentWidget(loadingView_);
    return;
  }
  if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // The last error view stays in the stack after a recovery and is replaced at the next error,
    // so there is at most one.
    if (errorView_) {
      stack_->removeWidget(errorView_);
      errorView_->deleteLater();
    }
    auto* panel = new dw::StatePanel(QStringLiteral("تعذّر تحميل الإشعارات"), error->message, {}, dw::icons::cloudOff);
    panel->setRefused(error->refused);
    errorView_ = new dw::Surface(panel);
    errorView_->setObjectName(QStringLiteral("notifications-error"));
    stack_->addWidget(errorView_);
    stack_->setCurrentWidget(errorView_);
    return;
  }
  // Loading and error have returned above. rows() would give an empty list for a state without
  // records, so this step needs no check of its own.
  buildLoaded();
  stack_->setCurrentWidget(loadedView_);
}

void NotificationsPage::buildLoaded() {
  const QList<NotificationEntity>& all = rows();
  QList<NotificationEntity> unread;
  int office = 0;
  for (const NotificationEntity& n : all) {
    if (!n.isRead) unread << n;
    if (isOfficeNotification(n.data)) ++office;
  }
  // The heading is rebuilt for each loaded state. It is hidden at once because deleteLater waits
  // for the event loop and old and new would show together; deleting directly could destroy a
  // button whose click is still being handled.
  if (header_) {
    header_->hide();
    header_->deleteLater();
  }
  auto* trailing = new QWidget;
  auto* buttons = new QHBoxLayout(trailing);
  buttons->setContentsMargins(0, 0, 0, 0);
  const QString settingsRoute = QStringLiteral("notificationSettings");
  // Asked anew at each rebuild; without an openable settings route there is no button.
  if (WorkspaceNavigation::canOpenOf(this, settingsRoute)) {
    auto* settings = new QPushButton(QStringLiteral("إعدادات الإشعارات"));
    settings->setObjectName(QStringLiteral("notifications-settings"));
    settings->setProperty("variant", QStringLiteral("outlined"));
    settings->setIcon(dw::iconOf(kTuneIcon, QColor(dw::tokens::gold), 18));
    connect(settings, &QPushButton::clicked, this, [this, settingsRoute] { WorkspaceNavigation::of(this)(settingsRoute); });
    buttons->addWidget(settings);
  }
  if (!unread.isEmpty()) {
    auto* readAll = new QPushButton(QStringLiteral("تعليم الكل كمقروء"));
    readAll->setObjectName(QStringLiteral("notifications-read-all"));
    readAll->setProperty("variant", QStringLiteral("text"));
    readAll->setIcon(dw::iconOf(kDoneAllIcon, QColor(dw::tokens::gold), 18));
    // The unread rows are copied into the handler, since the state they came from may be gone by
    // the time of the click.
    connect(readAll, &QPushButton::clicked, this, [this, unread] { markRead(unread); });
    buttons->addWidget(readAll);
  }
  const QString subtitle = unread.isEmpty() ? QStringLiteral("لا إشعارات جديدة")
                                            : QStringLiteral("%1 إشعار غير مقروء").arg(unread.size());
  header_ = new dw::SectionHeading(QStringLiteral("الإشعارات"), subtitle, trailing);
  header_->setObjectName(QStringLiteral("notifications-heading"));
  headerHolder_->addWidget(header_);

  // Counted over all loaded rows, whatever the filter or search: 10 rows with 7 from the office
  // give 10, 7 and 3, in the order of kChips.
  const int counts[] = {int(all.size()), office, int(all.size()) - office};
  for (qsizetype i = 0; i < chips_.size(); ++i) {
    chips_[i]->setText(QStringLiteral("%1  %2").arg(QString::fromUtf16(kChips[i].text)).arg(counts[i]));
  }
  redrawList();
}

void NotificationsPage::redrawList() {
  // Two empty optionals are equal, so the first chip is checked when no filter is set.
  for (qsizetype i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(kChips[i].filter == filter_);
  const QString needle = search_->text().trimmed();
  QList<NotificationEntity> shown;
  for (const NotificationEntity& n : rows()) {
    // An empty filter_ skips this test; true keeps the office rows and false the others.
    if (filter_ && isOfficeNotification(n.data) != *filter_) continue;
    // Joining title and body lets one search cover both, and a needle may span the join: "session
    // Monday" matches the title "New session" with the body "Monday".
    if (!needle.isEmpty() && !(n.title + QLatin1Char(' ') + n.body).contains(needle, Qt::CaseSensitive)) continue;
    shown << n;
  }
  // expanded_ is an id, not a row, so an opened tile that is filtered away is still open when it
  // comes back.
  model_->show(std::move(shown), expanded_);
  list_->setVisible(model_->rowCount() > 0);
  empty_->setVisible(model_->rowCount() == 0);
  fitList();
}

// Adds up the row heights from the delegate, so it must run after any change to the rows, the
// expanded tile or the width. The layout is then done at once, so that tile positions match the
// new height.
void NotificationsPage::fitList() {
  int height = 0;
  for (int row = 0; row < model_->rowCount(); ++row) height += list_->sizeHintForRow(row);
  list_->setFixedHeight(height + 2 * list_->frameWidth());
  list_->doItemsLayout();
}

void NotificationsPage::resizeEvent(QResizeEvent* event) {
  // The refit waits for the event loop, when the layouts have had a chance to give the list its
  // new width. With this as context, the timer does not fire into a destroyed page.
  QWidget::resizeEvent(event);
  // Tile heights follow the width the body wraps in.
  QTimer::singleShot(0, this, [this] { fitList(); });
}

void NotificationsPage::setFilter(std::optional<bool> filter) {
  filter_ = filter;
  redrawList();
}

// In the coordinates of the list's viewport, not the page; empty when the notification is not
// among the shown rows.
QRect NotificationsPage::tileRect(qint64 id) const {
  const int row = model_->rowOf(id);
  if (row < 0) return {};
  return list_->visualRect(model_->index(row));
}

void NotificationsPage::tap(qint64 id) {
  const int row = model_->rowOf(id);
  if (row < 0) return;
  // A copy, because marking may lead to a reload that replaces the model's rows while this method
  // still needs the data.
  const NotificationEntity notification = model_->at(row);
  // Marking is started but not awaited, so opening the target does not wait for the server.
  if (!notification.isRead) markRead({notification});
  // A route comes before a link. One that the workspace cannot open falls through to the link, and
  // without a link the tap toggles the body.
  if (const std::optional<QString> route = notificationTarget(notification.data);
      route && WorkspaceNavigation::canOpenOf(this, *route)) {
    WorkspaceNavigation::of(this)(*route);
    return;
  }
  if (const std::optional<QUrl> link = notificationLink(notification.data)) {
    async::runDetached(openExternalLink(link->toString()));
    return;
  }
  // At most one tile is open: with 7 open, tapping 7 closes it and tapping 9 opens 9 instead.
  expanded_ = expanded_ == notification.id ? std::nullopt : std::optional<qint64>(notification.id);
  redrawList();
}

// Neither the callback nor the coroutine keeps the page alive; both only watch it, so closing the
// page during the request merely drops the reload.
void NotificationsPage::markRead(QList<NotificationEntity> notifications) {
  const QPointer<NotificationsPage> self(this);
  std::function<void()> reload = [self] {
    if (self) async::runDetached(self->cubit_->load());
  };
  async::runDetached(markThenReload(useCases_, std::move(notifications), self, std::move(reload)));
}

}  // namespace corvel
