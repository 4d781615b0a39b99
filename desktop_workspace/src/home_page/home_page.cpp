#include "desktop_workspace/src/home_page/home_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/home_page/day_block.h"
#include "desktop_workspace/src/home_page/equal_height_pair.h"
#include "desktop_workspace/src/home_page/home_rules.h"
#include "desktop_workspace/src/home_page/month_calendar.h"
#include "desktop_workspace/src/home_page/side_panels.h"
#include "desktop_workspace/src/news_panel/news_phone_panel.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/repository/saved_then_live.h"

namespace desktop_workspace {

namespace {
const QString kDayFailed = QStringLiteral("تعذّر تحميل أعمال اليوم");
const QString kMonthFailed = QStringLiteral("تعذّر تحميل الأجندة");
}  // namespace

HomePage::HomePage(HomePageConfig config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  selected_ = config_.initialDate.value_or(now().date());
  month_ = QDate(selected_.year(), selected_.month(), 1);
  sheetMode_ = config_.initialSheet;
  const Metrics& m = config_.metrics;
  const bool home = !config_.servesAgenda;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("home-scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* body = new QWidget;
  body_ = new QVBoxLayout(body);
  body_->setContentsMargins(m.px(26), m.px(26), m.px(26), m.px(26));
  body_->addStretch();
  scroll_->setWidget(body);
  scroll_->viewport()->installEventFilter(this);
  outer->addWidget(scroll_);

  QPointer<HomePage> self(this);
  if (home) {
    QPushButton* library = nullptr;
    if (config_.libraryAvailable) {
      library = new QPushButton(iconOf(icons::menuBook, rgba(tokens::white), m.px(18)),
                                QStringLiteral("استكشف المكتبة القانونية"));
      library->setObjectName(QStringLiteral("home-library"));
      connect(library, &QPushButton::clicked, this, [self] {
        if (self && self->config_.openLibrary) self->config_.openLibrary();
      });
    }
    hero_ = new PageHero(QStringLiteral("إدارة أسهل.. وتركيز على الأهم"),
                         QStringLiteral("مواعيدك وأعمالك ومكتبتك القانونية، في مساحة واحدة."),
                         QStringLiteral("مرحبًا بك في كورفيل"), library, m);
  } else {
    topLine_ = new QWidget;
    auto* line = new QHBoxLayout(topLine_);
    line->setContentsMargins(0, 0, 0, 0);
    auto* crumb = plainTextLabel(QStringLiteral("المكتب  /  أجندة المكتب"));
    crumb->setProperty("textStyle", QStringLiteral("smallBody"));
    auto* today = plainTextLabel(fullDate(now().date()));
    today->setObjectName(QStringLiteral("home-agenda-date"));
    today->setProperty("textStyle", QStringLiteral("smallBody"));
    line->addWidget(crumb);
    line->addStretch();
    line->addWidget(today);
    hero_ = new PageHero(QStringLiteral("أجندة مكتبك"), QStringLiteral("تابع مواعيدك وأعمالك، يومًا بيوم."),
                         QStringLiteral("كل موعد في مكانه"), nullptr, m);
  }
  hero_->setObjectName(QStringLiteral("home-hero"));

  MonthCalendarActions calendar;
  calendar.pick = [self](const QDate& date) {
    if (self) self->selectDay(date);
  };
  calendar.changeMonth = [self](int delta) {
    if (self) self->changeMonth(delta);
  };
  calendar.jumpTo = [self](int year, int month) {
    if (self) self->jumpTo(year, month);
  };
  calendar.today = [self] {
    if (self) self->goToToday();
  };
  calendar.retry = [self] {
    if (self) self->loadMonth();
  };
  calendar.now = [self] { return self ? self->now() : QDateTime::currentDateTime(); };
  calendar_ = new MonthCalendar(std::move(calendar));
  calendarCard_ = new Surface(calendar_);
  calendarCard_->setObjectName(QStringLiteral("home-calendar-card"));

  if (home) {
    overdue_ = new OverdueCard(
        [self](const QString& id) -> std::function<void()> {
          return self ? self->config_.shortcuts.value(id) : std::function<void()>();
        },
        [self] {
          if (self) self->loadActionRequired();
        },
        m);
    overdueCard_ = new Surface(overdue_);
    news_ = new NewsPhonePanel(
        config_.content,
        [self] {
          if (self && self->config_.openNews) self->config_.openNews();
        },
        600);
  }

  dayCard_ = new QWidget;
  dayCard_->setObjectName(QStringLiteral("home-day-area"));
  dayArea_ = new QVBoxLayout(dayCard_);
  dayArea_->setContentsMargins(0, 0, 0, 0);
  DayBlockActions actions;
  actions.navigate = [self](const QString& target) {
    if (self && self->config_.navigate) self->config_.navigate(target);
  };
  actions.action = [self](const QString& screen) -> std::function<void()> {
    return self ? self->config_.shortcuts.value(screen) : std::function<void()>();
  };
  actions.retry = [self] {
    if (self) self->loadDay();
  };
  dayBlock_ = new DayBlock(std::move(actions), m);
  dayArea_->addWidget(new Surface(dayBlock_));
  arrange();

  loadDay();
  loadMonth();
  if (!config_.servesAgenda) loadActionRequired();
  listen(config_.revision);
  rebuild();
  // Styling and laying out every part at once held the loop for one long stretch: the parts are
  // styled and laid out a group a turn, out of sight, and the page shows whole once all are. Every
  // part is built and every load starts at once; a panel takes what arrived when its turn comes.
  QTimer::singleShot(0, this, [this] { styleNext(); });
}

void HomePage::styleNext() {
  const int turn = turn_++;
  for (QWidget* part : parts()) {
    if (!part || turnOf(part) != turn) continue;
    present(part);
    part->show();
  }
  if (turn_ < kStyleTurns) {
    QTimer::singleShot(0, this, [this] { styleNext(); });
    return;
  }
  // With every part styled in its place, the side-by-side check measures them as they show; the
  // arrangement changes only where the first one, made before they were styled, does not fit.
  styling_ = false;
  const int before = sideBySide_;
  arrange();
  if (sideBySide_ == before) arrangement_->show();
}

int HomePage::turnOf(const QWidget* part) const {
  if (part == topLine_ || part == hero_ || part == banner_) return 0;
  if (part == calendarCard_) return 1;
  if (part == dayCard_) return 2;
  return 3;
}

bool HomePage::building() const { return styling_; }

std::vector<QWidget*> HomePage::parts() const {
  return {topLine_, hero_, banner_, calendarCard_, overdueCard_, static_cast<QWidget*>(news_), aiTile_, dayCard_};
}

HomePage::~HomePage() = default;

QDateTime HomePage::now() const { return config_.now ? config_.now() : QDateTime::currentDateTime(); }

QLineEdit* HomePage::searchField() const { return dayBlock_->search()->input(); }

void HomePage::update(HomePageConfig config) {
  RevisionCounter* counter = config.revision;
  // Read once: the opening sheet and day, the mode and the sizes the page was built with.
  config.initialSheet = config_.initialSheet;
  config.initialDate = config_.initialDate;
  config.servesAgenda = config_.servesAgenda;
  config.metrics = config_.metrics;
  config_ = std::move(config);
  listen(counter);
  // The tiles, the banner and the AI tile follow the new callbacks at once.
  sideBySide_ = -1;
  arrange();
}

void HomePage::listen(RevisionCounter* counter) {
  if (listening_ == counter) return;
  if (listening_) disconnect(listening_, &RevisionCounter::changed, this, nullptr);
  listening_ = counter;
  if (counter) connect(counter, &RevisionCounter::changed, this, [this] { reloadQuietly(); });
}

void HomePage::reloadQuietly() {
  ++reloads_;
  loadDay(true);
  loadMonth(true);
  if (!config_.servesAgenda) loadActionRequired(true);
}

void HomePage::loadDay(bool quiet) {
  const int generation = ++dayGeneration_;
  if (!quiet) {
    day_.reset();
    dayError_.reset();
    rebuild();
  }
  if (!config_.content) return;
  const QDate date = selected_;
  QPointer<HomePage> self(this);
  ContentListener<DaySnapshot> listener;
  listener.onValue = [self, generation](const DaySnapshot& day) {
    if (!self || self->dayGeneration_ != generation) return;
    // A refresh that brings the day shown again repaints nothing.
    if (self->day_ == day) return;
    self->day_ = day;
    ++self->daySerial_;
    self->rebuild();
  };
  listener.onError = [self, generation](std::exception_ptr error) {
    if (!self || self->dayGeneration_ != generation) return;
    self->day_.reset();
    self->dayError_ = refusesSection(error) ? sectionRefusedText() : kDayFailed;
    self->rebuild();
  };
  const auto load = [date, live = config_.content.get(), inFlight = config_.dayInFlight](DesktopRepository& repository) {
    if (&repository == live && inFlight) {
      QFuture<DaySnapshot> joined = inFlight(date);
      if (joined.isValid()) return joined;
    }
    return repository.day(date);
  };
  savedThenLive<DaySnapshot>(config_.content, load, this, std::move(listener));
}

void HomePage::loadMonth(bool quiet) {
  const int generation = ++monthGeneration_;
  if (!quiet) {
    month_snapshot_.reset();
    monthError_.reset();
    rebuild();
  }
  if (!config_.content) return;
  const QDate month = month_;
  QPointer<HomePage> self(this);
  ContentListener<MonthSnapshot> listener;
  listener.onValue = [self, generation](const MonthSnapshot& snapshot) {
    if (!self || self->monthGeneration_ != generation) return;
    if (self->month_snapshot_ == snapshot) return;
    self->month_snapshot_ = snapshot;
    self->rebuild();
  };
  listener.onError = [self, generation](std::exception_ptr error) {
    if (!self || self->monthGeneration_ != generation) return;
    self->month_snapshot_.reset();
    self->monthError_ = refusesSection(error) ? sectionRefusedText() : kMonthFailed;
    self->rebuild();
  };
  savedThenLive<MonthSnapshot>(
      config_.content, [month](DesktopRepository& repository) { return repository.month(month); }, this,
      std::move(listener));
}

void HomePage::loadActionRequired(bool quiet) {
  const int generation = ++actionRequiredGeneration_;
  if (!quiet) {
    actionRequired_ = ActionRequiredSnapshot{};
    actionRequiredFailed_ = false;
    rebuild();
  }
  if (!config_.actionRequired) return;
  QFuture<ActionRequiredSnapshot> counts =
      futureOf<ActionRequiredSnapshot>([&] { return config_.actionRequired(now().date()); });
  QPointer<HomePage> self(this);
  whenAnswered(
      this, counts,
      [self, generation](ActionRequiredSnapshot snapshot) {
        if (!self || self->actionRequiredGeneration_ != generation) return;
        if (self->actionRequired_ == snapshot) return;
        self->actionRequired_ = std::move(snapshot);
        self->rebuild();
      },
      [self, generation](std::exception_ptr) {
        if (!self || self->actionRequiredGeneration_ != generation) return;
        self->actionRequiredFailed_ = true;
        self->rebuild();
      });
}

void HomePage::selectDay(const QDate& date) {
  selected_ = date;
  sheetMode_.reset();
  rebuild();
  loadDay();
}

void HomePage::jumpTo(int year, int month) {
  month_ = home::firstOfMonth(year, month);
  selected_ = month_;
  rebuild();
  loadDay();
  loadMonth();
}

void HomePage::changeMonth(int delta) { jumpTo(month_.year(), month_.month() + delta); }

void HomePage::goToToday() {
  selected_ = now().date();
  month_ = QDate(selected_.year(), selected_.month(), 1);
  rebuild();
  loadDay();
  loadMonth();
}

void HomePage::setSheet(std::optional<QString> mode) {
  if (mode && *mode != QLatin1String("prepare") && *mode != QLatin1String("view")) mode.reset();
  sheetMode_ = std::move(mode);
  rebuild();
}

void HomePage::rebuild() {
  showSheet();
  for (QWidget* part : {dayCard_, overdueCard_, calendarCard_})
    if (part && !waitsForStyle(part)) present(part);
  if (tiles_) tiles_->present(selected_, now().date());
  Q_EMIT changed();
}

bool HomePage::waitsForStyle(const QWidget* part) const { return styling_ && turnOf(part) >= turn_; }

void HomePage::present(QWidget* part) {
  if (part == dayCard_) dayBlock_->present(selected_, day_ ? &*day_ : nullptr, daySerial_, dayError_);
  if (part == overdueCard_ && overdue_) overdue_->present(actionRequired_, actionRequiredFailed_);
  if (part == calendarCard_)
    calendar_->present(month_, selected_, month_snapshot_ ? &*month_snapshot_ : nullptr, monthError_,
                       day_ ? &*day_ : nullptr);
}

void HomePage::showSheet() {
  QWidget* block = dayArea_->itemAt(0) ? dayArea_->itemAt(0)->widget() : nullptr;
  if (!sheetMode_ || !config_.worksheetSheet) {
    if (sheetFrame_) {
      delete sheetFrame_;
      sheetFrame_ = nullptr;
      sheet_ = nullptr;
      sheetKey_.clear();
    }
    if (block) block->show();
    return;
  }
  // A fresh sheet only for another mode or day: the sheet keeps its own state otherwise.
  const QString key = *sheetMode_ + QLatin1Char('-') + dateKey(selected_);
  if (block) block->hide();
  if (key == sheetKey_) return;
  delete sheetFrame_;
  sheetKey_ = key;
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("home-sheet-") + *sheetMode_);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  auto* back = new QPushButton(QStringLiteral("رجوع لأعمال اليوم"));
  back->setObjectName(QStringLiteral("home-sheet-close"));
  back->setProperty("variant", QStringLiteral("text"));
  connect(back, &QPushButton::clicked, this, [this] { setSheet(std::nullopt); });
  column->addWidget(back, 0, Qt::AlignLeading);
  QPointer<HomePage> self(this);
  sheet_ = config_.worksheetSheet(
      selected_,
      [self](bool toPreparing) {
        if (self) self->setSheet(toPreparing ? QStringLiteral("prepare") : QStringLiteral("view"));
      },
      *sheetMode_ == QLatin1String("prepare"));
  column->addWidget(sheet_, 1);
  sheetFrame_ = frame;
  dayArea_->addWidget(new Surface(frame));
  sheetFrame_ = frame->parentWidget();
}

bool HomePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) arrange();
  return QWidget::eventFilter(watched, event);
}

