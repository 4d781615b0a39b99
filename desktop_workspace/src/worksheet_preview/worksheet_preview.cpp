/*
 * Builds one day's worksheet as a page of widgets in one of two modes: preparing, where the day's
 * works are loaded, ticked, assigned and saved in one request, and viewing, where the local draft
 * is shown as cards and results are recorded. The state lives outside the widgets: sheet_ holds
 * the works being prepared, config_.draft what a successful save left behind, and small sets keep
 * hidden kinds, open result forms and notices. Handlers that change what is shown write to that
 * state and call rebuild(), which makes the body anew, so a value held only by a widget is lost. A
 * load asks for the day first and the employees after it, carrying a load number by which an
 * outdated answer is dropped.
 */
#include "desktop_workspace/src/worksheet_preview/worksheet_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "desktop_workspace/src/worksheet_preview/break_row.h"
#include "desktop_workspace/src/worksheet_preview/other_works_dialog.h"

namespace desktop_workspace {

namespace {

constexpr QRgb kAccent = tokens::gold;
constexpr QRgb kMissingRed = 0xFFC63333;
constexpr std::chrono::milliseconds kSnackTime{4000};

// The flag is true only for an administrative work that carries a case line, so administrative
// works with a case and without one can be coloured apart. Rows and cards use this colour, while
// headings and filter chips ask for the plain colour of the kind.
QColor kindColorOf(const AgendaEntry& entry) {
  return taskColor(entry.kind, entry.kind == TaskKind::administrative && entry.caseLine.has_value());
}

// Missing, empty and blank texts all come back as nullopt, and anything else comes back trimmed: "
// 10:30 " gives "10:30", "   " gives nothing. Callers can therefore leave out a whole line on one
// test.
std::optional<QString> present(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text->trimmed();
}

// An empty style leaves the textStyle property unset. Wrapping is on by default, so a caller that
// needs a single line has to turn it off, as kindHeading does.
QLabel* textLabel(const QString& text, const QString& style = {}, QWidget* parent = nullptr) {
  auto* label = plainTextLabel(text, parent);
  if (!style.isEmpty()) label->setProperty("textStyle", style);
  label->setWordWrap(true);
  return label;
}

// The size is in final pixels, so callers scale it through the metrics first. Fixing the label to
// that size keeps a layout from stretching the space around the icon.
QLabel* iconLabel(MaterialIcon icon, const QColor& color, int size) {
  auto* label = plainTextLabel();
  label->setPixmap(iconPixmap(icon, color, size));
  label->setFixedSize(size, size);
  return label;
}

// Bold works by overwriting the textStyle property, so it replaces a style set earlier: a
// "smallBody" label becomes "strong", not both. The colour is written with its alpha, so
// translucent colours keep their opacity.
void colorText(QLabel* label, const QColor& color, bool bold = false) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  if (bold) label->setProperty("textStyle", QStringLiteral("strong"));
  // The style sheet sets text colours by role; an explicit colour wins only through the sheet.
  label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

// The key becomes the object name, which must stay unique per work where it is built from the
// work's key. The button has no parent until a layout takes it, so every caller has to add it to
// one.
QPushButton* button(const QString& text, const QString& key, const QString& variant = {},
                    std::optional<MaterialIcon> icon = std::nullopt, const QColor& iconColor = {}) {
  auto* b = new QPushButton(text);
  b->setObjectName(key);
  if (!variant.isEmpty()) b->setProperty("variant", variant);
  if (icon) b->setIcon(iconOf(*icon, iconColor, 18));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// A rounded box filled and bordered in given colours.
class TintBox : public QFrame {
 public:
  TintBox(QColor fill, QColor border, int radius, QWidget* parent = nullptr)
      : QFrame(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {}
  QColor fill() const { return fill_; }
  QColor border() const { return border_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 1));
    painter.setBrush(fill_);
    // A one pixel pen is centred on its path, so half of it would fall outside the widget and be
    // cut. Pulling the path in by half a pixel keeps the whole border: in a box 100 wide it runs
    // from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  }

 private:
  QColor fill_;
  QColor border_;
  int radius_;
};

// The numbered pill beside a kind's label.
QLabel* countPill(int count, const QColor& color) {
  // The pill's background is the text's own colour at 0.14 opacity, so one colour argument is
  // enough to match it to its kind.
  auto* pill = plainTextLabel(QString::number(count));
  pill->setAlignment(Qt::AlignCenter);
  pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 8px; font-weight: 600;")
                          .arg(color.name(QColor::HexArgb), withOpacity(color, 0.14).name(QColor::HexArgb)));
  return pill;
}

// Takes cells that have no parent yet and hands them to the grid, which gives them to the returned
// box. The caller must add that box to a layout in turn.
QWidget* twoColumns(const std::vector<QWidget*>& cells, const Metrics& metrics) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("worksheet-columns"));
  // The column count is worked out from the width the layout is given, converted to design units:
  // 900 gives two columns, 899 gives one. The metrics are captured by value because the layout
  // goes on calling the function after this one has returned.
  auto* grid = new ColumnGridLayout(
      [metrics](int width) { return metrics.designWidth(width) >= 900 ? 2 : 1; }, metrics.px(14), metrics.px(12), box);
  grid->setContentsMargins(0, 0, 0, 0);
  for (QWidget* cell : cells) grid->addWidget(cell);
  return box;
}

}  // namespace

// The date has to be settled before the body is built, since both load() and rebuild() read date_.
// The config is moved into config_ first, and from then on only the member may be used.
WorksheetPreview::WorksheetPreview(WorksheetPreviewConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("worksheet-preview"));
  date_ = WorksheetSheetModel::startDate(config_.date, config_.preparing, today());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  column_ = new QVBoxLayout(page);
  // An embedded page brings no scroll area and no margins, leaving both to the widget around it.
  // rebuild() and scrollToCard() therefore test scroll_ before they use it.
  if (config_.embedded) {
    column_->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
  } else {
    const int margin = config_.metrics.px(26);
    column_->setContentsMargins(margin, margin, margin, margin);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("worksheet-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(page);
    outer->addWidget(scroll_);
  }
  column_->setSpacing(config_.metrics.px(14));
  // load() calls rebuild() itself to show the waiting state, so both branches leave the
  // constructor with a body in place.
  if (config_.preparing)
    load();
  else
    rebuild();
}

// The clock can be supplied through the config, which makes "today" controllable from outside;
// without one the system's local time is used. Both the starting date and the limits of the date
// dialogs go through here.
QDate WorksheetPreview::today() const { return (config_.now ? config_.now() : QDateTime::currentDateTime()).date(); }

// The note is given the page itself and not body_, because several callers rebuild just before or
// after showing one and body_ is thrown away then.
void WorksheetPreview::showSnack(const QString& text) { showTransientNote(this, text, kSnackTime); }

