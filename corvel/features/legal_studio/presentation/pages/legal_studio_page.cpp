/*
 * Draws the legal studio: a hub with track cards and stored jobs, or the work panel of one track,
 * with a spinner or failure panel while there is no configuration. The three state holders are
 * made on first use, and their changes drive the drawing: the hub's through refresh, the jobs'
 * through updateJobs, the work's through updateWork. refresh replaces the whole body only when the
 * view changes; otherwise it touches just the parts made from the configuration. Buttons call the
 * holders and leave redrawing to the signals that follow. Old widgets are deleted later, since one
 * may be handling the current click.
 */
#include "corvel/features/legal_studio/presentation/pages/legal_studio_page.h"

#include <QAbstractListModel>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>
#include <QToolTip>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel::studio {

namespace dw = desktop_workspace;

namespace {

// Icons of the studio that the kit's table does not name.
constexpr dw::MaterialIcon kArrowBack{0xe5c4};
constexpr dw::MaterialIcon kDelete{0xe872};
constexpr dw::MaterialIcon kCopy{0xe14d};
constexpr dw::MaterialIcon kTune{0xe429};
constexpr dw::MaterialIcon kBarChart{0xe26b};
constexpr dw::MaterialIcon kArrowUpward{0xe5d8};
constexpr dw::MaterialIcon kUpload{0xe2c6};
constexpr dw::MaterialIcon kEditNote{0xe745};

// Written as alpha, red, green, blue: the leading FF means fully opaque.
constexpr QRgb kFailureText = 0xFFC63333;
constexpr QRgb kMissingText = 0xFFB4623E;
// In design units, compared with the page's designWidth in arrangeCards: from 700 up the cards
// stand side by side, below that they are stacked.
constexpr double kCardsRowWidth = 700;
// Used both for the delegate's size hint and for the list's height in updateJobs; the two must
// agree, or the last visible row would be cut or followed by a gap.
constexpr int kJobRowHeight = 64;

// Extensions without their dot, as pickFiles hands them to the file picker.
const QStringList kPickExtensions = {QStringLiteral("pdf"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                     QStringLiteral("png"),  QStringLiteral("webp"), QStringLiteral("heic"),
                                     QStringLiteral("heif")};

// How one track looks on its card; the two colours are the tint in the light and in the dark
// theme.
struct TrackLook {
  StudioTrack track;
  dw::MaterialIcon icon;
  QString subtitle;
  QRgb light;
  QRgb dark;
};

// The order here is the order of the cards. A fourth entry would also need the loop in
// arrangeCards widened, which clears the stretch of just three columns and rows.
const TrackLook kTrackLooks[] = {
    {StudioTrack::caseAnalysis, dw::icons::balance, QStringLiteral("جهّز البيانات والمعاينة خطوة بخطوة"), 0xFF2D5D86,
     0xFF7FB0D8},
    {StudioTrack::contractAnalysis, dw::icons::description, QStringLiteral("جهّز البيانات والمعاينة خطوة بخطوة"),
     0xFFA77D3B, 0xFFD3A95F},
    {StudioTrack::contractWriting, kEditNote, QStringLiteral("مساحة المحادثة والكتابة"), 0xFF6E1F2A, 0xFFC2606B},
};

// Tells whether a card can be tapped. The two analysis tracks follow their lanes' readiness;
// writing has no such lane and opens once there is at least one contract type, because submit
// sends nothing for it without a chosen type.
bool trackOpen(StudioTrack track, const StudioConfig& config) {
  switch (track) {
    case StudioTrack::caseAnalysis:
      return config.laneReady(StudioAnalysisLane::cases);
    case StudioTrack::contractAnalysis:
      return config.laneReady(StudioAnalysisLane::contracts);
    case StudioTrack::contractWriting:
      return !config.contractTypes.isEmpty();
  }
  return false;
}

// The style travels as a dynamic property that a style sheet can select on; a null style leaves
// the label without one.
QLabel* textLabel(const QString& text, const char* style = nullptr) {
  auto* label = desktop_workspace::plainTextLabel(text);
  label->setWordWrap(true);
  if (style) label->setProperty("textStyle", QString::fromLatin1(style));
  return label;
}

// The key becomes the object name, by which findChild can reach the button. A null variant stands
// for the filled look, so no property is set and the icon is white instead of navy.
QPushButton* button(const QString& text, const QString& key, dw::MaterialIcon icon, const char* variant,
                    const dw::Metrics& metrics) {
  auto* b = new QPushButton(text);
  b->setObjectName(key);
  if (variant) b->setProperty("variant", QString::fromLatin1(variant));
  // A filled button carries its icon in the colour of its text.
  b->setIcon(dw::iconOf(icon, QColor(variant ? dw::tokens::navy : dw::tokens::white), metrics.px(18)));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

void colourText(QLabel* label, QRgb colour) {
  // name() gives the colour as #rrggbb, so 0xFFC63333 becomes #c63333 and the alpha part is not
  // used.
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(colour).name()));
}

// Takes a replaced widget out of the page at once (its keys must not be found any more) and
// deletes it later: it may be the button whose click is being handled.
void retire(QWidget* widget) {
  // A layout item need not hold a widget, so null is accepted from the loops that empty a layout.
  if (!widget) return;
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

QString fileNameOf(const QString& path) {
  // Both separators count, whatever the platform. For C:\papers\a.pdf the last one is at 9 and the
  // name starts at 10; without a separator both searches give -1, and mid(0) returns the whole
  // text.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

}  // namespace

// --- A track card: the track's tile, title and subtitle on its own tint; tapping an open card
// opens the track.
class TrackCard : public QWidget {
 public:
  // Whether the card is open is settled here for its whole life: a closed one gets a suffix on its
  // title, no arrow and no hand cursor. A changed configuration is shown by making new cards in
  // buildCards.
  TrackCard(const TrackLook& look, bool open, const dw::Metrics& metrics, std::function<void()> onOpen)
      : look_(look), open_(open), metrics_(metrics), onOpen_(std::move(onOpen)) {
    setObjectName(QStringLiteral("studio-track-") + trackScreenId(look.track));
    setMinimumHeight(metrics.px(160));
    // Maximum lets the height stop at the size hint, so spare room in the page goes to the stretch
    // below and not into the cards.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setAttribute(Qt::WA_Hover);
    if (open) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(metrics.px(18), metrics.px(18), metrics.px(18), metrics.px(18));
    row->setSpacing(metrics.px(14));
    row->addWidget(new dw::Glyph(look.icon, colour(), 52, metrics), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(metrics.px(6));
    title_ = textLabel(open ? trackTitle(look.track) : trackTitle(look.track) + QStringLiteral(" — غير متاح"),
                       "largeTitle");
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setObjectName(objectName() + QStringLiteral("-title"));
    texts->addWidget(title_);
    texts->addWidget(textLabel(look.subtitle, "muted"));
    texts->addStretch();
    row->addLayout(texts, 1);
    if (open) {
      auto* arrow = desktop_workspace::plainTextLabel();
      arrow->setPixmap(dw::iconPixmap(kArrowBack, colour(), metrics.px(22), devicePixelRatioF()));
      row->addWidget(arrow, 0, Qt::AlignVCenter);
    }
  }

  bool isOpen() const { return open_; }
  QString title() const { return title_->text(); }

  // paintEvent asks for this on each painting, so the tint and border follow the theme in force at
  // that moment.
  QColor colour() const {
    const bool dark = dw::tokensFor(this).isDark();
    return QColor(dark ? look_.dark : look_.light);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colour();
    fill.setAlphaF(open_ ? 0.10 : 0.04);
    QColor border = colour();
    border.setAlphaF(open_ ? 0.50 : 0.20);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel border on pixel centres; on whole coordinates
    // antialiasing would smear it over two pixels.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), metrics_.px(14), metrics_.px(14));
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release counts only while the pointer is still over the card, so pressing and then
    // dragging off cancels the tap.
    if (open_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen_) {
      onOpen_();
      // onOpen_ runs openTrackView, which can take this card's whole body out of the page. The
      // card still exists here because retire deletes later, but the event is not passed on to it.
      return;
    }
    QWidget::mouseReleaseEvent(event);
  }

 private:
  TrackLook look_;
  bool open_;
  dw::Metrics metrics_;
  std::function<void()> onOpen_;
  QLabel* title_ = nullptr;
};

// --- The jobs list: a model painted by a delegate, so a long list costs only its visible rows.
class StudioJobsModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The reset makes indexes and jobAt pointers taken earlier invalid, so neither may be kept
  // across a new list.
  void setJobs(const QList<StudioJob>& jobs) {
    beginResetModel();
    jobs_ = jobs;
    endResetModel();
  }
  // Points into the model's own list and is null for an invalid index or a row past the end.
  const StudioJob* jobAt(const QModelIndex& index) const {
    return index.isValid() && index.row() < jobs_.size() ? &jobs_[index.row()] : nullptr;
  }

  // A flat list has no children, so a valid parent, which would be a row, has none to count.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(jobs_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    const StudioJob* job = jobAt(index);
    if (!job) return {};
    if (role == Qt::DisplayRole) return job->title;
    if (role == LegalStudioPage::kJobKeyRole) return QStringLiteral("studio-job-") + QString::number(job->id);
    return {};
  }

 private:
  QList<StudioJob> jobs_;
};

namespace {

// The delete button stands at the row's end side: its left in a right-to-left layout.
QRect deleteRectIn(const QRect& row, Qt::LayoutDirection direction, const dw::Metrics& metrics) {
  // Painting and click testing both call this function, so the button reacts exactly where it is
  // drawn. At a scale of one, in a row running from 0 to 599, it starts at x 553 in a
  // left-to-right layout (599 - 10 - 36) and at x 10 in a right-to-left one.
  const int side = metrics.px(36);
  const int x = direction == Qt::RightToLeft ? row.left() + metrics.px(10) : row.right() - metrics.px(10) - side;
  return QRect(x, row.center().y() - side / 2, side, side);
}

// Draws one job: the lane's icon at the start side, title over lane name in the middle, the delete
// icon at the end side. It reads the job through the model's jobAt, not through data(), and both
// model and delegate are children of the list view, which keeps the plain pointer valid while rows
// are painted.
class StudioJobDelegate : public QStyledItemDelegate {
 public:
  StudioJobDelegate(const StudioJobsModel* model, dw::Metrics metrics, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), metrics_(metrics) {}

