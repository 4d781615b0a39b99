#include "desktop_workspace/src/home_page/day_block.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

constexpr int kGap = 12;

// Plain text only: entry texts come from users and never render as markup.
QLabel* plainLabel(const QString& text, int lines = 1) {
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

QWidget* iconRow(MaterialIcon icon, const QColor& color, QLabel* text) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* glyph = plainTextLabel();
  glyph->setPixmap(iconPixmap(icon, color, 16));
  glyph->setAlignment(Qt::AlignTop);
  line->addWidget(glyph);
  line->addWidget(text, 1);
  return row;
}

// A card that opens its entry on a press anywhere inside it.
class TaskCard : public QWidget {
 public:
  TaskCard(QColor color, std::function<void()> open) : color_(color), open_(std::move(open)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
  }
  void paintEvent(QPaintEvent*) override {
    const DesignTokens& theme = tokensFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    painter.fillPath(path, rgba(theme.surface));
    painter.setPen(QPen(withOpacity(color_, 0.35), 1));
    painter.drawPath(path);
    // The kind's strip along the start edge.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF strip(rtl ? box.right() - 5 : box.left(), box.top(), 5, box.height());
    painter.save();
    painter.setClipPath(path);
    painter.fillRect(strip, color_);
    painter.restore();
  }

 private:
  QColor color_;
  std::function<void()> open_;
};

// Closes the dialog on a press outside it: a plain dialog ignores those.
class OutsideClose : public QObject {
 public:
  explicit OutsideClose(QDialog* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && dialog_->isVisible()) {
      auto* widget = qobject_cast<QWidget*>(watched);
      const auto* press = static_cast<QMouseEvent*>(event);
      if (widget && widget->window() != dialog_ &&
          !dialog_->frameGeometry().contains(press->globalPosition().toPoint())) {
        dialog_->reject();
        return true;
      }
    }
    return false;
  }

 private:
  QDialog* dialog_;
};

QString statusText(bool done) { return done ? QStringLiteral("مكتملة") : QStringLiteral("تحتاج إجراء"); }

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
  auto chip = [&](const QString& name, std::function<void()> choose) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCheckable(true);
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
  content_ = new QStackedLayout(content);
  errorHolder_ = new QWidget;
  new QVBoxLayout(errorHolder_);
  errorHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  busy_ = new QWidget;
  busy_->setObjectName(QStringLiteral("day-busy"));
  busy_->setFixedHeight(200);
  auto* busyBox = new QVBoxLayout(busy_);
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedWidth(120);
  busyBox->addWidget(bar, 0, Qt::AlignCenter);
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
  updateChips();
}

void DayBlock::present(const QDate& selected, const DaySnapshot* day, int serial, const std::optional<QString>& error) {
  selected_ = selected;
  subtitle_->setText(fullDate(selected));
  if (serial != serial_ || (day != nullptr) != loaded_) {
    serial_ = serial;
    if (day) {
      day_ = *day;
    } else {
      day_.reset();
    }
    loaded_ = day != nullptr;
    buildCards();
  }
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
  refilter();
}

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
  filter_.query = search_->text();
  updateChips();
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

void DayBlock::reflow() {
  int shown = 0;
  for (Group& group : groups_) {
    while (group.grid->count() > 0) group.grid->takeAt(0);  // the cards stay, only their places go
    int placed = 0;
    for (const auto& [index, card] : group.cards) {
      const bool keep = home::matches(day_->entries[std::size_t(index)], filter_);
      card->setVisible(keep);
      if (!keep) continue;
      group.grid->addWidget(card, placed / columns_, placed % columns_);
      ++placed;
    }
    for (int c = 0; c < 2; ++c) group.grid->setColumnStretch(c, c < columns_ ? 1 : 0);
    group.heading->setText(label(group.kind) + QStringLiteral(" (") + QString::number(placed) + QLatin1Char(')'));
    group.box->setVisible(placed > 0);
    shown += placed;
  }
  content_->setCurrentWidget(shown > 0 ? cardsHolder_ : empty_);
}

std::vector<DayBlock::Placed> DayBlock::placed() const {
  std::vector<Placed> out;
  for (const Group& group : groups_) {
    for (const auto& [index, card] : group.cards) {
      const int at = group.grid->indexOf(card);
      if (at < 0) continue;
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      group.grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
      out.push_back({day_->entries[std::size_t(index)].id, row, column});
    }
  }
  return out;
}

void DayBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int columns = metrics_.designWidth(event->size().width()) >= 720 ? 2 : 1;
  if (columns == columns_) return;
  columns_ = columns;
  if (loaded_ && !error_) reflow();
}