// Starts a load for date_ and shows its progress. The number from beginLoad() travels with every
// later step, so when the date is changed during a load the answers of the earlier one can be
// recognised.
void WorksheetPreview::load() {
  const int number = sheet_.beginLoad();
  // A refusal belongs to one attempt, so it is cleared before a retry. Otherwise a later failure
  // of another sort could still be shown as a refusal.
  dayRefused_ = false;
  // Draws the spinner before the request is made, and takes down any error panel left from the
  // last attempt.
  rebuild();
  // Without a source for the day there is nothing to wait for, so the load ends as failed at once
  // and the page shows the error panel with its retry.
  if (!config_.worksheetDay) {
    sheet_.failLoad(number);
    rebuild();
    return;
  }
  const QDate day = date_;
  QFuture<DaySnapshot> answer = futureOf<DaySnapshot>([&] { return config_.worksheetDay(day); });
  whenAnswered(
      this, answer, [this, number](DaySnapshot snapshot) { loadEmployees(number, std::move(snapshot), 0, {}); },
      [this, number](std::exception_ptr error) {
        dayRefused_ = refusesSection(error);
        // failLoad() says whether it took the failure for this number; if not, the page is left as
        // it is.
        if (sheet_.failLoad(number)) rebuild();
      });
}

// Calls itself once per source until one gives rows. If "worksheetEmployees" fails or is empty, it
// comes back with source 1 and an empty list and asks "employees"; five rows from there bring it
// back with source 2 and the day is accepted with those five. An error counts as an empty list, so
// missing employees never fail the day, they only leave the sheet without choices.
void WorksheetPreview::loadEmployees(int load, DaySnapshot day, int source, QList<Json> last) {
  static const QString sources[] = {QStringLiteral("worksheetEmployees"), QStringLiteral("employees")};
  // Checked on every round, because a new load may have begun while an employee request was under
  // way. Without it an old day could go on asking for rows on behalf of a sheet that has moved on.
  if (load != sheet_.loadNumber()) return;
  // Any one of these ends the search: both sources have been tried, the last one gave rows, or
  // there is no way to ask. The first call comes with source 0 and an empty list, so it normally
  // passes on to the request.
  if (source >= 2 || !last.isEmpty() || !config_.screenRows) {
    if (sheet_.acceptDay(load, std::move(day), std::vector<Json>(last.begin(), last.end()))) rebuild();
    return;
  }
  QFuture<QList<Json>> rows = futureOf<QList<Json>>([&] { return config_.screenRows(sources[source]); });
  // Both callbacks need the snapshot but only one of them gets to use it. Sharing a single copy
  // lets whichever runs move the day onward without the other holding a duplicate.
  auto shared = std::make_shared<DaySnapshot>(std::move(day));
  whenAnswered(
      this, rows,
      [this, load, shared, source](QList<Json> list) { loadEmployees(load, std::move(*shared), source + 1, std::move(list)); },
      [this, load, shared, source](std::exception_ptr) { loadEmployees(load, std::move(*shared), source + 1, {}); });
}

void WorksheetPreview::rebuild() {
  // Keep the reader's place: the page is made anew, its scroll position is not.
  const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  // rebuild() is often called from a signal of a widget inside the old body, such as a tick box or
  // a chip, so deleting the body at once would destroy the sender in the middle of its own signal.
  // It is hidden right away so that old and new are not seen together, and deleted when control
  // returns to the event loop.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = config_.preparing ? prepareContent() : viewContent();
  // The old body is still in the layout until it is deleted, so the new one is put in front of it.
  // Inserting it also makes the page its owner.
  column_->insertWidget(0, body_);
  if (scroll_) scroll_->verticalScrollBar()->setValue(scrolled);
}

// The header comes first in every state, then one of three bodies: the error panel, the spinner,
// or the sections with the footer. The first two return early, so the save button does not exist
// until a day has been loaded.
QWidget* WorksheetPreview::prepareContent() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("worksheet-body"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(config_.metrics.px(14));
  if (!config_.embedded)
    column->addWidget(new PageHero(QStringLiteral("تجهيز ورقة الشغل"),
                                   QStringLiteral("تجهيز عناصر اليوم وتحديد المكلّف والمطلوب لكل عمل"),
                                   QStringLiteral("تنظيم أعمال المكتب"), nullptr, config_.metrics));
  const std::vector<AgendaEntry> entries = sheet_.entries();
  column->addWidget(dayHeader(true, date_, entries));
  // The count is of ticked works and is left out until there is a loaded day to count in.
  if (sheet_.loaded()) {
    auto* tag = new Tag(QString::number(sheet_.tickedCount()) + QStringLiteral(" عنصر محدد"), rgba(kAccent),
                        std::nullopt, config_.metrics);
    tag->setObjectName(QStringLiteral("worksheet-count"));
    column->addWidget(tag, 0, Qt::AlignLeading);
  }
  if (sheet_.failed()) {
    auto* panel = new StatePanel(QStringLiteral("تعذّر تحميل الأعمال"), QStringLiteral("أعد المحاولة."), [this] { load(); },
                                 icons::searchOff, config_.metrics);
    panel->setObjectName(QStringLiteral("worksheet-error"));
    // Passes on whether the day was refused or merely failed, as load() found from the error, so
    // the panel can tell the two apart.
    panel->setRefused(dayRefused_);
    column->addWidget(panel);
    return body;
  }
  if (sheet_.loading()) {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("worksheet-loading"));
    area->setFixedHeight(config_.metrics.px(180));
    auto* center = new QVBoxLayout(area);
    center->addWidget(new Spinner(rgba(kAccent), 28, config_.metrics), 0, Qt::AlignCenter);
    column->addWidget(area);
    return body;
  }
  for (TaskKind kind : kTaskKinds) {
    // The sheet decides which kinds appear, including kinds with no works that day; those still
    // get a heading and a line of text in place of the rows.
    if (!sheet_.showsKind(kind)) continue;
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("worksheet-section-") + taskKindName(kind));
    auto* lines = new QVBoxLayout(section);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(config_.metrics.px(10));
    const std::vector<AgendaEntry> ofKind = sheet_.entriesOf(kind);
    // The number beside the heading counts the works of the kind on the sheet, ticked or not,
    // unlike the tag at the top.
    lines->addWidget(kindHeading(kind, int(ofKind.size()), WorksheetSheetModel::canPickOther(kind)));
    if (ofKind.empty())
      lines->addWidget(textLabel(QStringLiteral("لا توجد أعمال لهذا اليوم، اختر عملًا آخر لإضافته."), QStringLiteral("smallBody")));
    std::vector<QWidget*> rows;
    for (const AgendaEntry& entry : ofKind) rows.push_back(taskRow(entry));
    if (!rows.empty()) lines->addWidget(twoColumns(rows, config_.metrics));
    column->addWidget(section);
  }
  column->addWidget(footer());
  return body;
}

// With no entries there is nothing to filter, so the badge stands alone at the leading edge. Both
// forms carry the same object name, so the header is found the same way in either case.
QWidget* WorksheetPreview::dayHeader(bool withChangeDate, const QDate& day, const std::vector<AgendaEntry>& entries) {
  QWidget* badge = dayBadge(withChangeDate, day);
  if (entries.empty()) {
    auto* alone = new QWidget;
    alone->setObjectName(QStringLiteral("worksheet-day-header"));
    auto* row = new QHBoxLayout(alone);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(badge, 0, Qt::AlignLeading);
    row->addStretch(1);
    return alone;
  }
  auto* header = new BreakRow(badge, kindFilterPanel(entries), 560, 0, 1, config_.metrics);
  header->setObjectName(QStringLiteral("worksheet-day-header"));
  return header;
}