void HomePage::arrange() {
  const QMargins padding = body_->contentsMargins();
  // Until the page is first laid out its viewport has no width of its own (the scroll area sizes it
  // for its own default size as it is built): a page built in its place takes that place's width,
  // and is arranged once for it instead of twice.
  const QWidget* viewport = scroll_->viewport();
  const bool placed = testAttribute(Qt::WA_Resized) || !parentWidget();
  const int available = placed ? viewport->width() : parentWidget()->contentsRect().width();
  const int inner = available - padding.left() - padding.right();
  units_ = config_.metrics.designWidth(inner);
  if (!config_.servesAgenda) followActions();
  // Side by side only where the parts fit at their narrowest: a page that is wide in design units
  // but not for its parts stacks them instead of cutting the end side off.
  // While the parts wait for their style they are not measured: measuring would style them where
  // they stand, and moving them would style them again.
  const bool wide = config_.servesAgenda ? home::agendaSideBySide(units_)
                                         : home::homeIsWide(units_) && (styling_ || inner >= wideMinimumWidth());
  if (int(wide) == sideBySide_) return;
  sideBySide_ = int(wide);
  QWidget* previous = arrangement_;
  arrangement_ = config_.servesAgenda ? agendaArrangement(wide) : homeArrangement(wide);
  body_->insertWidget(0, arrangement_);
  // A move to another parent hides a widget, and the layouts show it again only later, or not at
  // all while the page itself is being shown. Parts still waiting for their turn stay hidden, and so
  // does the arrangement until every part has had it.
  for (QWidget* part : parts()) {
    if (!part) continue;
    if (waitsForStyle(part)) part->hide();
    else part->show();
  }
  if (styling_) arrangement_->hide();
  else arrangement_->show();
  // The lasting parts moved into the new arrangement; what stays behind is the old frame and tiles.
  delete previous;
  if (tiles_) tiles_->present(selected_, now().date());
}

