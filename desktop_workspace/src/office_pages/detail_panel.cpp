#include "desktop_workspace/src/office_pages/detail_panel.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/office_pages/board_icons.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"

namespace desktop_workspace {
namespace {

constexpr int kFadeMs = 180;
constexpr int kRevealDelayMs = 300;
constexpr int kRevealScrollMs = 250;
// Typing faster than this keeps the details of the record shown.
constexpr int kTypingPauseMs = 200;
// The panel's later build: a first pass behind the window's repaint, then the build in the next.
const QEvent::Type kBuildSoon = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kBuildNow = QEvent::Type(QEvent::registerEventType());
// Below the window's repaint, itself a low-priority posted event.
constexpr int kBuildPriority = Qt::LowEventPriority - 1;

}  // namespace

// The two requests of one record: the stored copy and the live answer.
struct RecordDetailPanel::Loads {
  QString key;
  quint64 generation = 0;
  std::shared_ptr<const Json> saved;  // what the stored copy holds so far
  bool liveDone = false;
  bool liveFailed = false;
  std::shared_ptr<const Json> live;
};

RecordDetailPanel::RecordDetailPanel(OfficeRecordsDesign* board, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), board_(board), metrics_(metrics) {
  setObjectName(QStringLiteral("office-detail-panel"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The panel's buttons are compact: a record carries several of them.
  setStyleSheet(QStringLiteral("QPushButton { padding: %1px %2px; }").arg(metrics_.px(8)).arg(metrics_.px(14)));
  typingPause_ = new QTimer(this);
  typingPause_->setSingleShot(true);
  typingPause_->setInterval(kTypingPauseMs);
  connect(typingPause_, &QTimer::timeout, this, &RecordDetailPanel::sync);
}

RecordDetailPanel::~RecordDetailPanel() = default;

const std::optional<OfficeRecordActions>& RecordDetailPanel::actions() const { return board_->config_.actions; }

QString RecordDetailPanel::titleOf(const Json& row) const { return recordTitle(row, board_->config_.spec); }

QDate RecordDetailPanel::today() const { return board_->model_.today(); }

// --- Loading ---------------------------------------------------------------------------------------

void RecordDetailPanel::startLoads(const Json& row, const QString& key) {
  static quint64 generations = 0;
  loads_ = std::make_unique<Loads>();
  loads_->key = key;
  const quint64 generation = loads_->generation = ++generations;
  const OfficeRecordsConfig& config = board_->config_;
  const QString screen = config.spec.id.toString();
  // An answer counts only while it belongs to the record whose requests are current: a previous
  // record's late answer is dropped.
  auto current = [this, generation] { return loads_ && loads_->generation == generation; };
  auto answered = [this] { buildLater(); };
  whenAnswered(
      this, config.details(screen, row),
      [this, current, answered](Json map) {
        if (!current()) return;
        loads_->liveDone = true;
        loads_->live = std::make_shared<const Json>(std::move(map));
        answered();
      },
      [this, current, answered](std::exception_ptr) {
        if (!current()) return;
        loads_->liveDone = true;
        loads_->liveFailed = true;
        answered();
      });
  if (config.savedDetails) {
    whenAnswered(
        this, config.savedDetails(screen, row),
        [this, current, answered](std::optional<Json> map) {
          if (!current() || !map) return;
          loads_->saved = std::make_shared<const Json>(std::move(*map));
          answered();
        },
        // A stored copy that cannot be read is no stored copy.
        [](std::exception_ptr) {});
  }
}

QString RecordDetailPanel::recordKey(const Json& row) const {
  return board_->config_.spec.id.toString() + QLatin1Char(':') + recordType(row).value_or(QStringLiteral("null")) +
         QLatin1Char(':') + rowId(row).value_or(QStringLiteral("null"));
}

void RecordDetailPanel::syncAfterTyping() {
  const Json* row = board_->model_.selectedRow();
  if (!row) return;
  if (shown_ && shown_->recordKey != recordKey(*row))
    typingPause_->start();
  else
    sync();
}

void RecordDetailPanel::sync() {
  typingPause_->stop();
  OfficeRecordsModel& model = board_->model_;
  const Json* row = model.selectedRow();
  if (!row) return;
  const QString key = recordKey(*row);
  if (board_->config_.details && model.state().detailsKey != key) {
    model.setDetailsKey(key);
    startLoads(*row, key);
  }
  // The first record, another record, or the same one among a new answer, is built on the next
  // pass, once the list shows the rows or the new selection: a panel built in the pass that
  // brings a whole list would hold the window for both.
  if (!shown_ || shown_->recordKey != key || shown_->rows != model.rows()) {
    buildLater();
    return;
  }
  syncNow();
}

void RecordDetailPanel::syncNow() {
  OfficeRecordsModel& model = board_->model_;
  const Json* row = model.selectedRow();
  if (!row) return;
  const OfficeRecordsConfig& config = board_->config_;
  const QString key = recordKey(*row);
  Source source = Source::row;
  const Json* map = row;
  if (config.details) {
    if (model.state().detailsKey != key || !loads_ || loads_->key != key) {
      model.setDetailsKey(key);
      startLoads(*row, key);
    }
    const Loads& loads = *loads_;
    if (loads.liveDone && !loads.liveFailed) {
      source = Source::live;
      map = loads.live.get();
    } else if (loads.saved) {
      source = Source::saved;
      map = loads.saved.get();
    } else {
      source = loads.liveFailed ? Source::failed : Source::spinner;
      map = nullptr;
    }
  }

  QList<OfficeTab> tabs;
  int shownTab = 0;
  if (map) {
    tabs = tabsFor(model.screen(), *map, actions() ? actions()->extraTabs : QList<RecordTab>());
    model.applyRequestedTab(tabs, *map);
    shownTab = std::clamp(model.state().tabIndex, 0, int(tabs.size()) - 1);
  }
  const OfficeRecordsState& state = model.state();
  Shown shown{key,
              model.rows(),
              source,
              map,
              shownTab,
              state.openOutcomeFor,
              state.expertReportHandled,
              state.locallyDone,
              configGeneration_};
  if (shown_ == shown) {
    revealOutcomeWhenBuilt();
    return;
  }
  // The same record over the same rows, from another copy of equal values (its details again,
  // or the stored copy and then the live answer that says the same): what stands is right.
  if (shown_ && map && shownDetail_ && sameButTheCopy(*shown_, shown) && *map == *shownDetail_) {
    lastMap_ = shown.map;
    lastSource_ = shown.source;
    shown_ = shown;
    revealOutcomeWhenBuilt();
    return;
  }
  const bool mapChanged = lastMap_ != shown.map || lastSource_ != shown.source;
  lastMap_ = shown.map;
  lastSource_ = shown.source;
  shown_ = shown;
  ++builds_;
  if (!map) {
    shownDetail_.reset();
    shownContentKey_.clear();
    show(source == Source::failed ? failedPage() : spinnerPage(), false);
    return;
  }
  shownDetail_ = *map;
  const QString contentKey = config.spec.id.toString() + QLatin1Char('-') + QString::number(shownTab) +
                             QLatin1Char('-') + recordType(*map).value_or(QStringLiteral("null")) + QLatin1Char('-') +
                             rowId(*map).value_or(QStringLiteral("null"));
  const bool fade = contentKey != shownContentKey_ || mapChanged;
  shownContentKey_ = contentKey;
  // The pieces read the map while they are built; a copy keeps it alive whatever the host does.
  const Json detail = *map;
  show(detailsPage(detail, tabs, shownTab, fade), false);
  applyBusy();
  revealOutcomeWhenBuilt();
}

void RecordDetailPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange || !shown_ || buildPosted_) return;
  shown_.reset();
  buildLater();
}

bool RecordDetailPanel::event(QEvent* event) {
  if (event->type() == kBuildSoon) {
    // Posted again, it waits for the loop's next pass over the posted events.
    QCoreApplication::postEvent(this, new QEvent(kBuildNow), kBuildPriority);
    return true;
  }
  if (event->type() == kBuildNow) {
    buildPosted_ = false;
    syncNow();
    return true;
  }
  return QWidget::event(event);
}

void RecordDetailPanel::buildLater() {
  if (buildPosted_) return;
  buildPosted_ = true;
  // A new list or selection is laid out and painted first, and the panel is built in a later pass
  // of the event loop, with whatever else waits in between: posted behind the window's repaint,
  // the build is posted once more from there. A zero timer could run before the repaint, or right
  // after it in the same pass, and the list would wait for the panel.
  QCoreApplication::postEvent(this, new QEvent(kBuildSoon), kBuildPriority);
}

void RecordDetailPanel::show(QWidget* page, bool) {
  if (current_) {
    // Taken out at once, so that nothing finds it again; deleted once the press that may have
    // replaced it has returned.
    layout_->removeWidget(current_);
    current_->hide();
    current_->setParent(nullptr);
    current_->deleteLater();
  }
  current_ = page;
  layout_->addWidget(page);
  page->show();
}

QWidget* RecordDetailPanel::spinnerPage() {
  QWidget* page = waitingBox(260, metrics_);
  page->setObjectName(QStringLiteral("office-detail-loading"));
  return page;
}

QWidget* RecordDetailPanel::failedPage() {
  auto* page = new StatePanel(QStringLiteral("تعذّر تحميل التفاصيل"),
                              QStringLiteral("تحقق من الاتصال وصلاحية الحساب ثم أعد المحاولة."),
                              [this] {
                                // Both requests start again at the next build.
                                board_->model_.setDetailsKey(std::nullopt);
                                loads_.reset();
                                syncNow();
                              },
                              board_icons::searchOff, metrics_);
  page->setObjectName(QStringLiteral("office-detail-failed"));
  return page;
}

QWidget* RecordDetailPanel::detailsPage(const Json& detail, const QList<OfficeTab>& tabs, int shownTab,
                                        bool fadeContent) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("office-detail-page"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header(detail));
  column->addSpacing(metrics_.px(18));
  column->addWidget(tabChips(detail, tabs, shownTab));
  column->addSpacing(metrics_.px(18));
  QWidget* content = tabs.isEmpty() ? new QWidget : tabContent(detail, tabs[shownTab]);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("office-tab-content-") + shownContentKey_);
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addWidget(content);
  column->addWidget(holder);
  column->addStretch();
  if (fadeContent) {
    // A new record or tab fades in; the effect is taken away once it has.
    ++fades_;
    auto* effect = new QGraphicsOpacityEffect(holder);
    effect->setOpacity(0.0);
    holder->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", holder);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QPointer<QWidget> target(holder);
    connect(fade, &QPropertyAnimation::finished, holder, [target] {
      if (target) target->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
  return page;
}

// --- Bringing a session's outcome panel into view --------------------------------------------------

void RecordDetailPanel::revealOutcomeWhenBuilt() {
  OfficeRecordsModel& model = board_->model_;
  const auto& rowKeyToReveal = model.state().revealOutcomeFor;
  if (!rowKeyToReveal || !current_) return;
  QWidget* anchor = current_->findChild<QWidget*>(QStringLiteral("office-outcome-") + *rowKeyToReveal);
  if (!anchor) return;
  model.outcomeRevealHandled();
  QPointer<QWidget> target(anchor);
  QTimer::singleShot(kRevealDelayMs, this, [this, target] {
    if (target) scrollPageTo(target, kRevealScrollMs);
  });
}

void RecordDetailPanel::scrollPageTo(QWidget* anchor, int durationMs) {
  QScrollArea* area = nullptr;
  for (QWidget* at = anchor->parentWidget(); at; at = at->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(at); scroll && scroll->widget()) {
      area = scroll;
      if (scroll->widget()->isAncestorOf(anchor)) break;
    }
  }
  if (!area || !area->widget() || !area->widget()->isAncestorOf(anchor)) return;
  QScrollBar* bar = area->verticalScrollBar();
  const int y = anchor->mapTo(area->widget(), QPoint(0, 0)).y();
  const int target = std::clamp(y - int(area->viewport()->height() * 0.1), bar->minimum(), bar->maximum());
  auto* scroll = new QVariantAnimation(bar);
  scroll->setDuration(durationMs);
  scroll->setStartValue(bar->value());
  scroll->setEndValue(target);
  scroll->setEasingCurve(QEasingCurve::InOutCubic);
  connect(scroll, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& value) { bar->setValue(value.toInt()); });
  scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

void RecordDetailPanel::revealSessionOutcome() {
  if (!current_) return;
  const Json* row = board_->model_.selectedRow();
  if (!row) return;
  if (QWidget* anchor = current_->findChild<QWidget*>(QStringLiteral("office-outcome-") + rowKey(*row)))
    scrollPageTo(anchor, kRevealScrollMs);
}

}  // namespace desktop_workspace