QWidget* WorksheetPreview::dayBadge(bool withChangeDate, const QDate& day) {
  const bool dark = tokensFor(this).isDark();
  // The fill is stronger on a dark theme, 0.22 against 0.10, since a faint tint of the accent
  // would hardly show there. The border keeps one opacity in both.
  auto* badge = new TintBox(withOpacity(kAccent, dark ? 0.22 : 0.10), withOpacity(kAccent, 0.35), config_.metrics.px(14));
  badge->setObjectName(QStringLiteral("worksheet-day-badge"));
  badge->setFixedWidth(config_.metrics.px(172));
  auto* lines = new QVBoxLayout(badge);
  lines->setContentsMargins(config_.metrics.px(14), config_.metrics.px(12), config_.metrics.px(14), config_.metrics.px(12));
  auto* top = new QHBoxLayout;
  top->addWidget(iconLabel(icons::calendarToday, rgba(kAccent), config_.metrics.px(20)));
  top->addStretch(1);
  // Both conditions are needed: viewing passes false, and even a true flag gives no button unless
  // the page is preparing, because changeDate() ends in a load that fills the sheet and not the
  // draft.
  if (withChangeDate && config_.preparing) {
    auto* change = new QToolButton;
    change->setObjectName(QStringLiteral("worksheet-change-date"));
    change->setToolTip(QStringLiteral("تغيير التاريخ"));
    change->setIcon(iconOf(icons::editCalendar, rgba(kAccent), config_.metrics.px(20)));
    change->setAutoRaise(true);
    connect(change, &QToolButton::clicked, this, [this, change] { changeDate(change); });
    top->addWidget(change);
  }
  lines->addLayout(top);
  auto* weekday = textLabel(weekdayName(day), QStringLiteral("mediumTitle"));
  weekday->setObjectName(QStringLiteral("worksheet-weekday"));
  lines->addWidget(weekday);
  auto* shortDay = textLabel(shortDate(day), QStringLiteral("muted"));
  shortDay->setObjectName(QStringLiteral("worksheet-short-date"));
  lines->addWidget(shortDay);
  return badge;
}

// The chips are counted from the entries passed in and not from the sections on the page. A hidden
// kind that has works in that list keeps its chip, which is the way to bring it back.
QWidget* WorksheetPreview::kindFilterPanel(const std::vector<AgendaEntry>& entries) {
  const DesignTokens& theme = tokensFor(this);
  auto* panel = new TintBox(rgba(theme.surface), rgba(theme.divider), config_.metrics.px(14));
  panel->setObjectName(QStringLiteral("worksheet-filter"));
  auto* lines = new QVBoxLayout(panel);
  lines->setContentsMargins(config_.metrics.px(14), config_.metrics.px(10), config_.metrics.px(14), config_.metrics.px(10));
  auto* top = new QHBoxLayout;
  top->addWidget(iconLabel(icons::filterList, rgba(theme.smallText), config_.metrics.px(18)));
  auto* title = textLabel(QStringLiteral("تصفية العرض حسب النوع"), QStringLiteral("smallBody"));
  title->setProperty("textStyle", QStringLiteral("strong"));
  top->addWidget(title, 1);
  // Each mode keeps its own hidden kinds: the sheet's while preparing, viewHidden_ while viewing.
  // The rest of the panel asks through this function and need not know which is in use.
  std::function<bool(TaskKind)> hidden = [this](TaskKind kind) {
    return config_.preparing ? sheet_.isHidden(kind) : viewHidden_.contains(int(kind));
  };
  bool anyHidden = false;
  // Looks at every kind, also those without a chip here, so the button to show everything appears
  // even when the hidden kind has no works on this day.
  for (TaskKind kind : kTaskKinds) anyHidden = anyHidden || hidden(kind);
  if (anyHidden) {
    auto* all = button(QStringLiteral("إظهار الكل"), QStringLiteral("worksheet-show-all"), QStringLiteral("text"));
    // Clears both stores whatever the mode; the one not in use has no effect on the page being
    // shown.
    connect(all, &QPushButton::clicked, this, [this] {
      sheet_.showAllKinds();
      viewHidden_.clear();
      rebuild();
    });
    top->addWidget(all);
  }
  lines->addLayout(top);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(config_.metrics.px(8));
  for (TaskKind kind : kTaskKinds) {
    int count = 0;
    for (const AgendaEntry& entry : entries) count += entry.kind == kind ? 1 : 0;
    // A kind without works gets no chip, as hiding it would change nothing among the rows.
    if (count == 0) continue;
    const bool shown = !hidden(kind);
    const QColor color = shown ? taskColor(kind) : rgba(theme.smallText);
    auto* chip = new QPushButton(label(kind) + QStringLiteral("  ") + QString::number(count));
    chip->setObjectName(QStringLiteral("filter-") + taskKindName(kind));
    chip->setProperty("shown", shown);
    chip->setIcon(iconOf(taskIcon(kind), color, config_.metrics.px(16)));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 14px; "
                                       "padding: 4px 10px; }")
                            .arg(color.name(QColor::HexArgb),
                                 shown ? withOpacity(color, 0.10).name(QColor::HexArgb) : QStringLiteral("transparent"),
                                 shown ? withOpacity(color, 0.45).name(QColor::HexArgb) : rgba(theme.divider).name(QColor::HexArgb)));
    // While viewing, one call to remove() both tests and acts: it returns true when the kind was
    // hidden, which has then been shown again, and false when it was not, in which case it is
    // inserted. A first click on a chip hides its kind and a second brings it back.
    connect(chip, &QPushButton::clicked, this, [this, kind] {
      if (config_.preparing) {
        sheet_.toggleHidden(kind);
      } else if (!viewHidden_.remove(int(kind))) {
        viewHidden_.insert(int(kind));
      }
      rebuild();
    });
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  lines->addLayout(chips);
  return panel;
}

QWidget* WorksheetPreview::kindHeading(TaskKind kind, int count, bool withPick) {
  auto* heading = new QWidget;
  auto* row = new QHBoxLayout(heading);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(config_.metrics.px(8));
  const QColor color = taskColor(kind);
  row->addWidget(iconLabel(taskIcon(kind), color, config_.metrics.px(20)));
  auto* name = textLabel(label(kind));
  // Undoes the wrapping set by textLabel, so a narrow page does not break the kind's name over two
  // lines beside its icon and pill.
  name->setWordWrap(false);
  colorText(name, color, true);
  row->addWidget(name);
  row->addWidget(countPill(count, color), 0, Qt::AlignVCenter);
  row->addStretch(1);
  // The pick button needs both the caller's wish, which depends on the kind, and preparing mode,
  // since the works picked are merged into the sheet and not into the draft.
  if (withPick && config_.preparing) {
    auto* pick = button(QStringLiteral("اختر عملًا آخر"), QStringLiteral("pick-other-") + taskKindName(kind),
                        QStringLiteral("outlined"), icons::add, color);
    connect(pick, &QPushButton::clicked, this, [this, kind] { pickOther(kind); });
    row->addWidget(pick);
  }
  return heading;
}