int HomePage::wideMinimumWidth() const {
  const Metrics& m = config_.metrics;
  // The header and the banner share the main column equally; the tiles stand 300 wide beside the
  // calendar; the side column is 380 wide, 22 from the main one.
  int main = hero_->minimumSizeHint().width();
  if (banner_) main = 2 * std::max(main, banner_->minimumSizeHint().width()) + m.px(14);
  main = std::max(main, calendarCard_->minimumSizeHint().width() + m.px(14) + m.px(300));
  main = std::max(main, dayCard_->minimumSizeHint().width());
  return m.px(380) + m.px(22) + main;
}

void HomePage::followActions() {
  // The banner and the AI tile stand only while their actions exist; a rebuilt frame may have
  // given or taken them.
  QPointer<HomePage> self(this);
  auto opener = [self](const char* id) {
    return [self, id] {
      if (!self) return;
      if (auto open = self->config_.shortcuts.value(QString::fromLatin1(id))) open();
    };
  };
  const bool documents = bool(config_.shortcuts.value(QStringLiteral("documents")));
  if (documents && !banner_) banner_ = new PortalBanner(opener("documents"), config_.metrics);
  if (!documents && banner_) {
    delete banner_;
    banner_ = nullptr;
  }
  const bool analysis = bool(config_.shortcuts.value(QStringLiteral("analysis")));
  if (analysis && !aiTile_) aiTile_ = aiToolsTile(opener("analysis"), config_.metrics);
  if (!analysis && aiTile_) {
    delete aiTile_;
    aiTile_ = nullptr;
  }
}

