/*
 * Lays a day's entries out as a heading and a lazy grid for each kind that has any, and gives the
 * grids callbacks that measure, build and restyle cards by entry index. Cards are measured without
 * being built: cardHeight repeats in arithmetic the margins, gaps and wrapped texts that makeCard
 * sets up with layouts, so the two have to change together. Both index entries_, which stays as
 * the constructor received it. The fonts used for measuring are cached until a grid reports a
 * restyle.
 */
#include "desktop_workspace/src/worksheet_day_cards/worksheet_day_cards.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/lazy_card_grid.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

// cardHeight and makeCard both take the caption from here, so the measured text is the drawn one.
QString askedCaption(const AgendaEntry& entry) {
  return entry.kind == TaskKind::report ? QStringLiteral("الملاحظات") : QStringLiteral("الطلبات");
}

// A missing or blank value becomes a dash, so a box never shows an empty value: "  " gives "—".
// Other values are trimmed.
QString shownOrDash(const std::optional<QString>& value) {
  const QString text = value.value_or(QString()).trimmed();
  return text.isEmpty() ? QStringLiteral("—") : text;
}

QLabel* pixmapLabel(MaterialIcon icon, const QColor& color, int size) {
  auto* label = plainTextLabel();
  label->setPixmap(iconPixmap(icon, color, size));
  label->setFixedSize(size, size);
  return label;
}

// An invalid colour sets no style, which leaves the text colour to the surrounding style sheet.
// With wrapping on, the label's height depends on its width.
QLabel* tinted(const QString& text, const QColor& color, bool bold) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  if (bold) label->setProperty("textStyle", QStringLiteral("strong"));
  if (color.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
  return label;
}

// A rounded, filled and bordered box that reports a press-and-release on itself.
class CardBox : public QWidget {
 public:
  // Without onTap the box keeps the plain cursor and lets presses through to its parent.
  CardBox(QColor fill, QColor border, int radius, std::function<void()> onTap = {})
      : fill_(std::move(fill)), border_(std::move(border)), radius_(radius), onTap_(std::move(onTap)) {
    if (onTap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 1));
    painter.setBrush(fill_);
    // The half-pixel inset keeps the one-pixel outline inside the widget; on the bare rect, half
    // of it would fall outside and be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!onTap_) {
      event->ignore();  // a box inside a card lets the card have the tap
      return;
    }
    // The box that took the press also gets the release when the pointer has left it, so the
    // position check lets a user cancel by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }
  // Qt sends the release to the widget that accepted the press. An ignored press goes on to the
  // parent, which is how a press on an inner box reaches the card.
  void mousePressEvent(QMouseEvent* event) override { event->setAccepted(bool(onTap_)); }

 private:
  QColor fill_;
  QColor border_;
  int radius_;
  std::function<void()> onTap_;
};

}  // namespace

WorksheetDayCards::WorksheetDayCards(std::vector<AgendaEntry> entries, OnOpen onOpen, QWidget* parent,
                                     const Metrics& metrics)
    : QWidget(parent), entries_(std::move(entries)), onOpen_(std::move(onOpen)), metrics_(metrics) {
  const Metrics m = metrics_;
  setObjectName(QStringLiteral("worksheet-day-cards"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // kTaskKinds sets the order of the groups, and entries keep their order within a kind. For
  // entries of kinds B, A, B, with A ahead of B in kTaskKinds, shown_ becomes 1, 0, 2.
  for (TaskKind kind : kTaskKinds) {
    std::vector<std::size_t> ofKind;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].kind == kind) ofKind.push_back(i);
    if (ofKind.empty()) continue;
    column->addWidget(heading(kind, int(ofKind.size())));
    column->addSpacing(metrics_.px(10));
    LazyCardGrid::Cards cards;
    cards.columns = [m](int width) { return m.designWidth(width) >= 900 ? 2 : 1; };
    // The index the grid passes back is one of those given to setCards, an index into entries_,
    // not a position within the grid.
    cards.height = [this](int index, int width) { return cardHeight(std::size_t(index), width); };
    cards.build = [this](int index, QWidget* parent) { return makeCard(std::size_t(index), parent); };
    // A new style can change the text fonts, so the next measurement has to read them again.
    cards.restyled = [this] { fonts_.reset(); };
    auto* grid = new LazyCardGrid(std::move(cards), metrics_.px(14), metrics_.px(12));
    grid->setObjectName(QStringLiteral("worksheet-cards-") + taskKindName(kind));
    std::vector<int> indices;
    for (std::size_t index : ofKind) {
      // shown_ and gridOfShown_ grow together: the same position in both gives a card's entry and
      // the grid that holds it, which card() relies on.
      shown_.push_back(index);
      gridOfShown_.push_back(grid);
      indices.push_back(int(index));
    }
    grid->setCards(std::move(indices));
    column->addWidget(grid);
    column->addSpacing(metrics_.px(18));
  }
  column->addStretch(1);
}

