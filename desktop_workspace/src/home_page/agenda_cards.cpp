/*
 * Turns agenda entries into painted cards and hands them to a lazy grid. An entry first becomes an
 * AgendaCardContent, then layoutAgendaCard stacks its parts into rectangles. The grid asks that
 * function for a card's height and TaskCard calls it again at its final size, so both must use the
 * same metrics and line limits. Text and icons are painted, while the status tag, the rule and the
 * next-stage button are child widgets moved into their slots. Contents and metrics are cached for
 * the grid until its restyled callback clears them.
 */
#include "desktop_workspace/src/home_page/agenda_cards.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/design/lazy_card_grid.h"
#include "desktop_workspace/src/home_page/home_rules.h"

namespace desktop_workspace {

namespace {

// A card's insets (physical: the kind's strip runs along the right edge of a right-to-left card),
// the gap between its lines and its icons.
constexpr int kInsetLeft = 18;
constexpr int kInsetTop = 12;
constexpr int kInsetRight = 14;
constexpr int kInsetBottom = 12;
constexpr int kSpacing = 6;
constexpr int kIcon = 16;
constexpr int kChevron = 18;
// Height of the slot kept for the rule; the line itself is placed from the slot's middle.
constexpr int kRule = 3;
// Means "no upper limit" in share(); halved, it is the side of the rectangles in which texts are
// measured, large enough not to limit them.
constexpr int kUnbounded = QWIDGETSIZE_MAX;
constexpr int kCardGap = 12;  // between cards and between rows

QString statusText(bool done) { return done ? QStringLiteral("مكتملة") : QStringLiteral("تحتاج إجراء"); }
QColor statusColor(bool done) { return rgba(done ? tokens::doneGreen : tokens::gold); }

// Both TaskCard and the size probe build their button here, so the measured size belongs to the
// same icon size, text and flat look as the button shown.
QPushButton* nextStageButton(const QColor& color, QWidget* parent) {
  auto* open = new QPushButton(iconOf(icons::openInNew, color, 16), QStringLiteral("فتح المرحلة الإلحاقية"), parent);
  open->setFlat(true);
  return open;
}

// The height of a text of at most `maxLines` lines at `width`, as a word-wrapped label takes it: the
// lines it needs, up to the last allowed one and two pixels more.
int textHeight(const QString& text, const QFont& font, int width, int maxLines, int lineHeight) {
  if (maxLines <= 1) return lineHeight;
  const QFontMetrics fm(font);
  // Most texts take one line, which one shaping pass without line breaking tells.
  if (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= width) return lineHeight;
  const int needed = fm.boundingRect(QRect(0, 0, qMax(1, width), kUnbounded / 2), Qt::TextWordWrap, text).height();
  // With a line spacing of 20 and maxLines 2 the cap is 42: a text needing 100 pixels gets 42, and
  // drawText() then cuts it to two lines.
  return qMin(needed, fm.lineSpacing() * maxLines + 2);
}

// How far share() may stretch a text. A one-line text has no cap and can take spare height; a
// longer one stops at the height of its last allowed line.
int textCap(const QFont& font, int maxLines) {
  return maxLines <= 1 ? kUnbounded : QFontMetrics(font).lineSpacing() * maxLines + 2;
}

// Shares `space` among parts of a natural and a largest height, the way Qt's box layouts do: the parts
// that cannot grow keep their height, the others get equal shares, a part whose share is below its
// natural height keeps that, one whose share is above its largest stops there.
std::vector<int> share(int space, const std::vector<int>& natural, const std::vector<int>& largest) {
  const std::size_t count = natural.size();
  std::vector<int> sizes = natural;
  std::vector<bool> done(count, false);
  int left = space;
  for (std::size_t i = 0; i < count; ++i)
    if (largest[i] <= natural[i]) {
      done[i] = true;
      left -= natural[i];
    }
  // For space 120, natural {20, 30, 18} and largest {20, 40, unbounded}, the first part is settled
  // beforehand and leaves 100. The other two get 50 each, the second is 10 too high and stops at
  // 40, and the last takes the remaining 60. A round that does not end the loop settles at least
  // one part, so the loop terminates.
  while (true) {
    const int undone = int(std::count(done.begin(), done.end(), false));
    if (undone == 0) break;
    // Sixty-fourths of a pixel, each part's rounding carried to the next.
    const int step = left * 64 / undone;
    int carried = 0;
    int deficit = 0, surplus = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (done[i]) continue;
      // With 10 pixels for three parts, step is 213: the sizes come out as 3, 4 and 3 while 21,
      // -22 and -1 are carried on, so the sum stays 10 instead of losing a pixel to rounding.
      carried += step;
      const int size = carried / 64 + (carried % 64 >= 32 ? 1 : 0);
      carried -= size * 64;
      sizes[i] = size;
      if (size < natural[i]) deficit += natural[i] - size;
      if (size > largest[i]) surplus += size - largest[i];
    }
    if (deficit == 0 && surplus == 0) break;
    // The larger miss is settled first: the parts short of their height get it, or the parts
    // beyond their largest stop there; the rest is shared again.
    const bool raise = deficit > 0 && surplus <= deficit;
    for (std::size_t i = 0; i < count; ++i) {
      if (done[i]) continue;
      if (raise ? sizes[i] < natural[i] : sizes[i] > largest[i]) {
        sizes[i] = raise ? natural[i] : largest[i];
        done[i] = true;
        left -= sizes[i];
      }
    }
  }
  return sizes;
}

// A band of `width` at the start (the right in a right-to-left card) of `inner`, `offset` in.
QRect fromStart(const QRect& inner, int offset, int width, bool rtl, int top, int height) {
  // QRect::right() is the last pixel inside, hence the + 1. For inner at left 18 and 200 wide,
  // offset 22 and width 50 give x = 40 from the left, or 218 - 22 - 50 = 146 from the right.
  const int x = rtl ? inner.right() + 1 - offset - width : inner.left() + offset;
  return {x, top, width, height};
}

// One line of text, as high as a label takes it.
int labelHeightOf(const QFont& font) {
  return QFontMetrics(font)
      .boundingRect(QRect(0, 0, kUnbounded / 2, kUnbounded / 2), Qt::AlignLeft, QStringLiteral("ا"))
      .height();
}

int labelWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).boundingRect(QRect(0, 0, kUnbounded / 2, kUnbounded / 2), Qt::AlignLeft, text).width();
}