  // The same for each row, as setUniformItemSizes on the view requires.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(metrics_.px(200), metrics_.px(kJobRowHeight));
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const StudioJob* job = model_->jobAt(index);
    if (!job) return;
    const dw::DesignTokens& t = dw::tokensFor(qobject_cast<const QWidget*>(option.widget));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Three design units off the top and bottom leave a gap of six between the hover shapes of
    // neighbouring rows.
    const QRect row = option.rect.adjusted(0, metrics_.px(3), 0, -metrics_.px(3));
    if (option.state & QStyle::State_MouseOver) {
      QColor hover(t.primary);
      hover.setAlphaF(0.06);
      QPainterPath path;
      path.addRoundedRect(QRectF(row), metrics_.px(10), metrics_.px(10));
      painter->fillPath(path, hover);
    }
    const bool rtl = option.direction == Qt::RightToLeft;
    const int iconSide = metrics_.px(24);
    const int iconX = rtl ? row.right() - metrics_.px(12) - iconSide : row.left() + metrics_.px(12);
    const QRect icon(iconX, row.center().y() - iconSide / 2, iconSide, iconSide);
    dw::paintIcon(*painter, icon, job->lane == StudioJobLane::contractDraft ? kEditNote : kBarChart,
                  QColor(dw::tokens::navy));
    // Measured from the full option.rect and not from the shrunk row, because deleteRectOf starts
    // from the view's visualRect, which is also the full rectangle.
    const QRect remove = deleteRectIn(option.rect, option.direction, metrics_);
    dw::paintIcon(*painter, QRectF(remove).adjusted(metrics_.px(8), metrics_.px(8), -metrics_.px(8), -metrics_.px(8)),
                  kDelete, QColor(kFailureText));
    // The texts fill what is left between the two icons. In a right-to-left layout the delete icon
    // bounds them on the left and the lane's icon on the right; otherwise it is the reverse.
    const int textsLeft = rtl ? remove.right() + metrics_.px(10) : icon.right() + metrics_.px(12);
    const int textsRight = rtl ? icon.left() - metrics_.px(12) : remove.left() - metrics_.px(10);
    const QRect texts(textsLeft, row.top(), textsRight - textsLeft, row.height());
    const Qt::Alignment start = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    QFont titleFont = dw::textFont(metrics_.body(), QFont::Bold);
    painter->setFont(titleFont);
    painter->setPen(QColor(t.onSurface));
    // At a scale of one the row is 58 high, so the title box starts 8 below its top and is 58 / 2
    // - 6 = 23 high; the lane name gets the rest, less 6 at the bottom.
    const QRect titleBox(texts.left(), texts.top() + metrics_.px(8), texts.width(), texts.height() / 2 - metrics_.px(6));
    painter->drawText(titleBox, start, desktop_workspace::elidedLine(QFontMetrics(titleFont), job->title, titleBox.width()));
    painter->setFont(dw::textFont(metrics_.smallBody()));
    painter->setPen(QColor(t.smallText));
    const QRect laneBox(texts.left(), titleBox.bottom(), texts.width(), texts.bottom() - titleBox.bottom() - metrics_.px(6));
    painter->drawText(laneBox, start, jobLaneLabel(job->lane));
    painter->restore();
  }