QWidget* WorksheetDayCards::heading(TaskKind kind, int count) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("worksheet-heading-") + taskKindName(kind));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(metrics_.px(8));
  const QColor color = taskColor(kind);
  line->addWidget(pixmapLabel(taskIcon(kind), color, metrics_.px(20)));
  auto* name = tinted(label(kind), color, true);
  // tinted turns wrapping on; the name has to stay on one line beside the count.
  name->setWordWrap(false);
  line->addWidget(name);
  auto* pill = plainTextLabel(QString::number(count));
  pill->setObjectName(QStringLiteral("worksheet-heading-count"));
  pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 8px; font-weight: 600;")
                          .arg(color.name(QColor::HexArgb), withOpacity(color, 0.14).name(QColor::HexArgb)));
  line->addWidget(pill);
  line->addStretch(1);
  return row;
}

QWidget* WorksheetDayCards::card(int index) const {
  // Turns the shown position into an entry index, by which the grid knows its cards. A position
  // out of range makes at() throw, and so does a negative one, which the cast turns into a huge
  // value.
  return gridOfShown_.at(std::size_t(index))->built(int(shown_.at(std::size_t(index))));
}

const WorksheetDayCards::Fonts& WorksheetDayCards::fonts() {
  if (!fonts_) {
    // The cards' texts take their type from the page's style sheet, as these two labels do.
    QLabel strong(this), small(this);
    // The properties are set before ensurePolished, because polishing is what applies the matching
    // style sheet rules to the font. As children of this widget the labels pick up the style
    // sheets set above them; they are gone when the block ends and only the fonts are kept.
    strong.setProperty("textStyle", QStringLiteral("strong"));
    small.setProperty("textStyle", QStringLiteral("smallBody"));
    strong.ensurePolished();
    small.ensurePolished();
    fonts_ = Fonts{strong.font(), small.font()};
  }
  return *fonts_;
}

namespace {
// The height of a word-wrapped label's text at a width.
int wrappedHeight(const QFont& font, const QString& text, int width) {
  // The room is so tall that only the width limits the text. A width of zero or less, which a very
  // narrow card can give, is raised to 1.
  const QRect room(0, 0, qMax(1, width), QWIDGETSIZE_MAX / 2);
  return QFontMetrics(font).boundingRect(room, Qt::TextWordWrap, text).height();
}
}  // namespace

// The card's natural height at a width, as its layouts (makeCard) give it, measured without it.
int WorksheetDayCards::cardHeight(std::size_t index, int width) {
  const AgendaEntry& entry = entries_[index];
  const Metrics& m = metrics_;
  const Fonts& f = fonts();
  // The card's side margins go first, then the badge and the gap beside it. If px leaves numbers
  // as they are, a width of 400 gives inner = 400 - 28 = 372 and texts = 372 - 38 - 10 = 324.
  const int inner = width - 2 * m.px(14);
  const int texts = inner - m.px(38) - m.px(10);
  int textsHeight = wrappedHeight(f.strong, entry.title, texts);
  int metas = 0, count = 0;
  for (const std::optional<QString>& value : {entry.client, entry.time, entry.caseLine, entry.courtLine, entry.opponent,
                                              entry.place, entry.reportDates}) {
    // The same test as in makeCard's meta, so a blank field takes no height here and gets no row
    // there.
    if (!value || value->trimmed().isEmpty()) continue;
    // A row is as high as the taller of its icon and its text, which wraps in what the icon and
    // its gap leave.
    metas += qMax(m.px(14), wrappedHeight(f.small, value->trimmed(), texts - m.px(14) - m.px(4)));
    ++count;
  }
  // One gap sets the rows off from the title and count - 1 gaps lie between them. A title of 20
  // with rows of 14 and 16 gives 20 + 3 + 30 + 3 = 56.
  if (count > 0) textsHeight += m.px(3) + metas + m.px(3) * (count - 1);
  const int top = qMax(m.px(38), textsHeight);
  // Half of what the gap between the boxes leaves, less a box's own side margins: an inner of 372
  // gives 362 / 2 - 20 = 161.
  const int box = (inner - m.px(10)) / 2 - 2 * m.px(10);
  auto boxHeight = [&](const QString& caption, const QString& value, bool icon) {
    const int shown = wrappedHeight(f.strong, value, box - (icon ? m.px(16) + m.px(4) : 0));
    return 2 * m.px(8) + wrappedHeight(f.small, caption, box) + m.px(4) + qMax(icon ? m.px(16) : 0, shown);
  };
  // The two boxes stand in one row, so the taller one sets its height.
  const int pair = qMax(boxHeight(QStringLiteral("المكلّف بالتنفيذ"), shownOrDash(entry.workerName), true),
                        boxHeight(askedCaption(entry), shownOrDash(entry.requirements), false));
  return 2 * m.px(14) + top + m.px(12) + pair;
}