// Draws a text the way a label does (aligned by the text's own direction, centred vertically), at
// most `maxLines` lines; a text that does not fit is cut with an ellipsis.
void drawText(QPainter& painter, const QRect& rect, const QString& text, int maxLines) {
  const QFont& font = painter.font();
  const QFontMetrics fm(font);
  const Qt::Alignment align = QStyle::visualAlignment(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                                      Qt::AlignLeft | Qt::AlignVCenter);
  if (maxLines <= 1) {
    // A newline would start a second line in a slot measured for one, so it becomes a space.
    const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(
        rect, int(align),
        fm.horizontalAdvance(line) > rect.width() ? fm.elidedText(line, Qt::ElideRight, rect.width()) : line);
    return;
  }
  const int needed =
      fm.boundingRect(QRect(0, 0, qMax(1, rect.width()), kUnbounded / 2), Qt::TextWordWrap, text).height();
  // The same limit as in textHeight() and textCap(). If they differed, a text could be cut
  // although its slot has room, or painted beyond its slot.
  if (needed <= fm.lineSpacing() * maxLines + 2) {
    painter.drawText(rect, int(align) | Qt::TextWordWrap, text);
    return;
  }
  const QStringList lines = clampLines(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font,
                                       rect.width(), maxLines, painter.layoutDirection());
  const int lineHeight = fm.height();
  // The last line counts with its height only, without leading. Three lines with spacing 20 and
  // height 18 make a block of 58, which starts 2 pixels down in a slot of 62.
  const int block = fm.lineSpacing() * int(lines.size() - 1) + lineHeight;
  int y = rect.top() + (rect.height() - block) / 2;
  for (const QString& line : lines) {
    painter.drawText(QRect(rect.left(), y, rect.width(), lineHeight), int(align), line);
    y += fm.lineSpacing();
  }
}