void DayBlock::buildCards() {
  for (Group& group : groups_) delete group.box;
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
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    line->addWidget(rule, 1);
    column->addWidget(headingRow);
    auto* cells = new QWidget;
    group.grid = new QGridLayout(cells);
    group.grid->setContentsMargins(0, 0, 0, 0);
    group.grid->setSpacing(kGap);
    column->addWidget(cells);
    for (int i = 0; i < int(day_->entries.size()); ++i) {
      const AgendaEntry& entry = day_->entries[std::size_t(i)];
      if (entry.kind == kind) group.cards.emplace_back(i, card(entry));
    }
    if (group.cards.empty()) {
      delete group.box;
      continue;
    }
    groupsColumn_->addWidget(group.box);
    groups_.push_back(group);
  }
}

QWidget* DayBlock::card(const AgendaEntry& entry) {
  const QColor color = taskColor(entry.kind, entry.kind == TaskKind::administrative && entry.caseLine.has_value());
  const QColor neutral = rgba(tokens::neutralIcon);
  const DesignTokens& theme = tokensFor(this);
  const int index = int(&entry - day_->entries.data());
  auto* card = new TaskCard(color, [this, index] {
    if (loaded_ && index < int(day_->entries.size())) showTask(day_->entries[std::size_t(index)]);
  });
  card->setObjectName(QStringLiteral("task-card-") + entry.id);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(18, 12, 14, 12);
  column->setSpacing(6);

  auto* top = new QHBoxLayout;
  auto* kindIcon = plainTextLabel();
  kindIcon->setPixmap(iconPixmap(taskIcon(entry.kind), color, 16));
  top->addWidget(kindIcon);
  top->addWidget(coloured(plainLabel(label(entry.kind)), color), 1);
  if (entry.completed)
    top->addWidget(new Tag(statusText(*entry.completed), rgba(*entry.completed ? tokens::doneGreen : tokens::gold)));
  if (entry.time) {
    auto* time = coloured(plainLabel(*entry.time), color);
    time->setObjectName(QStringLiteral("task-time"));
    top->addWidget(iconRow(icons::schedule, color, time));
  }
  column->addLayout(top);
  QLabel* title = plainLabel(entry.title, 2);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  column->addWidget(title);

  auto meta = [&](MaterialIcon icon, const QString& text, int lines = 1) {
    const QColor tint = fieldIconColor(theme, icon);
    column->addWidget(iconRow(icon, tint, coloured(plainLabel(text, lines), tint)));
  };
  if (entry.client) meta(icons::person, *entry.client);
  if (entry.caseLine) meta(icons::folderOpen, *entry.caseLine);
  if (entry.courtLine && !entry.courtLine->isEmpty()) meta(icons::accountBalance, *entry.courtLine);
  if (entry.opponent) meta(icons::personOff, QStringLiteral("الخصم: ") + *entry.opponent);
  if (entry.reportDates && !entry.reportDates->isEmpty()) meta(icons::event, *entry.reportDates);
  if (entry.place) meta(icons::locationOn, *entry.place);
  if (entry.requirements) {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    meta(icons::notes, *entry.requirements, 2);
  }
  if (entry.completionText) {
    const QColor green = rgba(tokens::doneGreen);
    column->addWidget(iconRow(icons::taskAlt, green, coloured(plainLabel(QStringLiteral("ما تم: ") + *entry.completionText, 3), green)));
  }
  const QColor amber = rgba(tokens::gold);
  if (auto previous = home::previousStageSentence(entry))
    column->addWidget(iconRow(icons::subdirectoryArrowLeft, amber, coloured(plainLabel(*previous, 2), amber)));
  if (auto next = home::nextStageSentence(entry)) {
    column->addWidget(iconRow(icons::callSplit, amber, coloured(plainLabel(*next, 2), amber)));
    const auto allowed = [this](const QString& screen) { return actions_.action && bool(actions_.action(screen)); };
    if (auto target = home::nextStageTarget(entry, allowed)) {
      auto* open = new QPushButton(iconOf(icons::openInNew, amber, 16), QStringLiteral("فتح المرحلة الإلحاقية"));
      open->setObjectName(QStringLiteral("agenda-next-stage-") + entry.id);
      open->setFlat(true);
      connect(open, &QPushButton::clicked, this, [this, target = *target] {
        if (actions_.navigate) actions_.navigate(target);
      });
      column->addWidget(open, 0, Qt::AlignLeading);
    }
  }
  auto* chevron = plainTextLabel();
  chevron->setPixmap(iconPixmap(icons::chevronLeft, neutral, 18));
  column->addWidget(chevron, 0, Qt::AlignTrailing);
  return card;
}

void DayBlock::showTask(const AgendaEntry& entry) {
  const auto allowed = [this](const QString& screen) { return actions_.action && bool(actions_.action(screen)); };
  // Computed now: the dialog acts on what the account could open when it was shown.
  std::function<void()> nextStage;
  if (auto target = home::nextStageTarget(entry, allowed))
    nextStage = [navigate = actions_.navigate, target = *target] {
      if (navigate) navigate(target);
    };
  std::function<void()> work;
  if (auto target = home::goToWork(entry, allowed)) {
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