 private:
  const StudioJobsModel* model_;
  dw::Metrics metrics_;
};

// Clicks on the list's rows: the delete button asks first, the rest of the row opens the job.
class JobClicks : public QObject {
 public:
  JobClicks(QListView* view, std::function<void(const QModelIndex&, bool onDelete)> onClick,
            std::function<QRect(const QModelIndex&)> deleteRect)
      : QObject(view), view_(view), onClick_(std::move(onClick)), deleteRect_(std::move(deleteRect)) {}

 protected:
  // Watches the view's viewport, so positions are in the same coordinates that indexAt and
  // visualRect use. A left release on a row ends here with true and does not reach the view; other
  // buttons and empty space pass through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      const QModelIndex index = view_->indexAt(at);
      if (mouse->button() == Qt::LeftButton && index.isValid()) {
        onClick_(index, deleteRect_(index).contains(at));
        return true;
      }
    } else if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const QModelIndex index = view_->indexAt(help->pos());
      if (index.isValid() && deleteRect_(index).contains(help->pos())) {
        QToolTip::showText(help->globalPos(), QStringLiteral("حذف"), view_);
      } else {
        QToolTip::hideText();
      }
      // The event is consumed whether or not a tip was shown, so the view does not go on to ask
      // the model for one.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QListView* view_;
  std::function<void(const QModelIndex&, bool)> onClick_;
  std::function<QRect(const QModelIndex&)> deleteRect_;
};

}  // namespace

// --- The page.