void drawIcon(QPainter& painter, const QPaintDevice* device, MaterialIcon icon, const QColor& color, int size,
              QPoint at) {
  // The pixmap is made for the device's pixel ratio, so that icons stay sharp on scaled screens;
  // size and position are in logical pixels.
  painter.drawPixmap(at, iconPixmap(icon, color, size, device->devicePixelRatioF()));
}

// A painted card that opens its entry on a press anywhere inside it.
class TaskCard : public QWidget {
 public:
  // Creates only the children that the content calls for; a null tag_, rule_ or next_ means the
  // card has no such part. Their positions are set by place() once the card has a size.
  TaskCard(AgendaCardContent content, const AgendaCardMetrics& metrics, std::function<void()> open,
           const std::function<void(const QString&)>& navigate, QWidget* parent)
      : QWidget(parent), content_(std::move(content)), metrics_(metrics), open_(std::move(open)) {
    setObjectName(QStringLiteral("task-card-") + content_.id);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(content_.title);
    if (content_.completed)
      tag_ = new Tag(statusText(*content_.completed), statusColor(*content_.completed), std::nullopt, {}, this);
    // One widget serves the whole card: a second line with ruleBefore would get a slot of its own,
    // but place() would move this same widget there.
    if (std::any_of(content_.lines.begin(), content_.lines.end(),
                    [](const AgendaCardContent::Line& line) { return line.ruleBefore; }))
      rule_ = ruleLine(Qt::Horizontal, this);
    if (content_.nextStage) {
      next_ = nextStageButton(rgba(tokens::gold), this);
      next_->setObjectName(QStringLiteral("agenda-next-stage-") + content_.id);
      // The callback and the target are captured by value, because navigate is a reference to the
      // caller's object and the click comes long after the constructor has returned.
      connect(next_, &QPushButton::clicked, this, [navigate, target = *content_.nextStage] {
        if (navigate) navigate(target);
      });
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }

  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // Children sit at physical coordinates measured from the start edge, so they have to be
    // mirrored when the direction changes without a resize.
    if (event->type() == QEvent::LayoutDirectionChange) place();
  }

  // Accepting the left press makes the card receive the matching release; presses of other buttons
  // go on to the parent.
  void mousePressEvent(QMouseEvent* event) override { event->setAccepted(event->button() == Qt::LeftButton); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The entry opens on release and only with the pointer still inside, so dragging off the card
    // cancels. A click on the next-stage button is handled by that child and does not open the
    // entry.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
  }

  void paintEvent(QPaintEvent*) override;

 private:
  void place() {
    // paintEvent() draws from this stored geometry, so children and painted parts come from one
    // layout pass.
    geometry_ = layoutAgendaCard(content_, metrics_, size());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect inner = innerRect();
    for (const AgendaCardGeometry::Slot& slot : geometry_.places) {
      if (slot.part == AgendaCardGeometry::Part::top && tag_) {
        // The tag keeps its own size and is centred in the top slot, behind the label's space.
        const QSize hint = tag_->sizeHint();
        tag_->setGeometry(fromStart(inner, topTagOffset(), hint.width(), rtl,
                                    slot.rect.top() + (slot.rect.height() - hint.height()) / 2, hint.height()));
      }
      // Half of a 3-pixel slot rounds to 1, which puts the line on the slot's middle pixel.
      if (slot.part == AgendaCardGeometry::Part::rule && rule_)
        rule_->setGeometry(slot.rect.left(), slot.rect.top() + slot.rect.height() / 2, slot.rect.width(),
                           rule_->height());
      // A card narrower than the button shrinks it to the inner width, so it stays within the
      // insets.
      if (slot.part == AgendaCardGeometry::Part::button && next_)
        next_->setGeometry(fromStart(inner, 0, qMin(metrics_.button.width(), inner.width()), rtl, slot.rect.top(),
                                     slot.rect.height()));
    }
  }