QWidget* WorksheetDayCards::makeCard(std::size_t index, QWidget* parent) {
  const AgendaEntry& entry = entries_[index];
  // The flag is true only for an administrative work with a case line, so such a card may differ
  // in colour from its heading, which passes the kind alone.
  const QColor color = taskColor(entry.kind, entry.kind == TaskKind::administrative && entry.caseLine.has_value());
  const DesignTokens& theme = tokensFor(this);
  auto* card = new CardBox(withOpacity(color, 0.05), withOpacity(color, 0.30), metrics_.px(14), [this, index] {
    if (onOpen_) onOpen_(entries_[index]);
  });
  card->setParent(parent);
  card->setObjectName(QStringLiteral("worksheet-card-") + taskKindName(entry.kind) + QLatin1Char('-') + entry.id);
  auto* lines = new QVBoxLayout(card);
  const int inset = metrics_.px(14);
  // The px values of the layouts from here on have their counterparts in cardHeight; a changed
  // margin, gap or icon size has to be changed there too, or the grid reserves the wrong height.
  lines->setContentsMargins(inset, inset, inset, inset);
  lines->setSpacing(metrics_.px(12));

  auto* top = new QHBoxLayout;
  top->setSpacing(metrics_.px(10));
  auto* badge = plainTextLabel();
  badge->setFixedSize(metrics_.px(38), metrics_.px(38));
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(iconPixmap(taskIcon(entry.kind), color, metrics_.px(20)));
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(withOpacity(color, 0.12).name(QColor::HexArgb))
                           .arg(metrics_.px(19)));
  top->addWidget(badge, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(metrics_.px(3));
  texts->addWidget(tinted(entry.title, QColor(), true));
  // One column at any width: the fields stand below each other, px(3) apart, as cardHeight adds
  // them up.
  auto* metas = new ColumnGridLayout([](int) { return 1; }, metrics_.px(12), metrics_.px(3));
  auto meta = [&](MaterialIcon icon, const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) return;
    const QColor tone = fieldIconColor(theme, icon);
    auto* item = new QWidget;
    auto* line = new QHBoxLayout(item);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(metrics_.px(4));
    line->addWidget(pixmapLabel(icon, tone, metrics_.px(14)), 0, Qt::AlignTop);
    auto* words = tinted(value->trimmed(), tone, false);
    words->setProperty("textStyle", QStringLiteral("smallBody"));
    line->addWidget(words, 1);
    metas->addWidget(item);
  };
  meta(icons::person, entry.client);
  meta(icons::schedule, entry.time);
  meta(icons::folderOpen, entry.caseLine);
  meta(icons::accountBalance, entry.courtLine);
  meta(icons::personOff, entry.opponent);
  meta(icons::placeOutlined, entry.place);
  meta(icons::event, entry.reportDates);
  texts->addLayout(metas);
  top->addLayout(texts, 1);
  lines->addLayout(top);

  // Builds one of the two lower boxes, without a tap handler so that the card gets the press.
  // Without an icon the value has the whole line, which boxHeight mirrors by taking nothing off
  // the width.
  auto box = [&](const QString& caption, const QString& value, std::optional<MaterialIcon> icon, QColor tone,
                 const QString& key) {
    auto* frame = new CardBox(rgba(theme.surface), rgba(theme.divider), metrics_.px(10));
    frame->setObjectName(key);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(metrics_.px(10), metrics_.px(8), metrics_.px(10), metrics_.px(8));
    column->setSpacing(metrics_.px(4));
    auto* small = tinted(caption, rgba(theme.smallText), false);
    small->setProperty("textStyle", QStringLiteral("smallBody"));
    column->addWidget(small);
    auto* line = new QHBoxLayout;
    line->setSpacing(metrics_.px(4));
    if (icon) line->addWidget(pixmapLabel(*icon, tone, metrics_.px(16)), 0, Qt::AlignTop);
    auto* shown = tinted(value, tone, true);
    shown->setObjectName(key + QStringLiteral("-value"));
    line->addWidget(shown, 1);
    column->addLayout(line);
    return frame;
  };
  // Equal stretches give each box half of the width, as cardHeight assumes when it halves inner.
  auto* pair = new QHBoxLayout;
  pair->setSpacing(metrics_.px(10));
  pair->addWidget(box(QStringLiteral("المكلّف بالتنفيذ"), shownOrDash(entry.workerName), icons::personPin, color,
                      QStringLiteral("worksheet-card-assignee")),
                  1);
  pair->addWidget(box(askedCaption(entry), shownOrDash(entry.requirements), std::nullopt, QColor(),
                      QStringLiteral("worksheet-card-asked")),
                  1);
  lines->addLayout(pair);
  return card;
}

}  // namespace desktop_workspace
