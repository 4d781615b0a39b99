/*
 * Shows a day's agenda as filterable cards and opens a detail dialog for an entry. Data enters
 * through present(), which copies the day, rebuilds the grids when the serial or the loaded state
 * changes, and ends in refilter(). Search, chips and present() meet in refilter(), which picks the
 * error, busy or card view; reflow() then hands each grid the indexes that match. Grids and groups
 * refer to entries by index into day_, so the groups must be rebuilt whenever day_ is replaced.
 * The dialog copies what its buttons need and does not depend on the day after it opens.
 */
#include "desktop_workspace/src/home_page/day_block.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/lazy_card_grid.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/home_page/agenda_cards.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

constexpr int kGap = 12;

// Plain text only: entry texts come from users and never render as markup.
QLabel* plainLabel(const QString& text, int lines = 1) {
  // A label of several lines wraps and is capped in height: with a line spacing of 20 and 3 lines
  // the cap is 20 * 3 + 2 = 62 pixels, and longer text is cut there.
  auto* label = plainTextLabel(text);
  label->setWordWrap(lines > 1);
  if (lines > 1) label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
  return label;
}

QLabel* coloured(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

// Closes the dialog on a press outside it: a plain dialog ignores those.
class OutsideClose : public QObject {
 public:
  // The filter sits on the application because presses outside the dialog go to other widgets. As
  // a child of the dialog this object dies with it, and Qt then drops the filter.
  explicit OutsideClose(QDialog* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && dialog_->isVisible()) {
      auto* widget = qobject_cast<QWidget*>(watched);
      const auto* press = static_cast<QMouseEvent*>(event);
      // Qt also delivers the press to the window object, which is no QWidget, so the cast gives
      // null and that delivery passes through. A press counts as outside only if its widget
      // belongs to another window and its point lies outside the frame, title bar included.
      if (widget && widget->window() != dialog_ &&
          !dialog_->frameGeometry().contains(press->globalPosition().toPoint())) {
        // Returning true swallows the press, so the click that closes the dialog does not also
        // activate what lies under it.
        dialog_->reject();
        return true;
      }
    }
    return false;
  }

 private:
  QDialog* dialog_;
};

}  // namespace