LegalStudioPage::LegalStudioPage(std::optional<StudioTrack> track, std::optional<qint64> recordId, QWidget* parent)
    : QWidget(parent), track_(track), recordId_(recordId) {
  setObjectName(QStringLiteral("legal-studio-page"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // A given record starts opening before the configuration is there, and the two requests run side
  // by side; updateWork draws nothing until buildWork has made the panel. The record appears only
  // when a track was given too, since refresh shows the hub without one.
  if (recordId_) async::runDetached(workHolder().open(*recordId_));
  // Must come before refresh: load publishes its loading state before its first wait, and refresh
  // takes a hub with neither configuration nor loading for a failed one.
  async::runDetached(hubHolder().load());
  refresh();
}

LegalStudioPage::~LegalStudioPage() {
  // The holders may have requests running, so they are closed here. Each is disconnected first, so
  // that a change published while closing cannot call into a page that is being destroyed. A
  // holder that was never needed is null.
  for (StateHolder* holder : {static_cast<StateHolder*>(hub_.get()), static_cast<StateHolder*>(jobs_.get()),
                              static_cast<StateHolder*>(work_.get())}) {
    if (holder) {
      holder->disconnect(this);
      holder->close();
    }
  }
}

dw::Metrics LegalStudioPage::metrics() const { return dw::DesktopWorkspace::metricsOf(this); }

LegalStudioHubCubit& LegalStudioPage::hubHolder() {
  if (!hub_) {
    hub_ = di::Registry::instance().create<LegalStudioHubCubit>();
    connect(hub_.get(), &StateHolder::stateChanged, this, [this] {
      // A second pass that brings the same configuration redraws nothing.
      const std::optional<StudioConfig>& config = hub_->state().config;
      // The stamp grows only when a configuration differs from the last one seen. Loading and
      // failure states without a configuration leave both values alone, so a failed reading
      // followed by the same configuration does not count as a change.
      if (config && config != lastConfig_) ++configStamp_;
      if (config) lastConfig_ = config;
      refresh();
    });
  }
  return *hub_;
}

// The first call also starts the first load. The connection is made before it, so the loading
// state that load publishes at once already reaches updateJobs.
StudioJobsCubit& LegalStudioPage::jobsHolder() {
  if (!jobs_) {
    jobs_ = di::Registry::instance().create<StudioJobsCubit>();
    connect(jobs_.get(), &StateHolder::stateChanged, this, [this] { updateJobs(); });
    async::runDetached(jobs_->load());
  }
  return *jobs_;
}

// Unlike jobsHolder this starts no request; the holder waits in its picking state until open,
// analyze or startContract is called.
StudioWorkCubit& LegalStudioPage::workHolder() {
  if (!work_) {
    work_ = di::Registry::instance().create<StudioWorkCubit>();
    connect(work_.get(), &StateHolder::stateChanged, this, [this] { updateWork(); });
  }
  return *work_;
}

// Replaces the body and clears the pointers into the old one. updateJobs, arrangeCards and
// deleteRectOf test them for null, and updateWork tests workShown_, so a signal that arrives while
// another view is shown finds nothing to draw on.
void LegalStudioPage::clearBody() {
  retire(body_);
  body_ = new QWidget(this);
  column_->addWidget(body_);
  cardsHolder_ = nullptr;
  cardsGrid_ = nullptr;
  cards_.clear();
  jobsStack_ = nullptr;
  jobsView_ = nullptr;
  jobsModel_ = nullptr;
  allTracks_ = nullptr;
  workShown_ = false;
}

void LegalStudioPage::refresh() {
  const LegalStudioHubState& hub = hubHolder().state();
  // A configuration outranks loading and failure, so a page that has one stays as it is during a
  // reload. Without one, loading gives the spinner and anything else the failure panel.
  const View wanted = hub.config ? (track_ ? View::work : View::hub) : (hub.loading ? View::spinner : View::failure);
  // Compared before it is overwritten on the next line; the other order would hide each change.
  const bool configChanged = shownStamp_ != configStamp_;
  shownStamp_ = configStamp_;
  if (wanted == view_) {
    // A newer configuration redraws only what is made of it: the cards, or the contract types.
    if (wanted == View::failure) {
      // Redrawn even when the view stays the same, because the new failure may have another
      // message or no longer allow a retry.
      clearBody();
      buildFailure();
    } else if (wanted == View::hub && configChanged) {
      // Only the cards are made anew; the jobs list below keeps its widgets and scroll position.
      buildCards();
    } else if (wanted == View::work && configChanged) {
      // The panel itself stays, and with it the text typed in its boxes; updateWork then applies
      // the new page limit.
      fillContractTypes();
      updateWork();
    }
    return;
  }
  // Set before building, because buildWork ends with updateWork, which returns at once unless
  // view_ is already View::work.
  view_ = wanted;
  clearBody();
  switch (wanted) {
    case View::spinner:
      buildSpinner();
      break;
    case View::failure:
      buildFailure();
      break;
    case View::hub:
      buildHub();
      break;
    case View::work:
      buildWork();
      break;
    case View::none:
      break;
  }
}

void LegalStudioPage::buildSpinner() {
  const dw::Metrics m = metrics();
  auto* band = new QVBoxLayout(body_);
  body_->setFixedHeight(m.px(320));
  auto* spinner = new dw::Spinner(36, m);
  spinner->setObjectName(QStringLiteral("studio-loading"));
  band->addWidget(spinner, 0, Qt::AlignCenter);
}

void LegalStudioPage::buildFailure() {
  const dw::Metrics m = metrics();
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  const FailureRef failure = hubHolder().state().failure;
  const QString message = userMessageFor(failure).value_or(QString());
  auto* panel = new dw::StatePanel(QStringLiteral("تعذّر فتح الذكاء القانوني"), message, {}, dw::icons::cloudOff, m);
  panel->setObjectName(QStringLiteral("studio-failure-panel"));
  // The studio refused to the account: no retry would open it.
  const bool refused = refusedToAccount(failure);
  panel->setRefused(refused);
  column->addWidget(panel);
  if (!refused) {
    auto* retry = button(QStringLiteral("إعادة المحاولة"), QStringLiteral("studio-retry"), dw::icons::refresh, "text", m);
    // The load turns the page to its spinner while this button's click is still being handled,
    // which works because retire only schedules the deletion.
    connect(retry, &QPushButton::clicked, this, [this] { async::runDetached(hubHolder().load()); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
  }
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new dw::Surface(inner, std::nullopt, std::nullopt, m));
  layout->addStretch();
}

void LegalStudioPage::buildHub() {
  const dw::Metrics m = metrics();
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(m.px(14));

  cardsHolder_ = new QWidget;
  cardsGrid_ = new QGridLayout(cardsHolder_);
  cardsGrid_->setContentsMargins(0, 0, 0, 0);
  cardsGrid_->setSpacing(m.px(14));
  buildCards();
  layout->addWidget(cardsHolder_);

  auto* jobsInner = new QWidget;
  auto* jobsColumn = new QVBoxLayout(jobsInner);
  jobsColumn->setContentsMargins(0, 0, 0, 0);
  jobsColumn->addWidget(new dw::SectionHeading(QStringLiteral("أعمالي"), {}, nullptr, m));
  // The order of the pages matters: updateJobs shows the spinner as index 0 and the empty panel as
  // index 1.
  jobsStack_ = new QStackedWidget;
  auto* spinnerBox = new QWidget;
  auto* spinnerColumn = new QVBoxLayout(spinnerBox);
  auto* spinner = new dw::Spinner(28, m);
  spinner->setObjectName(QStringLiteral("studio-jobs-loading"));
  spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
  jobsStack_->addWidget(spinnerBox);
  auto* empty = new dw::StatePanel(QStringLiteral("لا أعمال بعد"), QStringLiteral("ما تحلّله أو تكتبه يُحفظ هنا لتعود إليه."),
                                   {}, dw::icons::folderOpen, m);
  empty->setObjectName(QStringLiteral("studio-jobs-empty"));
  jobsStack_->addWidget(empty);
  jobsView_ = new QListView;
  jobsView_->setObjectName(QStringLiteral("studio-jobs"));
  // Lets the view take one row's size for the others instead of asking for each of them.
  jobsView_->setUniformItemSizes(true);
  jobsView_->setMouseTracking(true);
  jobsView_->setFrameShape(QFrame::NoFrame);
  jobsView_->setSelectionMode(QAbstractItemView::NoSelection);
  jobsView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  jobsModel_ = new StudioJobsModel(jobsView_);
  jobsView_->setModel(jobsModel_);
  jobsView_->setItemDelegate(new StudioJobDelegate(jobsModel_, m, jobsView_));
  auto onClick = [this](const QModelIndex& index, bool onDelete) {
    const StudioJob* job = jobsModel_ ? jobsModel_->jobAt(index) : nullptr;
    if (!job) return;
    if (onDelete) {
      confirmDelete(job->id);
    } else {
      // Copied because the pointer leads into the model's list, while openJob replaces the body
      // that owns the model and takes its job by reference.
      const StudioJob chosen = *job;
      openJob(chosen);
    }
  };
  // Mouse events of an item view arrive at its viewport, so a filter on the view itself would miss
  // the clicks.
  jobsView_->viewport()->installEventFilter(
      new JobClicks(jobsView_, onClick, [this](const QModelIndex& index) { return deleteRectOf(index); }));
  jobsStack_->addWidget(jobsView_);
  jobsColumn->addWidget(jobsStack_);
  auto* jobsCard = new dw::Surface(jobsInner, std::nullopt, std::nullopt, m);
  jobsCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  layout->addWidget(jobsCard);
  layout->addStretch();
  // The first hub makes the holder and starts its load. When the user comes back to the hub no
  // signal follows, so updateJobs has to fill the new widgets from the state already held.
  jobsHolder();
  updateJobs();
}

void LegalStudioPage::buildCards() {
  const dw::Metrics m = metrics();
  const StudioConfig config = hubHolder().state().config.value_or(StudioConfig{});
  for (TrackCard* card : cards_) {
    cardsGrid_->removeWidget(card);
    card->deleteLater();
  }
  cards_.clear();
  // A card is made for each track, open or not; a closed track stays visible in a fainter tint.
  for (const TrackLook& look : kTrackLooks) {
    const StudioTrack track = look.track;
    cards_ << new TrackCard(look, trackOpen(track, config), m, [this, track] { openTrackView(track); });
  }
  cardsInRow_ = false;
  arrangeCards();
}

void LegalStudioPage::arrangeCards() {
  if (!cardsGrid_) return;
  const dw::Metrics m = metrics();
  const bool row = m.designWidth(width()) >= kCardsRowWidth;
  // A resize that does not cross the threshold leaves the grid alone. The count lets new cards
  // through: after buildCards the grid is empty, 0 against 3, so they are placed even when the
  // arrangement is the same.
  if (row == cardsInRow_ && cardsGrid_->count() == int(cards_.size())) return;
  cardsInRow_ = row;
  for (TrackCard* card : cards_) cardsGrid_->removeWidget(card);
  // A grid keeps a column's stretch after its widgets are gone. Going from a row to a stack would
  // otherwise leave two empty columns taking their share of the width.
  for (int i = 0; i < 3; ++i) {
    cardsGrid_->setColumnStretch(i, 0);
    cardsGrid_->setRowStretch(i, 0);
  }
  for (int i = 0; i < cards_.size(); ++i) {
    if (row) {
      cardsGrid_->addWidget(cards_[i], 0, i);
      cardsGrid_->setColumnStretch(i, 1);
    } else {
      cardsGrid_->addWidget(cards_[i], i, 0);
    }
  }
}

void LegalStudioPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeCards();
}

QRect LegalStudioPage::deleteRectOf(const QModelIndex& index) const {
  if (!jobsView_) return {};
  return deleteRectIn(jobsView_->visualRect(index), jobsView_->layoutDirection(), metrics());
}

void LegalStudioPage::updateJobs() {
  // The jobs holder lives as long as the page and also reports while the work panel is shown, when
  // there is no list to fill.
  if (!jobsStack_ || !jobs_) return;
  const StudioJobsState& state = jobs_->state();
  jobsModel_->setJobs(state.jobs);
  if (state.jobs.isEmpty()) {
    jobsStack_->setCurrentIndex(state.loading ? 0 : 1);
    // A stacked widget sizes itself for its largest page, so the height is fixed to the page now
    // shown to avoid a tall empty card.
    jobsStack_->setFixedHeight(jobsStack_->currentWidget()->sizeHint().height());
    return;
  }
  jobsStack_->setCurrentWidget(jobsView_);
  // The card grows up to eight rows, and a longer list scrolls inside it. At a scale of one, 3
  // jobs give 3 * 64 + 2 = 194 and 20 jobs give 8 * 64 + 2 = 514.
  const int rows = int(std::min<qsizetype>(state.jobs.size(), 8));
  jobsStack_->setFixedHeight(rows * metrics().px(kJobRowHeight) + 2);
}

// Opens a track with a fresh work, or returns to the hub when given none. The holder is reset
// before refresh, because buildWork fills the new panel from the holder's state.
void LegalStudioPage::openTrackView(std::optional<StudioTrack> track) {
  workHolder().reset();
  track_ = track;
  chosenType_.reset();
  refresh();
}

void LegalStudioPage::openJob(const StudioJob& job) {
  // The job's lane decides the track, so the panel gets the heading and controls that belong to
  // it.
  track_ = trackOfLane(job.lane);
  // open publishes its working state before it waits, so the panel that refresh builds next is
  // drawn busy from the start.
  async::runDetached(workHolder().open(job.id));
  refresh();
}

void LegalStudioPage::confirmDelete(qint64 id) {
  dw::ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("studio-delete-dialog");
  setup.title = QStringLiteral("حذف العمل");
  setup.icon = kDelete;
  setup.tone = dw::ConfirmDialog::Tone::danger;
  setup.text = QStringLiteral("سيُحذف هذا العمل نهائيًا ولا يمكن استعادته.");
  setup.confirmText = QStringLiteral("حذف");
  setup.confirmKey = QStringLiteral("studio-delete-confirm");
  auto* dialog = new dw::ConfirmDialog(setup, metrics(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once and the answer comes through finished. The id is captured instead of
  // the job, since the list may be loaded again while the dialog stands.
  connect(dialog, &QDialog::finished, this, [this, id](int result) {
    if (result == QDialog::Accepted) async::runDetached(deleteJob(id));
  });
  dialog->open();
}

QCoro::Task<void> LegalStudioPage::deleteJob(qint64 id) {
  const OwnerGuard owner(this);
  const bool deleted = co_await jobsHolder().remove(id);
  // Success needs no message: the holder publishes the shorter list and updateJobs draws it. The
  // guard is tested first because the page may be gone after the wait.
  if (owner && !deleted) dw::showTransientError(this, QStringLiteral("تعذّر حذف العمل"), std::chrono::seconds(4));
}

// --- The work panel.

void LegalStudioPage::buildWork() {
  const dw::Metrics m = metrics();
  // refresh chooses this view only when a track is set, so there is one to read.
  const StudioTrack track = *track_;
  // Called for its effect: it makes the holder if needed, and updateWork at the end returns
  // without drawing while work_ is null.
  workHolder();
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(14));

  allTracks_ = button(QStringLiteral("كل المسارات"), QStringLiteral("studio-all-tracks"), dw::icons::arrowForward,
                      "text", m);
  connect(allTracks_, &QPushButton::clicked, this, [this] { openTrackView(std::nullopt); });
  auto* heading = new dw::SectionHeading(trackTitle(track), {}, allTracks_, m);
  heading->setObjectName(QStringLiteral("studio-work-heading"));
  column->addWidget(heading);

  failure_ = textLabel(QString());
  failure_->setObjectName(QStringLiteral("studio-failure"));
  colourText(failure_, kFailureText);
  column->addWidget(failure_);

  // Picking.
  pickingStep_ = new QWidget;
  auto* picking = new QVBoxLayout(pickingStep_);
  picking->setContentsMargins(0, 0, 0, 0);
  picking->setSpacing(m.px(10));
  // Null marks a track without contract types. clearBody does not reset this pointer, so without
  // this line fillContractTypes could reach the box of an earlier panel.
  contractType_ = nullptr;
  if (track == StudioTrack::contractWriting) {
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(textLabel(QStringLiteral("نوع العقد"), "fieldLabel"));
    contractType_ = new QComboBox;
    contractType_->setObjectName(QStringLiteral("studio-contract-type"));
    contractType_->setPlaceholderText(QStringLiteral("نوع العقد"));
    fillContractTypes();
    // activated reports the user's own choice only, so refilling the box from code never changes
    // chosenType_.
    connect(contractType_, &QComboBox::activated, this, [this](int index) {
      chosenType_ = contractType_->itemData(index).toLongLong();
      updateWork();
    });
    typeRow->addWidget(contractType_, 1);
    picking->addLayout(typeRow);
  }
  filesCount_ = textLabel(QString(), "strong");
  filesCount_->setObjectName(QStringLiteral("studio-files-count"));
  picking->addWidget(filesCount_);
  fileRows_ = new QWidget;
  new QVBoxLayout(fileRows_);
  fileRows_->layout()->setContentsMargins(0, 0, 0, 0);
  picking->addWidget(fileRows_);
  shownFiles_.clear();
  shownFiles_ << QStringLiteral("\x01");  // forces the first drawing of the rows
  auto* pickButtons = new QHBoxLayout;
  auto* add = button(QStringLiteral("إضافة أوراق"), QStringLiteral("studio-add-files"), kUpload, "outlined", m);
  connect(add, &QPushButton::clicked, this, [this] { async::runDetached(pickFiles()); });
  pickButtons->addWidget(add);
  submit_ = button(track == StudioTrack::contractWriting ? QStringLiteral("استخراج الخانات") : QStringLiteral("حلّل"),
                   QStringLiteral("studio-submit"), dw::icons::autoAwesome, nullptr, m);
  connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
  pickButtons->addWidget(submit_);
  pickButtons->addStretch();
  picking->addLayout(pickButtons);
  column->addWidget(pickingStep_);

  // Working.
  workingStep_ = new QWidget;
  auto* working = new QVBoxLayout(workingStep_);
  auto* spinner = new dw::Spinner(32, m);
  working->addWidget(spinner, 0, Qt::AlignHCenter);
  busy_ = textLabel(QString());
  busy_->setObjectName(QStringLiteral("studio-busy"));
  busy_->setAlignment(Qt::AlignCenter);
  working->addWidget(busy_);
  progress_ = new dw::ProgressLine(6, m);
  progress_->setObjectName(QStringLiteral("studio-progress"));
  working->addWidget(progress_);
  column->addWidget(workingStep_);

  // Fields.
  fieldsStep_ = new QWidget;
  auto* fields = new QVBoxLayout(fieldsStep_);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(m.px(10));
  fields->addWidget(textLabel(QStringLiteral("أكمل خانات العقد — ما تتركه فارغاً يُكتب خطاً منقوطاً.")));
  fieldBoxes_ = new QWidget;
  new QVBoxLayout(fieldBoxes_);
  fieldBoxes_->layout()->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(fieldBoxes_);
  missing_ = textLabel(QString(), "smallBody");
  missing_->setObjectName(QStringLiteral("studio-missing"));
  colourText(missing_, kMissingText);
  fields->addWidget(missing_);
  auto* writeRow = new QHBoxLayout;
  writeRow->addStretch();
  auto* write = button(QStringLiteral("اكتب العقد"), QStringLiteral("studio-write"), kEditNote, nullptr, m);
  connect(write, &QPushButton::clicked, this, [this] { async::runDetached(workHolder().generate()); });
  writeRow->addWidget(write);
  fields->addLayout(writeRow);
  column->addWidget(fieldsStep_);

  // Result.
  resultStep_ = new QWidget;
  auto* result = new QVBoxLayout(resultStep_);
  result->setContentsMargins(0, 0, 0, 0);
  result->setSpacing(m.px(10));
  resultTitle_ = textLabel(QString(), "mediumTitle");
  resultTitle_->setObjectName(QStringLiteral("studio-result-title"));
  result->addWidget(resultTitle_);
  outputFrame_ = new QWidget;
  auto* outputColumn = new QVBoxLayout(outputFrame_);
  outputColumn->setContentsMargins(0, 0, 0, 0);
  outputColumn->addWidget(textLabel(QStringLiteral("نص العقد (يمكن تعديله)"), "fieldLabel"));
  output_ = new QPlainTextEdit;
  output_->setObjectName(QStringLiteral("studio-output"));
  // The contract is Arabic: its lines start at the right whatever their first letter.
  QTextOption direction = output_->document()->defaultTextOption();
  direction.setTextDirection(Qt::RightToLeft);
  direction.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  output_->document()->setDefaultTextOption(direction);
  // Between 12 and 30 lines of text: with a line spacing of 20 and a scale of one that is 256 to
  // 616 high.
  const int line = output_->fontMetrics().lineSpacing();
  output_->setMinimumHeight(line * 12 + m.px(16));
  output_->setMaximumHeight(line * 30 + m.px(16));
  outputColumn->addWidget(output_);
  result->addWidget(outputFrame_);
  analysisText_ = new QTextEdit;
  analysisText_->setObjectName(QStringLiteral("studio-analysis-text"));
  analysisText_->document()->setDefaultTextOption(direction);
  analysisText_->setReadOnly(true);
  analysisText_->setAcceptRichText(false);
  analysisText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  analysisText_->setMinimumHeight(line * 12);
  analysisText_->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; border-radius: %2px; }")
                                   .arg(QColor(dw::tokensFor(this).divider).name())
                                   .arg(m.px(10)));
  result->addWidget(analysisText_);
  auto* resultButtons = new QHBoxLayout;
  auto* copy = button(QStringLiteral("نسخ"), QStringLiteral("studio-copy"), kCopy, "outlined", m);
  connect(copy, &QPushButton::clicked, this, [this] { copyResult(); });
  resultButtons->addWidget(copy);
  saveEdit_ = button(QStringLiteral("حفظ التعديل"), QStringLiteral("studio-save-edit"), dw::icons::save, nullptr, m);
  connect(saveEdit_, &QPushButton::clicked, this, [this] { async::runDetached(saveEdit()); });
  resultButtons->addWidget(saveEdit_);
  backToFields_ = button(QStringLiteral("تعديل الخانات وإعادة الكتابة"), QStringLiteral("studio-back-to-fields"), kTune,
                         "text", m);
  connect(backToFields_, &QPushButton::clicked, this, [this] { workHolder().backToFields(); });
  resultButtons->addWidget(backToFields_);
  resultButtons->addStretch();
  result->addLayout(resultButtons);
  column->addWidget(resultStep_);

  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new dw::Surface(inner, std::nullopt, std::nullopt, m));
  layout->addStretch();

  // Forgetting the last job and phase makes updateWork treat the next pass as a first drawing, so
  // the new field boxes and the editor are filled even if the holder has not moved. workShown_ is
  // set last, when the widgets that updateWork writes to exist.
  lastJobId_.reset();
  lastPhase_.reset();
  workShown_ = true;
  updateWork();
}