  QRect innerRect() const { return rect().adjusted(kInsetLeft, kInsetTop, -kInsetRight, -kInsetBottom); }
  int tagWidth() const { return tag_ ? tag_->sizeHint().width() : 0; }
  int timeWidth() const { return content_.time ? kIcon + kSpacing + labelWidth(metrics_.font, *content_.time) : 0; }
  // The width left for the kind's label once icon, tag, time and the gaps between them are taken
  // off. With 300 inside, a tag of 80 and a time of 60, that is 300 - 22 - 86 - 66 = 126; a longer
  // label is elided, and a card too narrow gives 0.
  int labelSpace(int innerWidth) const {
    int used = kIcon + kSpacing;
    if (tag_) used += kSpacing + tagWidth();
    if (content_.time) used += kSpacing + timeWidth();
    return qMax(0, innerWidth - used);
  }
  // In the same example the tag starts at 16 + 6 + 126 + 6 = 154 and ends at 234, which leaves the
  // 6-pixel gap before the time at 240.
  int topTagOffset() const { return kIcon + kSpacing + labelSpace(innerRect().width()) + kSpacing; }

  // The kind's icon and label, then the status tag (a child) and the time.
  void paintTop(QPainter& painter, const QRect& r, const QRect& inner, bool rtl) {
    drawIcon(painter, this, content_.kindIcon, content_.color, kIcon,
             fromStart(inner, 0, kIcon, rtl, r.top() + (r.height() - kIcon) / 2, kIcon).topLeft());
    const int space = labelSpace(inner.width());
    drawText(painter, fromStart(inner, kIcon + kSpacing, space, rtl, r.top(), r.height()), content_.kindLabel, 1);
    if (!content_.time) return;
    // The time is placed against the end edge, so it stays there whether or not a tag stands
    // before it.
    const QRect time = fromStart(inner, inner.width() - timeWidth(), timeWidth(), rtl, r.top(), r.height());
    drawIcon(painter, this, icons::schedule, content_.color, kIcon,
             fromStart(time, 0, kIcon, rtl, r.top(), kIcon).topLeft());
    drawText(painter, fromStart(time, kIcon + kSpacing, time.width() - kIcon - kSpacing, rtl, r.top(), r.height()),
             *content_.time, 1);
  }

  AgendaCardContent content_;
  AgendaCardMetrics metrics_;
  std::function<void()> open_;
  Tag* tag_ = nullptr;
  QFrame* rule_ = nullptr;
  QPushButton* next_ = nullptr;
  AgendaCardGeometry geometry_;
};