WorksheetTiles* HomePage::makeTiles(int form) {
  QPointer<HomePage> self(this);
  tiles_ = new WorksheetTiles(
      bool(config_.prepareWorksheet), bool(config_.openWorksheet), WorksheetTiles::Form(form),
      [self](const QString& sheet) {
        if (self) self->setSheet(sheet);
      },
      config_.metrics);
  return tiles_;
}

namespace {
QVBoxLayout* columnOf(QWidget* widget, int spacing) {
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}
}  // namespace

QWidget* HomePage::homeArrangement(bool wide) {
  const Metrics& m = config_.metrics;
  auto* frame = new QWidget;
  frame->setObjectName(wide ? QStringLiteral("home-wide") : QStringLiteral("home-stacked"));

  auto* main = new QWidget;
  QVBoxLayout* mainColumn = columnOf(main, m.px(18));
  if (wide && banner_) {
    auto* pair = new QWidget;
    pair->setObjectName(QStringLiteral("home-header-pair"));
    new EqualHeightPair(hero_, banner_, m.px(14), pair);
    mainColumn->addWidget(pair);
  } else {
    mainColumn->addWidget(hero_);
    if (banner_) mainColumn->addWidget(banner_);
  }
  if (wide) {
    auto* same = new QWidget;
    auto* row = new QHBoxLayout(same);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.px(14));
    row->addWidget(calendarCard_, 1);
    WorksheetTiles* tiles = makeTiles(int(WorksheetTiles::Form::stacked));
    tiles->setFixedWidth(m.px(300));
    if (tiles->tileCount() > 0) row->addWidget(tiles);
    else tiles->setParent(same);
    mainColumn->addWidget(same);
  } else {
    mainColumn->addWidget(calendarCard_);
    mainColumn->addWidget(makeTiles(int(WorksheetTiles::Form::small)));
  }
  mainColumn->addWidget(dayCard_);

  auto* side = new QWidget;
  side->setObjectName(QStringLiteral("home-side"));
  QVBoxLayout* sideColumn = columnOf(side, m.px(18));
  sideColumn->addWidget(overdueCard_);
  sideColumn->addWidget(news_);
  if (aiTile_) sideColumn->addWidget(aiTile_);

  if (wide) {
    // The side column stands at the start side: the right in a right-to-left page.
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.px(22));
    side->setFixedWidth(m.px(380));
    sideColumn->addStretch();
    row->addWidget(side, 0, Qt::AlignTop);
    row->addWidget(main, 1, Qt::AlignTop);
  } else {
    QVBoxLayout* column = columnOf(frame, m.px(22));
    column->addWidget(main);
    column->addWidget(side);
  }
  return frame;
}