// An unticked work shows its title and details only; a ticked one is tinted and gains the fields
// for the assignee and the requirements. What is typed or chosen goes straight to sheet_ under the
// work's key, so the row can be thrown away and made again at any time.
QWidget* WorksheetPreview::taskRow(const AgendaEntry& entry) {
  const DesignTokens& theme = tokensFor(this);
  const QString key = WorksheetSheetModel::keyOf(entry);
  const bool ticked = sheet_.isTicked(key);
  const QColor color = kindColorOf(entry);
  auto* row = new TintBox(ticked ? withOpacity(color, 0.07) : rgba(theme.surface),
                          ticked ? withOpacity(color, 0.55) : rgba(theme.divider), config_.metrics.px(12));
  row->setObjectName(QStringLiteral("worksheet-row-") + key);
  auto* lines = new QVBoxLayout(row);
  const int inset = config_.metrics.px(12);
  lines->setContentsMargins(inset, inset, inset, inset);
  lines->setSpacing(config_.metrics.px(8));

  auto* first = new QHBoxLayout;
  first->setSpacing(config_.metrics.px(10));
  auto* tick = new QCheckBox;
  tick->setObjectName(QStringLiteral("tick-") + key);
  tick->setChecked(ticked);
  // Connected after setChecked(), because that call would otherwise emit toggled and start a
  // rebuild while the row is still being made. The key is captured by value, as the entry passed
  // in does not outlive the build.
  connect(tick, &QCheckBox::toggled, this, [this, key](bool on) {
    sheet_.setTicked(key, on);
    rebuild();
  });
  first->addWidget(tick, 0, Qt::AlignTop);
  auto* badge = new Glyph(taskIcon(entry.kind), color, 38, config_.metrics);
  first->addWidget(badge, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(config_.metrics.px(4));
  auto* title = plainTextLabel();
  title->setObjectName(QStringLiteral("title-") + key);
  title->setProperty("textStyle", QStringLiteral("strong"));
  setPlainText(title, entry.title);
  // The title does not wrap and may be cut off on a narrow row, so the full text is kept in the
  // tool tip.
  title->setToolTip(plainToolTip(entry.title));
  // A label that does not wrap asks for at least the width of its whole text. A minimum of 1 lets
  // a long title shrink instead of forcing its column wider.
  title->setMinimumWidth(1);
  texts->addWidget(title);
  const Metrics metrics = config_.metrics;
  // As many columns as fit at 190 design units each, and at least one: 600 gives 3, while 150
  // would give 0 and is raised to 1.
  auto* metas = new ColumnGridLayout([metrics](int width) { return qMax(1, int(metrics.designWidth(width) / 190)); },
                                     metrics.px(10), metrics.px(3));
  // Adds one icon and text to the grid, or nothing when the value is missing or blank, so absent
  // details leave no gap. Given a colour of its own, the text is also made bold; otherwise it
  // takes the colour of its icon.
  auto meta = [&](MaterialIcon icon, const std::optional<QString>& value, std::optional<QColor> own = std::nullopt) {
    const auto text = present(value);
    if (!text) return;
    const QColor tone = own.value_or(fieldIconColor(theme, icon));
    auto* chip = new QWidget;
    auto* line = new QHBoxLayout(chip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(config_.metrics.px(4));
    line->addWidget(iconLabel(icon, tone, config_.metrics.px(14)));
    auto* words = plainTextLabel(*text);
    words->setProperty("textStyle", QStringLiteral("smallBody"));
    colorText(words, tone, own.has_value());
    line->addWidget(words);
    line->addStretch(1);  // a Latin text such as a time would otherwise sit at the far edge
    metas->addWidget(chip);
  };
  meta(icons::person, entry.client);
  meta(icons::schedule, entry.time);
  meta(icons::folderOpen, entry.caseLine);
  meta(icons::accountBalance, entry.courtLine);
  meta(icons::personOff, entry.opponent);
  meta(icons::event, entry.reportDates);
  // The blank test repeats what meta() would do itself, because the line that names the chip
  // relies on one having been added.
  if (const auto name = sheet_.assigneeName(sheet_.assignee(key)); name && !name->trimmed().isEmpty()) {
    meta(icons::personPin, name, color);
    // meta() returns nothing, so the new chip is reached as the last item of the grid. If no chip
    // had been added, the name would land on the detail before it, or there might be no item at
    // all.
    metas->itemAt(metas->count() - 1)->widget()->setObjectName(QStringLiteral("assignee-chip-") + key);
  }
  texts->addLayout(metas);
  first->addLayout(texts, 1);
  lines->addLayout(first);

  // In two columns a row can be as tall as a ticked neighbour; the stretch takes up the spare
  // height so that the content stays at the top.
  if (!ticked) {
    lines->addStretch(1);
    return row;
  }
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setProperty("role", QStringLiteral("rule"));
  lines->addWidget(divider);

  // The load number is part of the names of the two input fields below, so a field made after a
  // new load is told apart from the one the same work had before.
  const QString load = QString::number(sheet_.loadNumber());
  QWidget* worker = nullptr;
  const auto choices = sheet_.assigneeChoices();
  // Without employees to choose from, the assignee field is left out entirely and the requirements
  // take the whole panel.
  if (!choices.empty()) {
    worker = new QWidget;
    auto* stack = new QVBoxLayout(worker);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(config_.metrics.px(4));
    stack->addWidget(textLabel(QStringLiteral("المكلّف بالتنفيذ *"), QStringLiteral("fieldLabel")));
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("worker-") + load + QLatin1Char('-') + key);
    box->setPlaceholderText(QStringLiteral("المكلّف بالتنفيذ *"));
    for (const auto& choice : choices) box->addItem(choice.name, choice.value);
    const auto held = sheet_.assignee(key);
    // An index of -1 selects nothing and lets the placeholder show. findData() also gives -1 when
    // the assignee held is not among the choices, so that case looks the same as no assignee.
    box->setCurrentIndex(held ? box->findData(*held) : -1);
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so filling
    // the box does not write back to the sheet. The rebuild is needed because the assignee chip,
    // the list of missing names and the save button all depend on the choice.
    connect(box, &QComboBox::activated, this, [this, key, box](int index) {
      sheet_.setAssignee(key, box->itemData(index).toString());
      rebuild();
    });
    stack->addWidget(box);
    // The hint says that only assistant lawyers are listed, so it is shown only when the employee
    // rows carry a role to tell them by.
    if (sheet_.employeesHaveRoleField()) {
      auto* hint = textLabel(QStringLiteral("المحامون المساعدون فقط"), QStringLiteral("muted"));
      hint->setObjectName(QStringLiteral("worker-hint-") + key);
      stack->addWidget(hint);
    }
    stack->addStretch(1);
  }
  auto* asked = new QWidget;
  auto* askedLines = new QVBoxLayout(asked);
  askedLines->setContentsMargins(0, 0, 0, 0);
  askedLines->setSpacing(config_.metrics.px(4));
  askedLines->addWidget(textLabel(QStringLiteral("الطلبات"), QStringLiteral("fieldLabel")));
  auto* text = new QPlainTextEdit;
  text->setObjectName(QStringLiteral("requirements-") + load + QLatin1Char('-') + key);
  text->setPlainText(sheet_.requirement(key).value_or(QString()));
  const int line = text->fontMetrics().lineSpacing();
  // Room for two lines at least and four at most, plus a fixed allowance: with a line of 20 and an
  // allowance of 18 the field is between 58 and 98 high, and longer text scrolls inside it.
  text->setMinimumHeight(line * 2 + config_.metrics.px(18));
  text->setMaximumHeight(line * 4 + config_.metrics.px(18));
  // There is no rebuild here, as it would replace the field under the user's hands and lose the
  // cursor at every keystroke. Connecting after setPlainText() keeps the initial fill from being
  // stored as an edit.
  connect(text, &QPlainTextEdit::textChanged, this, [this, key, text] { sheet_.setRequirement(key, text->toPlainText()); });
  askedLines->addWidget(text);
  // When there is no assignee field the requirements move into the first place and the second
  // stays null.
  auto* panel = new BreakRow(worker ? worker : asked, worker ? asked : nullptr, 620, 1, 2, config_.metrics);
  panel->setObjectName(QStringLiteral("assignment-") + key);
  lines->addWidget(panel);
  lines->addStretch(1);
  return row;
}

// Shows which ticked works still lack an assignee and whether the sheet can be saved. Both are
// read from sheet_ at build time, so anything that changes them must be followed by a rebuild.
QWidget* WorksheetPreview::footer() {
  auto* foot = new QWidget;
  foot->setObjectName(QStringLiteral("worksheet-footer"));
  auto* lines = new QVBoxLayout(foot);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(config_.metrics.px(10));
  const auto missing = sheet_.unassigned();
  if (!missing.empty()) {
    auto* line = textLabel(QStringLiteral("اختار المكلّف لكل الأعمال المحددة عشان تقدر تنشئ الورقة — ناقص: ") +
                           WorksheetSheetModel::missingText(missing));
    line->setObjectName(QStringLiteral("worksheet-unassigned"));
    colorText(line, rgba(kMissingRed));
    lines->addWidget(line);
  }
  auto* save = button(QStringLiteral("إنشاء ورقة الشغل"), QStringLiteral("worksheet-save"));
  save->setIcon(iconOf(icons::save, rgba(tokensFor(this).onPrimary), 18));
  // The running save is checked apart from the sheet's own rule, because saving does not change
  // the sheet and canSave() alone would leave the button enabled.
  save->setEnabled(sheet_.canSave() && !saving_);
  if (saving_) {
    save->setProperty("busy", true);
    save->setIcon({});
    // The spinner is a child of the button and placed by hand, in the spot freed by removing the
    // icon. Size hints are used because the button has not been laid out yet: hints of 36 and 16
    // put it 10 from the top.
    auto* spin = new Spinner(rgba(tokensFor(this).onPrimary), 16, config_.metrics, save);
    spin->setObjectName(QStringLiteral("worksheet-save-progress"));
    spin->move(config_.metrics.px(10), (save->sizeHint().height() - spin->sizeHint().height()) / 2);
  }
  connect(save, &QPushButton::clicked, this, [this] { saveToServer(); });
  lines->addWidget(save, 0, Qt::AlignLeading);
  auto* note = textLabel(QStringLiteral("يُحفظ كل شيء في طلب واحد: يُحدَّث المكلف والمطلوب لكل عنصر وتُمنح صلاحياته، ولازم كل كارت يكون له مكلف."),
                         QStringLiteral("smallBody"));
  note->setObjectName(QStringLiteral("worksheet-note"));
  colorText(note, rgba(tokens::slate));
  lines->addWidget(note);
  return foot;
}

// Asks the sheet for its items, sends them with the date in one request, and on success copies the
// sheet into the draft that viewing mode reads. On failure the sheet keeps its ticks, assignees
// and texts, so the user can try again without entering them anew.
void WorksheetPreview::saveToServer() {
  // A click may still arrive before the disabled button is in place; this keeps a second request
  // from starting.
  if (saving_) return;
  const WorksheetSheetModel::SavePlan plan = sheet_.saveItems();
  // A refusal is decided before anything is sent: its text is shown and neither the saving state
  // nor the sheet is touched.
  if (!plan.refusal.isEmpty()) {
    showSnack(plan.refusal);
    return;
  }
  // Set before the rebuild, since the footer reads it to draw the busy, disabled button.
  saving_ = true;
  rebuild();
  // When the host gave no save function, a future that has already failed takes its place, so this
  // case runs through the same failure handler as a refused request, with a message of its own.
  QFuture<void> answer = config_.saveWorksheet
                             ? futureOf<void>([&] { return config_.saveWorksheet(date_, plan.items); })
                             : failedFuture<void>(std::make_exception_ptr(
                                   WorkspaceActionException(QStringLiteral("الحفظ غير متاح في هذه الشاشة"))));
  whenAnswered(
      this, answer,
      [this] {
        saving_ = false;
        // The draft is filled before the dialog is shown, because closing the dialog switches to
        // viewing, which finds its content there.
        if (config_.draft) sheet_.fillDraft(*config_.draft, date_);
        rebuild();
        savedDialog();
      },
      [this](std::exception_ptr error) {
        // The workspace's own exception is caught first to use its message; other standard
        // exceptions give their what() text read as UTF-8, and anything else leaves this empty so
        // that only the prefix is shown. A null pointer is not rethrown, as std::rethrow_exception
        // does not allow one.
        QString message;
        try {
          if (error) std::rethrow_exception(error);
        } catch (const WorkspaceActionException& failure) {
          message = failure.message();
        } catch (const std::exception& failure) {
          message = QString::fromUtf8(failure.what());
        } catch (...) {
        }
        // Cleared before the rebuild so that the new footer offers the save button again.
        saving_ = false;
        showSnack(QStringLiteral("فشل في حفظ ورقة الشغل: ") + message);
        rebuild();
      });
}

void WorksheetPreview::savedDialog() {
  auto* dialog = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("تم الحفظ"),
                                 QStringLiteral("تم حفظ ورقة الشغل وتحديث البيانات بنجاح"), QMessageBox::NoButton, this);
  dialog->setObjectName(QStringLiteral("worksheet-saved"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  QPushButton* ok = dialog->addButton(QStringLiteral("حسنًا"), QMessageBox::AcceptRole);
  ok->setObjectName(QStringLiteral("worksheet-saved-ok"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Switching to viewing may destroy this page, and the guarded pointer turns null in that case.
  // The finished signal comes however the dialog is closed, so leaving it by other means than the
  // button switches as well.
  QPointer<WorksheetPreview> self(this);
  connect(dialog, &QDialog::finished, this, [self] {
    if (self && self->config_.switchToViewing) self->config_.switchToViewing();
  });
  // Shows the dialog and returns at once, without an event loop of its own, so the save handler
  // finishes first.
  dialog->open();
}

// The keys already on the sheet are handed over when the dialog opens, so it can leave those works
// out. The loader in the config is passed along and asked by the dialog itself.
void WorksheetPreview::pickOther(TaskKind kind) {
  auto* dialog = new OtherWorksDialog(kind, config_.worksheetAllOf, sheet_.keysOnSheet(), config_.metrics, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &OtherWorksDialog::picked, this, [this](const std::vector<AgendaEntry>& picked) {
    // merge() returns how many works were really added; when none were, the page is left alone and
    // open fields keep their focus.
    if (sheet_.merge(picked) > 0) rebuild();
  });
  dialog->open();
}

// Lets the user choose a day from today on. A current date that has passed is moved up to today as
// the starting point: with a sheet of the 3rd opened on the 10th, the dialog starts on the 10th.
void WorksheetPreview::changeDate(QWidget* button) {
  const QDate first = today();
  const QDate initial = date_ < first ? first : date_;
  QPointer<WorksheetPreview> self(this);
  dateDialogs().pickDate(button, first, initial, QDate(2100, 1, 1), [self](std::optional<QDate> day) {
    // The page may be gone by the time the dialog answers, and an empty answer means that no day
    // was chosen. In both cases nothing is loaded.
    if (!self || !day) return;
    self->date_ = *day;
    // Starting a new load also outdates one still running for the previous date, since its number
    // no longer matches.
    self->load();
  });
}

}  // namespace desktop_workspace

namespace desktop_workspace {

namespace {

// False for no draft, a draft without a date and a draft of another day. It also serves as the
// null check: code that dereferences config_.draft is reached after this has returned true.
bool draftIsFor(const WorksheetDraft* draft, const QDate& date) {
  return draft && draft->date && dateKey(*draft->date) == dateKey(date);
}

}  // namespace

QWidget* WorksheetPreview::viewActions() {
  auto* actions = new QWidget;
  actions->setObjectName(QStringLiteral("worksheet-view-actions"));
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(config_.metrics.px(10));
  auto* another = button(QStringLiteral("تجهيز ورقة أخرى"), QStringLiteral("worksheet-prepare-another"), {},
                         icons::editCalendar, rgba(tokensFor(this).onPrimary));
  connect(another, &QPushButton::clicked, this, [this] {
    if (config_.switchToPreparing) config_.switchToPreparing();
  });
  row->addWidget(another);
  auto* shareButton = button(QStringLiteral("مشاركة عبر واتساب"), QStringLiteral("worksheet-share-whatsapp"),
                             QStringLiteral("outlined"), icons::share, rgba(tokensFor(this).outlinedButtonText));
  connect(shareButton, &QPushButton::clicked, this, [this] { share(); });
  row->addWidget(shareButton);
  // Embedded, the row spans the page, and the stretch keeps the buttons together at the leading
  // side. In the page's header they are left without it.
  if (config_.embedded) row->addStretch(1);
  return actions;
}

// Shows the draft and makes no request. Unless the draft is for date_, it stops at a panel with a
// button that leads to preparing; past that point the card builders may use config_.draft without
// testing it.
QWidget* WorksheetPreview::viewContent() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("worksheet-body"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(config_.metrics.px(14));
  if (config_.embedded)
    column->addWidget(viewActions());
  else
    column->addWidget(new PageHero(QStringLiteral("ورقة الشغل"), QStringLiteral("تجهيز عناصر اليوم وتحديد المكلّف والمطلوب لكل عمل"),
                                   QStringLiteral("تنظيم أعمال المكتب"), viewActions(), config_.metrics));
  if (!draftIsFor(config_.draft, date_)) {
    auto* panel = new StatePanel(QStringLiteral("لم تُجهّز ورقة لهذا اليوم في المعاينة"),
                                 QStringLiteral("هذه ليست قائمة أوراق المكتب المنشورة."), {}, icons::searchOff, config_.metrics);
    panel->setObjectName(QStringLiteral("worksheet-no-draft"));
    column->addWidget(panel);
    auto* prepare = button(QStringLiteral("تجهيز ورقة للمعاينة"), QStringLiteral("worksheet-prepare-preview"));
    connect(prepare, &QPushButton::clicked, this, [this] {
      if (config_.switchToPreparing) config_.switchToPreparing();
    });
    column->addWidget(prepare, 0, Qt::AlignHCenter);
    return body;
  }
  const WorksheetDraft& draft = *config_.draft;
  // The full list of entries is passed, hidden kinds included, so that their filter chips remain
  // available.
  column->addWidget(dayHeader(false, *draft.date, draft.entries));
  auto* tag = new Tag(QStringLiteral("مسودة محلية — ليست ورقة محفوظة في المكتب"), rgba(kAccent), std::nullopt, config_.metrics);
  tag->setObjectName(QStringLiteral("worksheet-draft-tag"));
  column->addWidget(tag, 0, Qt::AlignLeading);
  for (TaskKind kind : kTaskKinds) {
    // Hidden kinds are skipped before their cards are made, as the cards have no parent until
    // twoColumns() takes them. scrollToCard() allows for the cards missing because of this.
    if (viewHidden_.contains(int(kind))) continue;
    std::vector<QWidget*> cards;
    for (const AgendaEntry& entry : draft.entries)
      if (entry.kind == kind) cards.push_back(entryCard(entry));
    // Unlike preparing, a kind with no works gets no section here, because there is nothing that
    // could be added to it.
    if (cards.empty()) continue;
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("worksheet-section-") + taskKindName(kind));
    auto* lines = new QVBoxLayout(section);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(config_.metrics.px(10));
    lines->addWidget(kindHeading(kind, int(cards.size()), false));
    lines->addWidget(twoColumns(cards, config_.metrics));
    column->addWidget(section);
  }
  return body;
}

// Puts together what the draft holds for one work, looked up by its key: details, assignee,
// requirements, notice and result. The card stores nothing itself; its buttons change the draft or
// the page's sets and have the page rebuilt.
QWidget* WorksheetPreview::entryCard(const AgendaEntry& entry) {
  const WorksheetDraft& draft = *config_.draft;
  const QString key = WorksheetSheetModel::keyOf(entry);
  const QColor color = kindColorOf(entry);
  auto* card = new TintBox(withOpacity(color, 0.06), withOpacity(color, 0.30), config_.metrics.px(14));
  card->setObjectName(QStringLiteral("card-") + key);
  auto* lines = new QVBoxLayout(card);
  const int inset = config_.metrics.px(14);
  lines->setContentsMargins(inset, inset, inset, inset);
  lines->setSpacing(config_.metrics.px(6));
  auto* top = new QHBoxLayout;
  auto* title = textLabel(entry.title);
  title->setProperty("textStyle", QStringLiteral("strong"));
  top->addWidget(title, 1);
  if (draft.recordedKeys.contains(key)) {
    auto* done = new Tag(QStringLiteral("تم التنفيذ"), rgba(tokens::navy), std::nullopt, config_.metrics);
    done->setObjectName(QStringLiteral("done-") + key);
    top->addWidget(done, 0, Qt::AlignTop);
  }
  lines->addLayout(top);
  // The prefix is written only together with a value, so a missing detail leaves out its whole
  // line and not just its text.
  auto line = [&](const QString& prefix, const std::optional<QString>& value) {
    if (const auto text = present(value)) lines->addWidget(textLabel(prefix + *text, QStringLiteral("smallBody")));
  };
  line(QStringLiteral("الموكل: "), entry.client);
  line(QStringLiteral("الوقت: "), entry.time);
  line(QStringLiteral("القضية: "), entry.caseLine);
  line(QStringLiteral("المحكمة والدائرة: "), entry.courtLine);
  line(QStringLiteral("الخصم: "), entry.opponent);
  line(QString(), entry.reportDates);
  line(QStringLiteral("مكان التنفيذ: "), entry.place);

  const auto name = draft.assigneeNames.constFind(key);
  // The end of the hash is tested first, since the iterator may not be read there. A blank name
  // counts as no assignee, the same rule share() uses to find unassigned works.
  const bool named = name != draft.assigneeNames.cend() && !name->trimmed().isEmpty();
  if (named) {
    auto* who = textLabel(QStringLiteral("المكلّف بالتنفيذ: ") + name->trimmed());
    who->setObjectName(QStringLiteral("assignee-") + key);
    lines->addWidget(who);
  } else if (flaggedUnassigned_.contains(key)) {
    // Reached only for works that share() has flagged, so a card without an assignee carries no
    // warning until sharing has been tried.
    auto* row = new QHBoxLayout;
    auto* flag = new Tag(QStringLiteral("بلا مكلّف"), rgba(kMissingRed), std::nullopt, config_.metrics);
    flag->setObjectName(QStringLiteral("unassigned-") + key);
    row->addWidget(flag);
    auto* assign = button(QStringLiteral("كلّف بالعمل"), QStringLiteral("assign-") + key, QStringLiteral("outlined"),
                          icons::personAddAlt, rgba(kMissingRed));
    connect(assign, &QPushButton::clicked, this, [this] {
      if (config_.switchToPreparing) config_.switchToPreparing();
    });
    row->addWidget(assign);
    row->addStretch(1);
    lines->addLayout(row);
  }
  if (const QString asked = draft.requirementTexts.value(key).trimmed(); !asked.isEmpty()) {
    auto* heading = textLabel(QStringLiteral("الطلبات"));
    heading->setProperty("textStyle", QStringLiteral("strong"));
    lines->addWidget(heading);
    lines->addWidget(textLabel(asked));
  }
  auto divider = [&] {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setProperty("role", QStringLiteral("rule"));
    lines->addWidget(rule);
  };
  if (named) {
    divider();
    auto* row = new QHBoxLayout;
    const bool sent = notified_.contains(key);
    auto* notify = button(sent ? QStringLiteral("تم الإشعار (معاينة)") : QStringLiteral("إشعار المحامي المكلّف"),
                          QStringLiteral("notify-") + key, QStringLiteral("outlined"),
                          sent ? icons::notificationsActive : icons::notificationsNone, color);
    notify->setEnabled(!sent);
    // The click only records the key. The button is made anew with another label and icon and is
    // disabled, so a work can be marked once while this page lives.
    connect(notify, &QPushButton::clicked, this, [this, key] {
      notified_.insert(key);
      rebuild();
    });
    row->addWidget(notify);
    if (sent) {
      auto* note = textLabel(QStringLiteral("واجهة تجريبية فقط — الإرسال الفعلي يُفعّل بعد ربط الإشعارات بالخادم."),
                             QStringLiteral("smallBody"));
      colorText(note, rgba(tokens::slate));
      row->addWidget(note, 1);
    } else {
      row->addStretch(1);
    }
    lines->addLayout(row);
  }
  divider();
  // A recorded result wins over an open form. That is why editing must first take the key out of
  // recordedKeys, or the summary would stay on the card.
  if (draft.recordedKeys.contains(key)) {
    lines->addWidget(resultSummary(key));
  } else if (openResults_.contains(key)) {
    lines->addWidget(resultForm(key));
  } else {
    auto* open = button(QStringLiteral("تسجيل نتيجة التنفيذ"), QStringLiteral("open-result-") + key, QStringLiteral("outlined"),
                        icons::checklist, color);
    connect(open, &QPushButton::clicked, this, [this, key] { openResult(key); });
    lines->addWidget(open, 0, Qt::AlignLeading);
  }
  // A taller card beside it sets the row's height; the content stays at the top.
  lines->addStretch(1);
  return card;
}

// Starts a form from what the draft already holds: nothing yet gives attended, an empty outcome
// and no next date, while an earlier result comes back for editing. The form has to be in forms_
// before the rebuild, because resultForm() reads its values from there.
void WorksheetPreview::openResult(const QString& key) {
  const WorksheetDraft& draft = *config_.draft;
  ResultForm form;
  form.attended = draft.attended.value(key, true);
  form.outcome = draft.resultTexts.value(key);
  form.next = draft.nextDates.value(key);
  forms_.insert(key, form);
  openResults_.insert(key);
  rebuild();
}

QWidget* WorksheetPreview::resultSummary(const QString& key) {
  const WorksheetDraft& draft = *config_.draft;
  auto* summary = new QWidget;
  summary->setObjectName(QStringLiteral("result-") + key);
  auto* lines = new QVBoxLayout(summary);
  lines->setContentsMargins(0, 0, 0, 0);
  // A key that is missing counts as attended, the same default openResult() gives a new form.
  const bool attended = draft.attended.value(key, true);
  auto* head = new QHBoxLayout;
  const QColor tone = attended ? rgba(kAccent) : QColor::fromRgba(0xFFB35A5A);
  auto* mark = iconLabel(attended ? icons::check : icons::cancel, tone, config_.metrics.px(18));
  mark->setObjectName(attended ? QStringLiteral("result-attended-icon") : QStringLiteral("result-absent-icon"));
  head->addWidget(mark);
  auto* verdict = textLabel(attended ? QStringLiteral("تم الحضور والتنفيذ") : QStringLiteral("لم يتم الحضور"));
  verdict->setObjectName(QStringLiteral("result-verdict-") + key);
  verdict->setProperty("textStyle", QStringLiteral("strong"));
  head->addWidget(verdict, 1);
  lines->addLayout(head);
  if (const QString outcome = draft.resultTexts.value(key).trimmed(); !outcome.isEmpty()) {
    lines->addWidget(textLabel(QStringLiteral("القرار أو النتيجة"), QStringLiteral("muted")));
    lines->addWidget(textLabel(outcome));
  }
  // The map holds optional dates, so a missing key and a result stored without a next date both
  // give an empty value and no line.
  if (const auto next = draft.nextDates.value(key)) {
    auto* when = textLabel(QStringLiteral("الموعد الجاي: ") + fullDate(*next));
    when->setObjectName(QStringLiteral("result-next-") + key);
    lines->addWidget(when);
  }
  auto* edit = button(QStringLiteral("تعديل النتيجة"), QStringLiteral("edit-result-") + key, QStringLiteral("text"), icons::edit,
                      rgba(tokensFor(this).outlinedButtonText));
  connect(edit, &QPushButton::clicked, this, [this, key] {
    // Only the mark is removed; the texts and dates stay in the draft, which is where openResult()
    // takes the form's starting values from.
    config_.draft->recordedKeys.remove(key);
    openResult(key);
  });
  lines->addWidget(edit, 0, Qt::AlignLeading);
  return summary;
}

// Edits are kept in forms_ as they are made and reach the draft only on confirmation. A rebuild
// set off by another card therefore redraws this form with what has been typed so far.
QWidget* WorksheetPreview::resultForm(const QString& key) {
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("result-form-") + key);
  auto* lines = new QVBoxLayout(form);
  lines->setContentsMargins(0, 0, 0, 0);
  const ResultForm values = forms_.value(key);
  auto* title = textLabel(QStringLiteral("نتيجة التنفيذ"));
  title->setProperty("textStyle", QStringLiteral("strong"));
  lines->addWidget(title);
  auto* attended = new QCheckBox(QStringLiteral("تم الحضور والتنفيذ"));
  attended->setObjectName(QStringLiteral("attended-") + key);
  // Set before the signal is connected, so that showing the stored value is not taken for an edit.
  attended->setChecked(values.attended);
  connect(attended, &QCheckBox::toggled, this, [this, key](bool on) { forms_[key].attended = on; });
  lines->addWidget(attended);
  lines->addWidget(textLabel(QStringLiteral("القرار أو النتيجة"), QStringLiteral("fieldLabel")));
  auto* outcome = new QPlainTextEdit(values.outcome);
  outcome->setObjectName(QStringLiteral("outcome-") + key);
  const int lineHeight = outcome->fontMetrics().lineSpacing();
  outcome->setMinimumHeight(lineHeight * 2 + config_.metrics.px(18));
  outcome->setMaximumHeight(lineHeight * 4 + config_.metrics.px(18));
  // As with the tick above, the value is stored without a rebuild, which would replace the field
  // while the user is typing.
  connect(outcome, &QPlainTextEdit::textChanged, this, [this, key, outcome] { forms_[key].outcome = outcome->toPlainText(); });
  lines->addWidget(outcome);
  auto* next = button(values.next ? fullDate(*values.next) : QStringLiteral("تحديد الموعد الجاي (اختياري)"),
                      QStringLiteral("next-date-") + key, QStringLiteral("outlined"), icons::event,
                      rgba(tokensFor(this).outlinedButtonText));
  connect(next, &QPushButton::clicked, this, [this, key, next] {
    // The dialog opens on the date chosen before, or on today when there is none. Unlike the
    // sheet's own date, the next date is not held to today or later: the range starts in 2000.
    const QDate initial = forms_.value(key).next.value_or(today());
    QPointer<WorksheetPreview> self(this);
    dateDialogs().pickDate(next, QDate(2000, 1, 1), initial, QDate(2100, 1, 1), [self, key](std::optional<QDate> day) {
      // The form may have been confirmed or cancelled while the dialog was open. Without the test
      // for the key, operator[] would create an empty form for a work that no longer has one open.
      if (!self || !day || !self->forms_.contains(key)) return;
      self->forms_[key].next = *day;
      // The date is written on the button when it is made, so choosing one needs a rebuild to show
      // it.
      self->rebuild();
    });
  });
  lines->addWidget(next, 0, Qt::AlignLeading);
  auto* buttons = new QHBoxLayout;
  auto* confirm = button(QStringLiteral("تأكيد التنفيذ"), QStringLiteral("confirm-result-") + key, {}, icons::check,
                         rgba(tokensFor(this).onPrimary));
  connect(confirm, &QPushButton::clicked, this, [this, key] {
    // take() returns the form and removes it in one step, so nothing is left over that a later
    // opening could pick up.
    const ResultForm chosen = forms_.take(key);
    WorksheetDraft& draft = *config_.draft;
    draft.attended.insert(key, chosen.attended);
    draft.resultTexts.insert(key, chosen.outcome);
    draft.nextDates.insert(key, chosen.next);
    // This mark makes the card show the summary and the tag for finished work. The values are
    // written before the rebuild that reads them, and stay in the draft in memory.
    draft.recordedKeys.insert(key);
    openResults_.remove(key);
    rebuild();
  });
  buttons->addWidget(confirm);
  auto* cancel = button(QStringLiteral("إلغاء"), QStringLiteral("cancel-result-") + key, QStringLiteral("text"));
  // Drops the form and its edits without writing to the draft; the next opening starts again from
  // the values held there.
  connect(cancel, &QPushButton::clicked, this, [this, key] {
    forms_.remove(key);
    openResults_.remove(key);
    rebuild();
  });
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  lines->addLayout(buttons);
  return form;
}

// Checks that the day's draft can be shared: there must be works in it, and each must have an
// assignee. Works without one are flagged, and the page scrolls to one of them and names it in a
// note.
void WorksheetPreview::share() {
  if (!draftIsFor(config_.draft, date_) || config_.draft->entries.empty()) {
    showSnack(QStringLiteral("يرجى تكليف بالأعمال أولًا"));
    return;
  }
  const WorksheetDraft& draft = *config_.draft;
  std::vector<const AgendaEntry*> unnamed;
  // Flags from an earlier attempt are dropped first, so a work that has been assigned since loses
  // its warning.
  flaggedUnassigned_.clear();
  for (const AgendaEntry& entry : draft.entries) {
    const QString key = WorksheetSheetModel::keyOf(entry);
    // value() gives an empty string for a key that is missing, so no name, an empty one and a
    // blank one are all caught by the same test.
    if (draft.assigneeNames.value(key).trimmed().isEmpty()) {
      unnamed.push_back(&entry);
      flaggedUnassigned_.insert(key);
    }
  }
  // Runs in both outcomes: it shows the new flags, or clears the old ones when every work has an
  // assignee. It must come before the scrolling, which looks for a card in the new body.
  rebuild();
  if (unnamed.empty()) {
    showSnack(QStringLiteral("ستتمكن من مشاركة ورقة الشغل عبر واتساب كملف PDF عند الربط بالخادم."));
    return;
  }
  // This is the first in the draft's order, which need not be the topmost card, since the page
  // groups cards by kind.
  scrollToCard(WorksheetSheetModel::keyOf(*unnamed.front()));
  showSnack(QStringLiteral("كلّف بالعمل: ") + unnamed.front()->title);
}

// Waits for the event loop to come round, then finds the card by its object name and slides the
// scroll bar to it. If the page is destroyed before that, the timer does not fire, as it is tied
// to this object.
void WorksheetPreview::scrollToCard(const QString& key) {
  // The cards were just made anew: positions are read once their layouts have run.
  QTimer::singleShot(0, this, [this, key] {
    QWidget* card = body_ ? body_->findChild<QWidget*>(QStringLiteral("card-") + key) : nullptr;
    if (!card) return;  // its kind is hidden
    QScrollArea* area = scroll_;
    // An embedded page has no scroll area of its own, so the nearest one among its parents is
    // used. With none to be found there is nothing to move.
    for (QWidget* up = parentWidget(); !area && up; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
    if (!area || !area->widget()) return;
    // Measured against the scrolled content and not the visible part, so the position does not
    // depend on how far the page is scrolled now.
    const int top = card->mapTo(area->widget(), QPoint(0, 0)).y();
    QScrollBar* bar = area->verticalScrollBar();
    // Leaves a tenth of the visible height above the card, within the bar's range: a card at 1200
    // in a view 600 high gives 1140, or 1000 if the bar ends there.
    const int target = qBound(bar->minimum(), top - area->viewport()->height() / 10, bar->maximum());
    auto* slide = new QPropertyAnimation(bar, "value", this);
    slide->setDuration(300);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(bar->value());
    slide->setEndValue(target);
    // The animation deletes itself when it ends, so repeated attempts to share do not pile up
    // children on the page.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

}  // namespace desktop_workspace