DayBlock::DayBlock(DayBlockActions actions, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), metrics_(metrics) {
  setObjectName(QStringLiteral("home-day"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  subtitle_ = plainTextLabel();
  column->addWidget(new SectionHeading(QStringLiteral("أعمال اليوم"), QString(),
                                       new Glyph(icons::checklist, rgba(tokens::navy), 40)));
  column->addWidget(subtitle_);
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث في أعمال اليوم..."), [this] { refilter(); });
  search_->setObjectName(QStringLiteral("day-search"));
  column->addWidget(search_);

  auto* chips = new QWidget;
  // Eight chips wrap onto as many rows as the width needs.
  auto* chipRow = new FlowLayout(8, 8, chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  // Builds one checkable chip and wires its click. The connection keeps its own copy of `choose`,
  // since this helper and its arguments are gone once the constructor returns.
  auto chip = [&](const QString& name, std::function<void()> choose) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCheckable(true);
    // Exclusivity is not left to Qt: updateChips() sets the checked state of the chips from
    // filter_, which stays the one source of truth.
    button->setAutoExclusive(false);
    button->setProperty("variant", QStringLiteral("chip"));
    connect(button, &QPushButton::clicked, this, [button, choose = std::move(choose)] {
      button->setChecked(true);  // choosing the selected chip keeps it selected
      choose();
    });
    chipRow->addWidget(button);
    return button;
  };
  allChip_ = chip(QStringLiteral("day-kind-all"), [this] { chooseKind(std::nullopt); });
  for (TaskKind kind : kTaskKinds)
    kindChips_.insert(kind, chip(QStringLiteral("day-kind-") + taskKindName(kind), [this, kind] { chooseKind(kind); }));
  for (const QString& group : home::sessionGroups())
    groupChips_.insert(group, chip(QStringLiteral("day-session-group-") + group, [this, group] { chooseGroup(group); }));
  column->addWidget(chips);

  auto* content = new QWidget;
  // Shows one of four pages at a time: error, busy, empty or cards. refilter() and reflow() choose
  // which.
  content_ = new QStackedLayout(content);
  errorHolder_ = new QWidget;
  new QVBoxLayout(errorHolder_);
  errorHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  busy_ = waitingBox(200, metrics_);
  busy_->setObjectName(QStringLiteral("day-busy"));
  empty_ = new StatePanel(QStringLiteral("لا توجد أعمال مطابقة"), QStringLiteral("جرّب يومًا آخر أو غيّر البحث والتصفية."),
                          {}, icons::event);
  empty_->setObjectName(QStringLiteral("day-empty"));
  cardsHolder_ = new QWidget;
  groupsColumn_ = new QVBoxLayout(cardsHolder_);
  groupsColumn_->setContentsMargins(0, 0, 0, 0);
  groupsColumn_->setSpacing(14);
  content_->addWidget(errorHolder_);
  content_->addWidget(busy_);
  content_->addWidget(empty_);
  content_->addWidget(cardsHolder_);
  column->addWidget(content);
  // Gives the chips their texts and checked state before the first present().
  updateChips();
}

void DayBlock::present(const QDate& selected, const DaySnapshot* day, int serial, const std::optional<QString>& error) {
  selected_ = selected;
  subtitle_->setText(fullDate(selected));
  // Entries are copied and cards rebuilt only for a new serial or a change between loaded and not
  // loaded. A caller that passes changed entries under the same serial keeps the old cards, so
  // changed data needs a new serial.
  if (serial != serial_ || (day != nullptr) != loaded_) {
    serial_ = serial;
    if (day) {
      day_ = *day;
    } else {
      day_.reset();
    }
    loaded_ = day != nullptr;
    // Must follow the change of day_ at once: the old grids hold a pointer to its entries and
    // indexes into them, and buildCards() deletes those grids.
    buildCards();
  }
  // The same message presented again keeps the existing panel. Otherwise the old panel goes first,
  // and a new one is built only if there is an error.
  if (error != error_) {
    error_ = error;
    delete errorPanel_;
    errorPanel_ = nullptr;
    if (error_) {
      errorPanel_ = new StatePanel(*error_, QStringLiteral("لا توجد بيانات مؤكدة للعرض الآن."),
                                   [this] {
                                     if (actions_.retry) actions_.retry();
                                   },
                                   icons::searchOff);
      errorPanel_->setObjectName(QStringLiteral("day-error"));
      errorHolder_->layout()->addWidget(errorPanel_);
    }
  }
  // Runs even when nothing was rebuilt: the new grids have no cards yet, and the visible page
  // depends on the error and loaded state set above.
  refilter();
}

// Kind and session group exclude each other, so choosing one clears the other; no value for the
// kind means all entries. The search text is kept and still applies.
void DayBlock::chooseKind(std::optional<TaskKind> kind) {
  filter_.kind = kind;
  filter_.sessionGroup.reset();
  refilter();
}

void DayBlock::chooseGroup(const QString& group) {
  filter_.sessionGroup = group;
  filter_.kind.reset();
  refilter();
}

void DayBlock::updateChips() {
  // Counts are taken from the whole day, without the query or the chosen chip, so they stay put
  // while the user filters.
  const home::ChipCounts counts = home::chipCounts(loaded_ ? &*day_ : nullptr);
  allChip_->setText(QStringLiteral("الكل ") + QString::number(counts.all));
  allChip_->setChecked(!filter_.kind && !filter_.sessionGroup);
  for (TaskKind kind : kTaskKinds) {
    QPushButton* chip = kindChips_.value(kind);
    chip->setText(label(kind) + QLatin1Char(' ') + QString::number(counts.kinds.value(kind)));
    chip->setChecked(filter_.kind == kind && !filter_.sessionGroup);
  }
  for (const QString& group : home::sessionGroups()) {
    QPushButton* chip = groupChips_.value(group);
    chip->setText(home::sessionGroupLabel(group) + QLatin1Char(' ') + QString::number(counts.groups.value(group)));
    chip->setChecked(filter_.sessionGroup == group);
  }
}

void DayBlock::refilter() {
  // The query is read from the field each time, so filter_ is current whichever control triggered
  // the call.
  filter_.query = search_->text();
  updateChips();
  // An error wins over a loaded day: the cards may exist but stay hidden until present() clears
  // the error.
  if (error_) {
    content_->setCurrentWidget(errorHolder_);
    return;
  }
  if (!loaded_) {
    content_->setCurrentWidget(busy_);
    return;
  }
  reflow();
}

// Needs a loaded day, since it reads day_ directly; refilter() and resizeEvent() check that first.
// A group with entries {0, 3, 5} where only 3 fails the filter gets the cards {0, 5} and a heading
// that ends in (2).
void DayBlock::reflow() {
  int shown = 0;
  for (Group& group : groups_) {
    std::vector<int> kept;
    for (int index : group.entries)
      if (home::matches(day_->entries[std::size_t(index)], filter_)) kept.push_back(index);
    // Counted before the move below, which leaves `kept` without a dependable size.
    const int placed = int(kept.size());
    group.grid->setCards(std::move(kept), columns_);
    group.heading->setText(label(group.kind) + QStringLiteral(" (") + QString::number(placed) + QLatin1Char(')'));
    // A group with no match hides its heading too. If no group has a match, the empty panel
    // replaces the cards.
    group.box->setVisible(placed > 0);
    shown += placed;
  }
  content_->setCurrentWidget(shown > 0 ? cardsHolder_ : empty_);
}

// Cards fill a grid row by row: in two columns the card at position 4 stands in row 4 / 2 = 2,
// column 4 % 2 = 0. Rows start again at 0 in each group.
std::vector<DayBlock::Placed> DayBlock::placed() const {
  std::vector<Placed> out;
  for (const Group& group : groups_) {
    const std::vector<int>& cards = group.grid->cards();
    for (std::size_t at = 0; at < cards.size(); ++at)
      out.push_back({day_->entries[std::size_t(cards[at])].id, int(at) / group.grid->columns(),
                     int(at) % group.grid->columns()});
  }
  return out;
}

void DayBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The width is compared in design units: 719 gives one column and 720 gives two.
  const int columns = metrics_.designWidth(event->size().width()) >= 720 ? 2 : 1;
  if (columns == columns_) return;
  // Stored even while the day is loading or an error shows, so the next reflow() uses the right
  // number of columns.
  columns_ = columns;
  if (loaded_ && !error_) reflow();
}

// The host passed to every grid. Its callbacks read actions_ and day_ through `this` when called,
// so a later setActions() applies without new cards. The entries pointer leads into day_, so a
// grid must not outlive the day it was built for.
AgendaCardHost DayBlock::cardHost() {
  AgendaCardHost host;
  host.entries = &day_->entries;
  host.nextStage = [this](const AgendaEntry& entry) {
    return home::nextStageTarget(
        entry, [this](const QString& screen) { return actions_.action && bool(actions_.action(screen)); });
  };
  host.open = [this](int index) {
    // The index is checked against the day held at the moment of the call.
    if (loaded_ && index < int(day_->entries.size())) showTask(day_->entries[std::size_t(index)]);
  };
  host.navigate = [this](const QString& target) {
    if (actions_.navigate) actions_.navigate(target);
  };
  host.buttonSize = [this] {
    // Measured on first use and then shared by the grids, as measuring builds and polishes a real
    // button. changeEvent() drops the value when the font or style changes.
    if (!nextStageButton_) nextStageButton_ = agendaNextStageButtonSize(this);
    return *nextStageButton_;
  };
  return host;
}

void DayBlock::changeEvent(QEvent* event) {
  // The cards' grids, below, hear of the change after the block and measure again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) nextStageButton_.reset();
  QWidget::changeEvent(event);
}

void DayBlock::buildCards() {
  for (Group& group : groups_) delete group.box;
  // Deleting a box also deletes its heading and grid, so the groups that point to them are cleared
  // with it.
  groups_.clear();
  if (!loaded_) return;
  for (TaskKind kind : kTaskKinds) {
    Group group{kind};
    group.box = new QWidget;
    auto* column = new QVBoxLayout(group.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    auto* headingRow = new QWidget;
    headingRow->setObjectName(QStringLiteral("day-group-") + taskKindName(kind));
    auto* line = new QHBoxLayout(headingRow);
    line->setContentsMargins(0, 0, 0, 0);
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(taskIcon(kind), taskColor(kind), 18));
    line->addWidget(icon);
    group.heading = coloured(plainTextLabel(), taskColor(kind));
    line->addWidget(group.heading);
    auto* rule = ruleLine();
    line->addWidget(rule, 1);
    column->addWidget(headingRow);
    // Indexes are collected in the day's order, which the cards of the kind then keep.
    for (int i = 0; i < int(day_->entries.size()); ++i)
      if (day_->entries[std::size_t(i)].kind == kind) group.entries.push_back(i);
    if (group.entries.empty()) {
      // The box has no parent yet, so nothing else would free it.
      delete group.box;
      continue;
    }
    group.grid = agendaCardGrid(cardHost());
    column->addWidget(group.grid);
    groupsColumn_->addWidget(group.box);
    groups_.push_back(group);
  }
}

void DayBlock::showTask(const AgendaEntry& entry) {
  // A screen is allowed when the action callback is set and returns a callable for it.
  const auto allowed = [this](const QString& screen) { return actions_.action && bool(actions_.action(screen)); };
  // Computed now: the dialog acts on what the account could open when it was shown.
  std::function<void()> nextStage;
  if (auto target = home::nextStageTarget(entry, allowed))
    nextStage = [navigate = actions_.navigate, target = *target] {
      if (navigate) navigate(target);
    };
  std::function<void()> work;
  if (auto target = home::goToWork(entry, allowed)) {
    // A deep link goes through navigate; any other target names a screen, whose action is fetched
    // now and kept.
    if (target->deepLink)
      work = [navigate = actions_.navigate, link = target->value] {
        if (navigate) navigate(link);
      };
    else
      work = actions_.action(target->value);
  }

  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("home-task-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(entry.title);
  auto* column = new QVBoxLayout(dialog);
  const QColor color = taskColor(entry.kind, entry.kind == TaskKind::administrative && entry.caseLine.has_value());
  auto* head = new QHBoxLayout;
  head->addWidget(new Glyph(taskIcon(entry.kind), color, 44));
  QLabel* title = plainLabel(entry.title, 3);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  head->addWidget(title, 1);
  column->addLayout(head);
  auto* body = new QWidget;
  body->setFixedWidth(460);
  auto* lines = new QVBoxLayout(body);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->addWidget(new Tag(label(entry.kind), color), 0, Qt::AlignLeading);
  lines->addSpacing(8);
  auto line = [&](const QString& text) {
    QLabel* shown = plainLabel(text, 4);
    shown->setObjectName(QStringLiteral("home-task-line"));
    lines->addWidget(shown);
  };
  auto heading = [&](const QString& text) {
    lines->addSpacing(8);
    QLabel* shown = plainLabel(text);
    shown->setObjectName(QStringLiteral("home-task-line"));
    shown->setFont(bold);
    lines->addWidget(shown);
  };
  line(fullDate(selected_));
  // A field that is missing or empty gets no line, so no prefix stands alone.
  auto labelled = [&](const char* prefix, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) line(QString::fromUtf8(prefix) + QLatin1Char(' ') + *value);
  };
  labelled("الوقت:", entry.time);
  labelled("الموكل:", entry.client);
  labelled("الخصم:", entry.opponent);
  if (entry.reportDates && !entry.reportDates->isEmpty()) line(*entry.reportDates);
  labelled("القضية:", entry.caseLine);
  labelled("المحكمة والدائرة:", entry.courtLine);
  labelled("مكان التنفيذ:", entry.place);
  if (entry.requirements) {
    heading(QStringLiteral("الطلبات والملاحظات"));
    line(*entry.requirements);
  }
  if (entry.completionText) {
    heading(QStringLiteral("ما تم"));
    line(*entry.completionText);
  }
  if (auto previous = home::previousStageSentence(entry)) {
    lines->addSpacing(8);
    line(*previous);
  }
  if (auto next = home::nextStageSentence(entry)) {
    lines->addSpacing(8);
    line(*next);
  }
  column->addWidget(body);
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton(QStringLiteral("إغلاق"));
  close->setObjectName(QStringLiteral("home-task-close"));
  connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons->addWidget(close);
  // Closes the dialog before acting, so the target does not open beneath it. Qt defers the
  // delete-on-close to the event loop, so the captured action is still alive after reject().
  auto closeThen = [dialog](std::function<void()> action) {
    return [dialog, action = std::move(action)] {
      dialog->reject();
      action();
    };
  };
  if (nextStage) {
    auto* button = new QPushButton(iconOf(icons::callSplit, rgba(tokens::navy), 16), QStringLiteral("المرحلة الإلحاقية"));
    button->setObjectName(QStringLiteral("home-task-go-to-next-stage"));
    connect(button, &QPushButton::clicked, dialog, closeThen(nextStage));
    buttons->addWidget(button);
  }
  if (work) {
    auto* button = new QPushButton(iconOf(icons::openInNew, rgba(tokens::white), 16), QStringLiteral("الانتقال إلى العمل"));
    button->setObjectName(QStringLiteral("home-task-go-to-work"));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, dialog, closeThen(work));
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  new OutsideClose(dialog);
  dialog->open();
}

}  // namespace desktop_workspace