void LegalStudioPage::fillContractTypes() {
  if (!contractType_) return;
  const StudioConfig config = hubHolder().state().config.value_or(StudioConfig{});
  // clear and addItem move the box's current index; the blocker keeps those steps from being
  // signalled.
  const QSignalBlocker quiet(contractType_);
  contractType_->clear();
  for (const StudioContractTypeOption& option : config.contractTypes) contractType_->addItem(option.name, option.id);
  // An index of -1 selects nothing and leaves the placeholder visible.
  contractType_->setCurrentIndex(chosenType_ ? contractType_->findData(*chosenType_) : -1);
}

void LegalStudioPage::updateWork() {
  if (!workShown_ || !work_ || view_ != View::work) {
    // The holder moves on while the hub or a spinner is shown; the panel reads it once drawn.
    return;
  }
  const StudioWorkState& state = work_->state();
  // From here on the panel is brought in line with the state, and this runs on each change,
  // keystrokes in the fields included. What would disturb the user, such as refilling boxes or the
  // editor, is therefore tied to a change of job or phase.
  const std::optional<qint64> jobId = state.job ? std::optional<qint64>(state.job->id) : std::nullopt;
  const bool firstDrawing = !lastPhase_.has_value();
  // True on a first drawing, for another job or for another phase. Saving an edit keeps the phase,
  // so as long as the job keeps its id the editor is not refilled and the cursor stays where it
  // was.
  const bool moved = firstDrawing || jobId != lastJobId_ || state.phase != *lastPhase_;
  // Typing goes from fields to fields with the same job and gives false, so the box keeps its
  // focus. A failed writing goes from working back to fields and gives true, and the boxes are
  // made again from the values held.
  const bool enteredFields =
      state.phase == StudioWorkPhase::fields && (firstDrawing || *lastPhase_ != StudioWorkPhase::fields || jobId != lastJobId_);
  const bool becameReady = state.phase == StudioWorkPhase::ready && moved;
  lastJobId_ = jobId;
  lastPhase_ = state.phase;

  // Leaving resets the holder but does not stop its request, whose answer would then land in the
  // emptied state; so the way out is closed while one runs.
  allTracks_->setEnabled(state.phase != StudioWorkPhase::working);
  const QString failure = state.failure ? userMessageFor(state.failure).value_or(QString()) : QString();
  desktop_workspace::setPlainText(failure_, failure);
  failure_->setVisible(state.failure != nullptr);

  pickingStep_->setVisible(state.phase == StudioWorkPhase::picking);
  workingStep_->setVisible(state.phase == StudioWorkPhase::working);
  fieldsStep_->setVisible(state.phase == StudioWorkPhase::fields);
  resultStep_->setVisible(state.phase == StudioWorkPhase::ready && state.job.has_value());

  // Picking.
  const qint64 maxPages = hubHolder().state().config ? hubHolder().state().config->limits.maxPages
                                                     : StudioLimits::kDefaultMaxPages;
  filesCount_->setText(QStringLiteral("الأوراق (") + QString::number(state.files.size()) + QStringLiteral(" من ") +
                       QString::number(maxPages) + QStringLiteral(") — صور أو PDF بترتيب صفحاتها"));
  // The rows are made again only for a changed list, not for each progress report of an upload.
  if (state.files != shownFiles_) rebuildFileRows();
  const bool typeChosen = *track_ != StudioTrack::contractWriting || chosenType_.has_value();
  // For contract writing a type must be chosen as well; the other tracks need nothing but files in
  // the picking step.
  submit_->setEnabled(state.canSubmitFiles() && typeChosen);

  // Working.
  busy_->setText(state.busyLabel.value_or(QStringLiteral("جارٍ العمل…")));
  // Hidden at 0, when nothing is known to be sent, and again at 1, when the server is reading and
  // the spinner alone shows that work goes on.
  progress_->setVisible(state.uploadProgress > 0 && state.uploadProgress < 1);
  progress_->setShare(state.uploadProgress);

  // Fields: the boxes are made on entering the step or for a new job, never on a keystroke.
  if (enteredFields) rebuildFieldBoxes();
  const QStringList missing = state.missingRequired();
  missing_->setText(missing.isEmpty() ? QString() : QStringLiteral("ناقص: ") + missing.join(QStringLiteral("، ")));
  missing_->setVisible(!missing.isEmpty());

  // Result.
  if (moved) output_->setPlainText(state.job ? state.job->text : QString());
  fillResult();
  saveEdit_->setEnabled(!state.savingEdit);
  // A work that has just become ready may be a new or changed entry in the stored jobs, so the
  // list is read again for the return to the hub.
  if (becameReady) {
    // A holder made now starts its own first load.
    if (jobs_)
      async::runDetached(jobs_->load());
    else
      jobsHolder();
  }
}

