#include "desktop_workspace/src/home_page/home_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/home_page/day_block.h"
#include "desktop_workspace/src/home_page/home_rules.h"
#include "desktop_workspace/src/home_page/month_calendar.h"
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

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(26, 22, 26, 22);
  column->setSpacing(18);
  const QString title = config_.servesAgenda ? QStringLiteral("أجندة المكتب") : QStringLiteral("الرئيسية");
  column->addWidget(new PageHero(title, fullDate(now().date()), QStringLiteral("مساحة عملك القانونية")));
  QPointer<HomePage> self(this);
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
  column->addWidget(new Surface(calendar_));
  auto* area = new QWidget;
  dayArea_ = new QVBoxLayout(area);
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
  dayBlock_ = new DayBlock(std::move(actions));
  dayArea_->addWidget(new Surface(dayBlock_));
  column->addWidget(area, 1);

  loadMonth();
  loadDay();
  if (!config_.servesAgenda) loadActionRequired();
  listen(config_.revision);
  rebuild();
}

HomePage::~HomePage() = default;

QDateTime HomePage::now() const { return config_.now ? config_.now() : QDateTime::currentDateTime(); }

QLineEdit* HomePage::searchField() const { return dayBlock_->search()->input(); }

void HomePage::update(HomePageConfig config) {
  RevisionCounter* counter = config.revision;
  config.initialSheet = config_.initialSheet;
  config.initialDate = config_.initialDate;
  config_ = std::move(config);
  listen(counter);
}

void HomePage::listen(RevisionCounter* counter) {
  if (listening_ == counter) return;
  if (listening_) disconnect(listening_, &RevisionCounter::changed, this, nullptr);
  listening_ = counter;
  if (counter) connect(counter, &RevisionCounter::changed, this, [this] { reloadQuietly(); });
}

void HomePage::reloadQuietly() {
  ++reloads_;
  loadMonth(true);
  loadDay(true);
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
    self->day_ = day;
    ++self->daySerial_;
    self->rebuild();
  };
  listener.onError = [self, generation](std::exception_ptr) {
    if (!self || self->dayGeneration_ != generation) return;
    self->dayError_ = kDayFailed;
    self->rebuild();
  };
  savedThenLive<DaySnapshot>(
      config_.content, [date](DesktopRepository& repository) { return repository.day(date); }, this,
      std::move(listener));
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
    self->month_snapshot_ = snapshot;
    self->rebuild();
  };
  listener.onError = [self, generation](std::exception_ptr) {
    if (!self || self->monthGeneration_ != generation) return;
    self->monthError_ = kMonthFailed;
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
  loadMonth();
  loadDay();
}

void HomePage::changeMonth(int delta) { jumpTo(month_.year(), month_.month() + delta); }

void HomePage::goToToday() {
  selected_ = now().date();
  month_ = QDate(selected_.year(), selected_.month(), 1);
  rebuild();
  loadMonth();
  loadDay();
}

void HomePage::setSheet(std::optional<QString> mode) {
  if (mode && *mode != QLatin1String("prepare") && *mode != QLatin1String("view")) mode.reset();
  sheetMode_ = std::move(mode);
  rebuild();
}

void HomePage::rebuild() {
  showSheet();
  dayBlock_->present(selected_, day_ ? &*day_ : nullptr, daySerial_, dayError_);
  calendar_->present(month_, selected_, month_snapshot_ ? &*month_snapshot_ : nullptr, monthError_,
                  day_ ? &*day_ : nullptr);
  Q_EMIT changed();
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
  back->setFlat(true);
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

}  // namespace desktop_workspace