void TaskCard::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The border's stroke is centred on the path, so the path stays a pixel inside the widget to
  // keep the outer half from being clipped.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  painter.fillPath(path, rgba(theme.surface));
  painter.setPen(QPen(withOpacity(content_.color, 0.35), 1));
  painter.drawPath(path);
  // The kind's strip along the start edge.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QRectF strip(rtl ? box.right() - 5 : box.left(), box.top(), 5, box.height());
  painter.save();
  // The clip rounds the strip's corners along with the card's; save and restore keep it from
  // affecting the parts drawn later.
  painter.setClipPath(path);
  painter.fillRect(strip, content_.color);
  painter.restore();

  painter.setRenderHint(QPainter::Antialiasing, false);
  // The painter still holds the border's pale pen, which would otherwise colour the texts.
  const QColor text = palette().color(QPalette::WindowText);
  painter.setPen(text);
  painter.setFont(metrics_.font);
  const QRect inner = innerRect();
  for (const AgendaCardGeometry::Slot& slot : geometry_.places) {
    const QRect& r = slot.rect;
    switch (slot.part) {
      case AgendaCardGeometry::Part::top:
        paintTop(painter, r, inner, rtl);
        break;
      case AgendaCardGeometry::Part::title:
        // drawText() measures with the painter's current font, so the bold one is set before the
        // title and the regular one put back for the parts after it.
        painter.setFont(metrics_.bold);
        // The limit of 2 has to match the one with which layoutAgendaCard() measured the title.
        drawText(painter, r, content_.title, 2);
        painter.setFont(metrics_.font);
        break;
      case AgendaCardGeometry::Part::line: {
        // slot.line indexes content_.lines for this part only; other parts carry -1.
        const AgendaCardContent::Line& line = content_.lines[std::size_t(slot.line)];
        drawIcon(painter, this, line.icon, line.iconColor, kIcon,
                 fromStart(r, 0, kIcon, rtl, r.top(), kIcon).topLeft());
        drawText(painter, fromStart(r, kIcon + kSpacing, r.width() - kIcon - kSpacing, rtl, r.top(), r.height()),
                 line.text, line.maxLines);
        break;
      }
      // Stands at the end edge, opposite the strip. Its slot can be much higher than the icon,
      // because it takes spare height, so the icon is centred in it.
      case AgendaCardGeometry::Part::chevron: {
        const int x = rtl ? r.left() : r.right() + 1 - kChevron;
        drawIcon(painter, this, icons::chevronLeft, rgba(tokens::neutralIcon), kChevron,
                 QPoint(x, r.top() + (r.height() - kChevron) / 2));
        break;
      }
      // These slots are filled by child widgets, which paint themselves.
      case AgendaCardGeometry::Part::rule:
      case AgendaCardGeometry::Part::button:
        break;
    }
  }
}

}  // namespace

AgendaCardContent AgendaCardContent::of(const AgendaEntry& entry, const DesignTokens& theme,
                                        const std::optional<QString>& nextStage) {
  AgendaCardContent card;
  card.id = entry.id;
  // The flag is true only for an administrative task that has a case line; for other kinds it is
  // false even with a case.
  card.color = taskColor(entry.kind, entry.kind == TaskKind::administrative && entry.caseLine.has_value());
  card.kindIcon = taskIcon(entry.kind);
  card.kindLabel = label(entry.kind);
  card.completed = entry.completed;
  card.time = entry.time;
  card.title = entry.title;
  // Adds a line whose icon colour follows from the icon and the theme. Lines with a fixed colour,
  // such as the green and amber ones below, are pushed directly. The order of the calls is the
  // order on the card.
  auto meta = [&](MaterialIcon icon, const QString& text, int lines = 1, bool ruleBefore = false) {
    card.lines.push_back({icon, fieldIconColor(theme, icon), text, lines, ruleBefore});
  };
  if (entry.client) meta(icons::person, *entry.client);
  if (entry.caseLine) meta(icons::folderOpen, *entry.caseLine);
  // The court line and the report dates are also skipped when present but empty; the other
  // optional fields add their line as soon as they hold a value.
  if (entry.courtLine && !entry.courtLine->isEmpty()) meta(icons::accountBalance, *entry.courtLine);
  if (entry.opponent) meta(icons::personOff, QStringLiteral("الخصم: ") + *entry.opponent);
  if (entry.reportDates && !entry.reportDates->isEmpty()) meta(icons::event, *entry.reportDates);
  if (entry.place) meta(icons::locationOn, *entry.place);
  // The requirements may take two lines and are set off by a rule above them.
  if (entry.requirements) meta(icons::notes, *entry.requirements, 2, true);
  if (entry.completionText)
    card.lines.push_back(
        {icons::taskAlt, rgba(tokens::doneGreen), QStringLiteral("ما تم: ") + *entry.completionText, 3});
  const QColor amber = rgba(tokens::gold);
  if (auto previous = home::previousStageSentence(entry))
    card.lines.push_back({icons::subdirectoryArrowLeft, amber, *previous, 2});
  if (auto next = home::nextStageSentence(entry)) {
    card.lines.push_back({icons::callSplit, amber, *next, 2});
    // The button's target is taken over only together with the next-stage sentence, so a card
    // without that sentence shows no button even if a target was given.
    card.nextStage = nextStage;
  }
  return card;
}