// Makes the rows anew from the state and remembers the list they show, which is what updateWork
// compares with.
void LegalStudioPage::rebuildFileRows() {
  const StudioWorkState& state = workHolder().state();
  shownFiles_ = state.files;
  const dw::Metrics m = metrics();
  QLayout* rows = fileRows_->layout();
  // takeAt hands over the layout item but not its widget: the item is deleted here, while the
  // widget goes through retire because the clicked button may be inside it.
  while (QLayoutItem* item = rows->takeAt(0)) {
    retire(item->widget());
    delete item;
  }
  for (qsizetype i = 0; i < state.files.size(); ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("studio-file-") + QString::number(i));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* position = textLabel(QString::number(i + 1), "strong");
    position->setWordWrap(false);
    line->addWidget(position);
    auto* name = textLabel(fileNameOf(state.files[i]));
    // A Latin name still stands at the row's start side, beside its position.
    name->setWordWrap(false);
    name->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                       (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    name->setObjectName(QStringLiteral("studio-file-name-") + QString::number(i));
    line->addWidget(name, 1);
    auto* up = button(QStringLiteral("لأعلى"), QStringLiteral("studio-file-up-") + QString::number(i), kArrowUpward,
                      "text", m);
    up->setEnabled(i > 0);
    // The captured position stays right because a changed list gets new rows. Moving up passes the
    // lower index, which reorder takes unchanged: from 2 to gap 1 lands on 1.
    connect(up, &QPushButton::clicked, this, [this, i] { workHolder().reorder(i, i - 1); });
    line->addWidget(up);
    auto* remove = button(QStringLiteral("إزالة"), QStringLiteral("studio-file-remove-") + QString::number(i),
                          dw::icons::close, "text", m);
    connect(remove, &QPushButton::clicked, this, [this, i] { workHolder().removeFileAt(i); });
    line->addWidget(remove);
    rows->addWidget(row);
  }
}