QWidget* HomePage::agendaArrangement(bool wide) {
  const Metrics& m = config_.metrics;
  auto* frame = new QWidget;
  frame->setObjectName(wide ? QStringLiteral("home-wide") : QStringLiteral("home-stacked"));
  QVBoxLayout* column = columnOf(frame, m.px(18));
  column->addWidget(topLine_);
  column->addWidget(hero_);
  WorksheetTiles* tiles = makeTiles(int(WorksheetTiles::Form::big));
  if (wide) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(m.px(20));
    auto* left = new QWidget;
    QVBoxLayout* leftColumn = columnOf(left, m.px(18));
    leftColumn->addWidget(calendarCard_);
    leftColumn->addWidget(tiles);
    leftColumn->addStretch();
    // Shares of four and five whatever the parts would like.
    for (QWidget* part : {left, dayCard_}) {
      QSizePolicy policy = part->sizePolicy();
      policy.setHorizontalPolicy(QSizePolicy::Ignored);
      part->setSizePolicy(policy);
    }
    line->addWidget(left, 4, Qt::AlignTop);
    line->addWidget(dayCard_, 5, Qt::AlignTop);
    column->addWidget(row);
  } else {
    column->addWidget(calendarCard_);
    column->addWidget(tiles);
    column->addWidget(dayCard_);
  }
  return frame;
}

}  // namespace desktop_workspace