AgendaCardMetrics AgendaCardMetrics::of(QWidget* host, QSize button) {
  // Style sheet fonts are applied on polishing; before that, font() could still return the default
  // and every height would be measured with it.
  host->ensurePolished();
  AgendaCardMetrics metrics;
  metrics.font = host->font();
  metrics.bold = metrics.font;
  metrics.bold.setBold(true);
  metrics.lineHeight = labelHeightOf(metrics.font);
  // Measured once for the process on a temporary tag without a parent, so the host's own font
  // plays no part. A widget needs a running QApplication, and so does the first call.
  static const int tagHeight = Tag(statusText(false), statusColor(false)).sizeHint().height();
  metrics.tagHeight = tagHeight;
  metrics.button = button;
  return metrics;
}

QSize agendaNextStageButtonSize(QWidget* host) {
  // The button takes its padding from the page's style sheet.
  QPushButton* probe = nextStageButton(rgba(tokens::gold), host);
  // The probe is never shown, so it has to be polished by hand before sizeHint() can count the
  // style sheet's padding.
  probe->ensurePolished();
  const QSize size = probe->sizeHint();
  // Deleted at once, which also takes it out of the host's children.
  delete probe;
  return size;
}

AgendaCardGeometry layoutAgendaCard(const AgendaCardContent& content, const AgendaCardMetrics& metrics, QSize size) {
  using Part = AgendaCardGeometry::Part;
  // A card 332 wide has 300 inside and 278 for a line's text beside its icon. paintEvent()
  // subtracts the same icon and gap; a different width there would wrap the text otherwise than
  // measured.
  const int inner = size.width() - kInsetLeft - kInsetRight;
  const int text = inner - kIcon - kSpacing;
  AgendaCardGeometry geometry;
  std::vector<int> natural, largest;
  // places, natural and largest grow together, so one index means the same part in all three. The
  // qMax keeps a part's limit from lying below its natural height, as when an icon is higher than
  // the text's cap.
  auto add = [&](Part part, int line, int height, int most) {
    geometry.places.push_back({part, line, {}});
    natural.push_back(height);
    largest.push_back(qMax(height, most));
  };
  // The top line: with a status tag it keeps the tag's height.
  const int top = qMax(metrics.lineHeight, content.completed ? metrics.tagHeight : 0);
  add(Part::top, -1, top, content.completed ? top : kUnbounded);
  add(Part::title, -1, textHeight(content.title, metrics.bold, inner, 2, metrics.lineHeight), textCap(metrics.bold, 2));
  for (int i = 0; i < int(content.lines.size()); ++i) {
    const AgendaCardContent::Line& line = content.lines[std::size_t(i)];
    if (line.ruleBefore) add(Part::rule, -1, kRule, kRule);
    // A line is at least as high as its icon, even with a small font.
    add(Part::line, i, qMax(kIcon, textHeight(line.text, metrics.font, text, line.maxLines, metrics.lineHeight)),
        textCap(metrics.font, line.maxLines));
  }
  // Natural and largest height are equal, so spare height does not stretch the button.
  if (content.nextStage) add(Part::button, -1, metrics.button.height(), metrics.button.height());
  // The chevron has no cap, so there is a part to take the height that capped and fixed parts
  // leave over.
  add(Part::chevron, -1, kChevron, kUnbounded);

  // The top line, the title and the chevron are added for every card, so there are at least two
  // gaps.
  const int gaps = kSpacing * int(natural.size() - 1);
  int sum = 0;
  for (int height : natural) sum += height;
  // With a line height of 20, a card of top line, one-line title, one detail line and chevron
  // needs 20 + 20 + 20 + 18, three gaps of 6 and 24 for the insets: 120.
  geometry.natural = kInsetTop + kInsetBottom + gaps + sum;
  // At height 150 that card has 108 to share, 27 for each of its four parts, and the last ends at
  // 138, right above the bottom inset. At or below the natural height, parts keep their natural
  // heights and are not squeezed.
  const std::vector<int> heights = size.height() > geometry.natural
                                       ? share(size.height() - kInsetTop - kInsetBottom - gaps, natural, largest)
                                       : natural;
  int y = kInsetTop;
  for (std::size_t i = 0; i < geometry.places.size(); ++i) {
    // Each slot spans the full inner width and ignores the layout direction; place() and
    // paintEvent() do the mirroring.
    geometry.places[i].rect = QRect(kInsetLeft, y, inner, heights[i]);
    y += heights[i] + kSpacing;
  }
  return geometry;
}