void LegalStudioPage::rebuildFieldBoxes() {
  const StudioWorkState& state = workHolder().state();
  QLayout* boxes = fieldBoxes_->layout();
  while (QLayoutItem* item = boxes->takeAt(0)) {
    retire(item->widget());
    delete item;
  }
  QStringList keys;
  for (const StudioField& field : state.fields) {
    if (keys.contains(field.key)) continue;  // one box per key: setField writes every field of it
    keys << field.key;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(textLabel(field.required ? field.label + QStringLiteral(" *") : field.label, "fieldLabel"));
    auto* box = new QLineEdit(field.value);
    box->setObjectName(QStringLiteral("studio-field-") + field.key);
    if (field.hint) box->setPlaceholderText(*field.hint);
    // The box outlives this loop and the state behind the reference, so the connection keeps its
    // own copy of the key.
    const QString key = field.key;
    // textEdited is sent for the user's typing and not for text set from code, so filling a box
    // does not count as a change that drops the idempotency key.
    connect(box, &QLineEdit::textEdited, this, [this, key](const QString& text) { workHolder().setField(key, text); });
    column->addWidget(box);
    boxes->addWidget(holder);
  }
}

// Shows a contract draft in the editor with its save and back buttons, and an analysis in the
// read-only view. The editor's text is not set here but in updateWork, so a draft's unsaved typing
// survives this call.
void LegalStudioPage::fillResult() {
  const StudioWorkState& state = workHolder().state();
  if (!state.job) return;
  const bool draft = state.job->lane == StudioJobLane::contractDraft;
  desktop_workspace::setPlainText(resultTitle_, state.job->title);
  outputFrame_->setVisible(draft);
  analysisText_->setVisible(!draft);
  saveEdit_->setVisible(draft);
  backToFields_->setVisible(draft);
  // The view is filled only when the text differs, since setting it again would lose the reader's
  // selection and scroll position.
  if (!draft && analysisText_->toPlainText() != state.job->text) {
    analysisText_->setPlainText(state.job->text);
    QTextCursor cursor(analysisText_->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    // 180 percent of the normal line height. setPlainText makes new text blocks, so the spacing
    // has to be applied after it, to the whole document.
    spacing.setLineHeight(180, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(spacing);
  }
}

QCoro::Task<void> LegalStudioPage::pickFiles() {
  const OwnerGuard owner(this);
  const QList<PickedFile> picked = co_await desktop_file_picker::pickDesktopFiles(kPickExtensions, true, this);
  // The picker can stay open for long, and the page may be closed behind it; nothing of the page
  // may be touched before this test.
  if (!owner) co_return;
  const StudioLimits limits = hubHolder().state().config ? hubHolder().state().config->limits : StudioLimits{};
  QStringList kept;
  int tooLarge = 0;
  for (const PickedFile& file : picked) {
    const qint64 size = QFileInfo(file.path).size();
    // A file of exactly the limit is kept. Only the size is judged here, because addFiles itself
    // skips paths already held and stops at the page limit.
    if (size > limits.maxFileBytes) {
      ++tooLarge;
    } else {
      kept << file.path;
    }
  }
  workHolder().addFiles(kept, limits.maxPages);
  if (tooLarge > 0) {
    dw::showTransientNote(this, QString::number(tooLarge) + QStringLiteral(" ملف أكبر من الحد المسموح ولم يُضف"),
                          std::chrono::seconds(4));
  }
}

void LegalStudioPage::submit() {
  switch (*track_) {
    case StudioTrack::caseAnalysis:
      async::runDetached(workHolder().analyze(StudioAnalysisLane::cases));
      break;
    case StudioTrack::contractAnalysis:
      async::runDetached(workHolder().analyze(StudioAnalysisLane::contracts));
      break;
    case StudioTrack::contractWriting:
      // The button is disabled without a type, but the value is tested again because reading an
      // empty optional is undefined.
      if (chosenType_) async::runDetached(workHolder().startContract(*chosenType_));
      break;
  }
}

void LegalStudioPage::copyResult() {
  const StudioWorkState& state = workHolder().state();
  if (!state.job) return;
  // A draft is copied from the editor, with changes not saved yet; an analysis cannot be edited,
  // so the job's own text is taken.
  const QString text = state.job->lane == StudioJobLane::contractDraft ? output_->toPlainText() : state.job->text;
  QGuiApplication::clipboard()->setText(text);
  dw::showTransientNote(this, QStringLiteral("تم النسخ"), std::chrono::seconds(2));
}

QCoro::Task<void> LegalStudioPage::saveEdit() {
  const OwnerGuard owner(this);
  const QString text = output_->toPlainText();
  const bool saved = co_await workHolder().saveEdit(text);
  // Only success gets a note: a failure is put into the work state by the holder and appears in
  // the panel's failure line.
  if (owner && saved) dw::showTransientNote(this, QStringLiteral("تم حفظ التعديل"), std::chrono::seconds(3));
}

}  // namespace corvel::studio