LazyCardGrid* agendaCardGrid(AgendaCardHost host, QWidget* parent) {
  // What a card is measured from, read once for the grid and again after a change of style.
  struct Measures {
    AgendaCardHost host;
    QWidget* grid = nullptr;
    std::optional<AgendaCardMetrics> metrics;
    QHash<int, AgendaCardContent> contents;

    // Measured at first use rather than on creation, because it needs the grid as host for font
    // and style sheet. The host's buttonSize, when set, replaces the probe button.
    const AgendaCardMetrics& metricsNow() {
      if (!metrics)
        metrics = AgendaCardMetrics::of(grid, host.buttonSize ? host.buttonSize() : agendaNextStageButtonSize(grid));
      return *metrics;
    }
    // Builds an entry's content once per index. A changed entry is not noticed until the cache is
    // cleared, and the returned reference holds only until the next insertion or clearing, so
    // TaskCard keeps a copy.
    const AgendaCardContent& content(int index) {
      auto found = contents.find(index);
      if (found == contents.end()) {
        const AgendaEntry& entry = (*host.entries)[std::size_t(index)];
        found = contents.insert(index, AgendaCardContent::of(entry, tokensFor(grid),
                                                             host.nextStage ? host.nextStage(entry) : std::nullopt));
      }
      return *found;
    }
  };
  // Shared by the callbacks below and by the open action of each card, so it lives as long as any
  // of them.
  auto measures = std::make_shared<Measures>();
  measures->host = std::move(host);
  LazyCardGrid::Cards cards;
  cards.height = [measures](int index, int width) {
    // Height 0 is never above the natural height, so no space is shared out and only the natural
    // height is read.
    return layoutAgendaCard(measures->content(index), measures->metricsNow(), QSize(width, 0)).natural;
  };
  cards.build = [measures](int index, QWidget* parent) -> QWidget* {
    // Holds the index, not the entry, and looks up the host's callback at the time of the click;
    // without a callback the click does nothing.
    auto open = [measures, index] {
      if (measures->host.open) measures->host.open(index);
    };
    return new TaskCard(measures->content(index), measures->metricsNow(), std::move(open), measures->host.navigate,
                        parent);
  };
  cards.measureInTurns = true;
  cards.restyled = [measures] {
    // Fonts and sizes depend on the style and the contents hold theme colours, so both are dropped
    // together and filled again at the next request.
    measures->metrics.reset();
    measures->contents.clear();
  };
  auto* grid = new LazyCardGrid(std::move(cards), kCardGap, kCardGap, parent);
  // The pointer is null until here, and metricsNow() and content() need it, so neither the height
  // nor the build callback may run before this line.
  measures->grid = grid;
  return grid;
}

}  // namespace desktop_workspace
