/*
 * Lays a flat list of library entries out as rows of painted cards and turns clicks on that paint
 * back into actions. The model borrows the entry pointers and keeps the column count, view and
 * query that the delegate reads back from it. Keys, painting and clicks find an entry at row *
 * perRow + column and stop at the end of the list, since the last row may be short. Painting and
 * hit-testing share geometry(), so a click lands on what was drawn as long as both get the same
 * row rectangle and column count.
 */
#include "desktop_workspace/src/library_page/entry_cards.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/library_page/library_look.h"

namespace desktop_workspace {

namespace {

// Base sizes before scaling; they pass through Metrics where they are used. cardHeight() reserves
// room with the same constants that geometry() and paintCard() draw with, so change them here and
// not at one of those places.
constexpr int kCardPad = 16;
constexpr int kCoverHeight = 112;
constexpr int kHeaderRow = 30;
constexpr int kTitleSize = 17;
constexpr int kSmallSize = 13;
constexpr int kTagRow = 28;
constexpr int kFooter = 44;

// Line pitch of 1.35 font heights: a font 20 high gives 27. Both the reserved height and the
// painted text use it, which keeps the two in step.
qreal cardLine(const QFont& font) { return QFontMetricsF(font).height() * 1.35; }

// Lays the text out right to left in at most maxLines lines, the last one ended with an ellipsis
// when the text runs on; matches of the query are marked. Answers the height used.
qreal paintCardText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                    const QColor& color, int maxLines, const QString& query, const QColor& mark) {
  if (text.isEmpty()) return 0;
  const qreal lineHeight = cardLine(font);
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  // AlignAbsolute makes this the physical right edge; in a right-to-left layout Qt would otherwise
  // mirror AlignRight to the left.
  option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  auto layOut = [&](QTextLayout& layout) {
    layout.setTextOption(option);
    layout.beginLayout();
    // Stopping at maxLines leaves the remaining characters without a line, which is how the probe
    // below detects text that runs on.
    for (int i = 0; i < maxLines; ++i) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(box.width());
      // Centres the line in its pitch: with a pitch of 27 and a line height of 20, the first two
      // lines start at 3.5 and 30.5.
      line.setPosition(QPointF(0, i * lineHeight + (lineHeight - line.height()) / 2));
    }
    layout.endLayout();
  };
  QString shown = text;
  // A first pass without marks finds where the last permitted line begins and whether characters
  // remain after it.
  QTextLayout probe(text, font);
  layOut(probe);
  if (probe.lineCount() > 0) {
    const QTextLine last = probe.lineAt(probe.lineCount() - 1);
    // If the last line starts at 40 with 20 characters and the text has 100, then 60 < 100 and
    // everything from 40 on is elided to one line. simplified() first turns line breaks into
    // spaces, which would otherwise split that line again.
    if (last.textStart() + last.textLength() < text.size()) {
      const QString rest = text.mid(last.textStart()).simplified();
      shown = text.left(last.textStart()) +
              QFontMetricsF(font).elidedText(rest, Qt::ElideRight, box.width() - 2);
    }
  }
  QTextLayout layout(shown, font);
  QList<QTextLayout::FormatRange> formats;
  if (!query.isEmpty()) {
    QTextCharFormat marked;
    marked.setFontWeight(800);
    marked.setBackground(mark);
    // Matches are searched in the shortened string, so their positions fit what is drawn.
    for (const TextSpan& span : highlightSpans(shown, query))
      if (span.marked) formats.append({span.start, span.length, marked});
  }
  // Set before the layout runs, so the heavier weight of the matches counts when lines are broken.
  layout.setFormats(formats);
  layOut(layout);
  painter.setPen(color);
  layout.draw(&painter, box.topLeft());
  return layout.lineCount() * lineHeight;
}

// Draws a pill against the right end of the given row, with 9 px beside the text on both sides.
// `left`, when given, receives the edge where the next pill may end, 8 px further on. Pen, brush
// and font stay changed for the caller.
void paintPill(QPainter& painter, const QRectF& right, const QString& text, const QColor& color, qreal* left) {
  const QFont font = textFont(12, QFont::DemiBold);
  const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 18;
  const QRectF pill(right.right() - width, right.top() + 3, width, right.height() - 6);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withOpacity(color, 0.12));
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  painter.setPen(color);
  painter.setFont(font);
  painter.drawText(pill, Qt::AlignCenter, text);
  if (left) *left = pill.left() - 8;
}

}  // namespace

// A full reset is needed because a new column count regroups the entries, leaving old row numbers
// without a counterpart. The entries are not copied: they must stay alive until other results are
// set.
void EntryCardModel::setResults(std::vector<const LibraryEntry*> results, int perRow, bool cardsView,
                                SearchScope scope, const QString& query) {
  beginResetModel();
  results_ = std::move(results);
  // rowCount() divides by this, so zero or a negative count becomes one column.
  perRow_ = qMax(1, perRow);
  cardsView_ = cardsView;
  scope_ = scope;
  query_ = query;
  endResetModel();
}

int EntryCardModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Rounds up so a partly filled row counts: 7 results at 3 per row give (7 + 2) / 3 = 3 rows.
  return int((results_.size() + perRow_ - 1) / perRow_);
}

// Answers for keysRole alone; the delegate reads the entries from the model directly. With 7
// results at 3 per row, row 2 covers positions 6 to 8 and yields keys just for position 6.
QVariant EntryCardModel::data(const QModelIndex& index, int role) const {
  if (role != keysRole || !index.isValid()) return {};
  QStringList covers, pins;
  for (int column = 0; column < perRow_; ++column) {
    const size_t at = size_t(index.row()) * perRow_ + column;
    if (at >= results_.size()) break;
    const QString key = kindName(results_[at]->kind) + QLatin1Char('-') + QString::number(results_[at]->id);
    if (cardsView_) covers << QStringLiteral("cover-") + key;
    pins << QStringLiteral("pin-") + key;
  }
  return covers + pins;
}

EntryCardDelegate::EntryCardDelegate(Actions actions, const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent), actions_(std::move(actions)), metrics_(metrics) {}

// Reserves room for the optional parts too, whatever the entry holds, so cards of one view are
// equally tall and no text has to be laid out to size a row. Where px() leaves sizes unscaled, the
// parts other than text add up to 256 with a cover and 174 without.
int EntryCardDelegate::cardHeight(bool cardsView, const Metrics& m) {
  const qreal title = cardLine(textFont(m.fontPixels(kTitleSize), 800)) * 2;
  const qreal small = cardLine(textFont(m.fontPixels(kSmallSize)));
  const qreal summary = small * (cardsView ? 6 : 8);
  const int top = cardsView ? m.px(kCoverHeight) : m.px(kHeaderRow);
  return int(top + m.px(kCardPad) * 2 + title + small /*meta*/ + m.px(kTagRow) + summary + small /*law*/ +
             m.px(kTagRow) + m.px(kFooter) + m.px(12));
}

EntryCardGeometry EntryCardDelegate::geometry(const QRect& row, int column, int perRow, const LibraryEntry& entry,
                                              const Metrics& m) {
  // Gaps stand between cards, not at the ends: a row 1000 wide with 3 cards and a gap of 16 gives
  // (1000 - 32) / 3 = 322 per card. If the row starts at 0, column 0 spans 678 to 999 and column 1
  // ends at 661.
  const int gapPx = gap(m);
  const int width = (row.width() - gapPx * (perRow - 1)) / perRow;
  // Right to left: the first card stands at the right.
  const int right = row.right() - column * (width + gapPx);
  EntryCardGeometry at;
  // QRect's right() and bottom() are the last pixel inside, hence the corrections by 1 here and
  // below. The height gives back the gap that sizeHint() added.
  at.card = QRect(right - width + 1, row.top(), width, row.height() - gapPx);
  const int footerTop = at.card.bottom() - m.px(kFooter) + 1;
  const int side = m.px(32);
  const int y = footerTop + (m.px(kFooter) - side) / 2;
  // Keeps the pin clear of the reading label, which paintCard() draws 60 wide from the same left
  // edge.
  const int readWidth = m.px(64);
  at.pin = QRect(at.card.left() + m.px(kCardPad) + readWidth, y, side, side);
  // Without a citation the rectangle stays empty: it contains no point and its icon is not
  // painted. The pin keeps its place either way.
  if (entry.citation()) at.copy = QRect(at.pin.right() + 1 + m.px(4), y, side, side);
  return at;
}

QSize EntryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const EntryCardModel*>(index.model());
  const bool cards = model ? model->cardsView() : true;
  return QSize(option.rect.width(), cardHeight(cards, metrics_) + gap(metrics_));
}

// Renders the cover widget off screen once per kind, size and light or dark theme, then reuses the
// picture.
QPixmap EntryCardDelegate::cover(LibraryKind kind, const QSize& size, const QWidget* view) const {
  const QString key = kindName(kind) + QLatin1Char('-') + QString::number(size.width()) + QLatin1Char('x') +
                      QString::number(size.height()) + (tokensFor(view).isDark() ? QStringLiteral("-dark") : QString());
  if (QPixmap* held = covers_.object(key)) return *held;
  LibraryCover art(kind, metrics_);
  art.setLayoutDirection(Qt::RightToLeft);
  art.resize(size);
  auto* pixmap = new QPixmap(art.grab());
  // The cache takes ownership. At the default cost of 1 against a limit of 24 it keeps the new
  // pixmap, so it can still be read on the next line; the caller gets its own QPixmap value, which
  // outlasts a later eviction.
  covers_.insert(key, pixmap);
  return *pixmap;
}

void EntryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const EntryCardModel*>(index.model());
  if (!model) return;
  for (int column = 0; column < model->perRow(); ++column) {
    const size_t at = size_t(index.row()) * model->perRow() + column;
    if (at >= model->results().size()) break;
    const LibraryEntry& entry = *model->results()[at];
    // paintCard() leaves pen, brush, font and render hints changed, so state is restored between
    // cards.
    painter->save();
    paintCard(*painter, geometry(option.rect, column, model->perRow(), entry, metrics_), entry, *model,
              option.widget);
    painter->restore();
  }
}

// Works down the card with a running `y`; a missing part takes no room and the next moves up. The
// footer is measured from the bottom edge instead, so it lines up across a row.
void EntryCardDelegate::paintCard(QPainter& painter, const EntryCardGeometry& at, const LibraryEntry& entry,
                                  const EntryCardModel& model, const QWidget* view) const {
  const DesignTokens& theme = tokensFor(view);
  const Metrics& m = metrics_;
  const QColor accent = libraryAccent(entry.kind);
  const bool pinned = LibraryShelf::instance().inTray(entry);
  painter.setRenderHint(QPainter::Antialiasing);
  // Insets by half of the widest border, 1.5 when pinned, so the stroke stays inside the card's
  // rectangle.
  const QRectF card = QRectF(at.card).adjusted(0.75, 0.75, -0.75, -0.75);
  const qreal radius = m.px(16);
  QPainterPath outline;
  outline.addRoundedRect(card, radius, radius);
  painter.fillPath(outline, rgba(theme.surface));
  painter.save();
  // Cuts the square corners of the cover to the rounded outline; the clip is lifted again before
  // the texts.
  painter.setClipPath(outline);

  qreal y = card.top();
  const qreal left = card.left() + m.px(kCardPad), width = card.width() - 2 * m.px(kCardPad);
  if (model.cardsView()) {
    const QSize size(int(card.width()), m.px(kCoverHeight));
    painter.drawPixmap(QPointF(card.left(), y), cover(entry.kind, size, view));
    y += size.height();
  } else {
    // The row is drawn 10 lower than `y`, yet `y` advances by its height alone. Unscaled, it ends
    // at 40 and the title starts at 30 + 16 = 46.
    const QRectF row(left, y + m.px(10), width, m.px(kHeaderRow));
    paintIcon(painter, QRectF(row.right() - m.px(22), row.top() + m.px(4), m.px(22), m.px(22)), libraryIcon(entry.kind),
              accent);
    const QFont font = textFont(m.fontPixels(12), QFont::DemiBold);
    const qreal tagWidth = QFontMetricsF(font).horizontalAdvance(label(entry.kind)) + 18;
    const QRectF tag(row.left(), row.top() + 2, tagWidth, row.height() - 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent, 0.12));
    painter.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
    painter.setPen(accent);
    painter.setFont(font);
    painter.drawText(tag, Qt::AlignCenter, label(entry.kind));
    y += m.px(kHeaderRow);
  }
  painter.restore();
  y += m.px(kCardPad);

  const QColor mark = withOpacity(libraryGold, 0.28);
  // Marks appear just in the fields the search looked at: a title search leaves the description
  // unmarked, and a principle search the title.
  const bool titleMarks = model.scope() == SearchScope::all || model.scope() == SearchScope::title;
  const bool summaryMarks = model.scope() == SearchScope::all || model.scope() == SearchScope::principle;
  const QFont titleFont = textFont(m.fontPixels(kTitleSize), 800);
  // The box height of 400 limits nothing: paintCardText() reads the position and width, and the
  // line count sets the bound.
  y += paintCardText(painter, QRectF(left, y, width, 400), entry.title, titleFont, rgba(theme.onSurface), 2,
                     titleMarks ? model.query() : QString(), mark);
  const QFont small = textFont(m.fontPixels(kSmallSize));
  const QString meta = entryMetaLine(entry);
  if (!meta.isEmpty())
    y += paintCardText(painter, QRectF(left, y, width, 100), meta, small, rgba(theme.smallText), 1, {}, mark);
  if (entry.circuit || entry.courtPanel) {
    // Right limit for the next pill: starting at 306, a pill 100 wide moves it to 198. Without a
    // circuit the panel's pill takes the right end itself.
    qreal right = left + width;
    const QRectF row(left, y + 2, width, m.px(kTagRow));
    if (entry.circuit) paintPill(painter, QRectF(left, row.top(), right - left, row.height()), *entry.circuit, accent, &right);
    if (entry.courtPanel)
      paintPill(painter, QRectF(left, row.top(), right - left, row.height()), *entry.courtPanel, QColor(0x67, 0x75, 0x87),
                &right);
    y += m.px(kTagRow) + 4;
  }
  if (entry.description)
    y += paintCardText(painter, QRectF(left, y, width, 1000), *entry.description, small, rgba(theme.bodyText),
                       model.cardsView() ? 6 : 8, summaryMarks ? model.query() : QString(), mark);
  const QString lawLine = entryLawLine(entry);
  if (!lawLine.isEmpty())
    y += paintCardText(painter, QRectF(left, y, width, 100), lawLine, small, rgba(theme.smallText), 1, {}, mark);
  if (!entry.notes.isEmpty())
    paintPill(painter, QRectF(left, y + 2, width, m.px(kTagRow)),
              QString::number(entry.notes.size()) + QStringLiteral(" حكم نقض داعم"), libraryAccent(LibraryKind::cassation),
              nullptr);

  // Footer.
  const qreal footerTop = card.bottom() - m.px(kFooter);
  painter.setPen(QPen(rgba(theme.divider), 1));
  painter.drawLine(QPointF(left, footerTop), QPointF(left + width, footerTop));
  const QString date = entryDateText(entry);
  painter.setFont(textFont(m.fontPixels(12)));
  if (!date.isEmpty()) {
    const QRectF icon(left + width - m.px(16), footerTop + (m.px(kFooter) - m.px(16)) / 2, m.px(16), m.px(16));
    paintIcon(painter, icon, libraryIcons::calendar, rgba(theme.smallText));
    painter.setPen(rgba(theme.smallText));
    painter.drawText(QRectF(left, footerTop, width - m.px(22), m.px(kFooter)), Qt::AlignRight | Qt::AlignVCenter, date);
  }
  const int iconPx = m.px(20);
  // The icon is smaller than its button, whose whole rectangle answers the click.
  auto centred = [iconPx](const QRect& r) {
    return QRectF(r.center().x() - iconPx / 2.0 + 0.5, r.center().y() - iconPx / 2.0 + 0.5, iconPx, iconPx);
  };
  if (!at.copy.isEmpty()) paintIcon(painter, centred(at.copy), libraryIcons::copy, rgba(theme.smallText));
  paintIcon(painter, centred(at.pin), pinned ? libraryIcons::bookmark : libraryIcons::bookmarkAdd,
            pinned ? libraryGold : rgba(theme.smallText));
  painter.setPen(accent);
  painter.setFont(textFont(m.fontPixels(12.5), QFont::Bold));
  // This label has no hit area of its own; a click on it opens the entry like the rest of the
  // card.
  const QRectF read(left, footerTop, m.px(60), m.px(kFooter));
  paintIcon(painter, QRectF(read.left(), read.center().y() - m.px(8), m.px(16), m.px(16)), icons::chevronLeft, accent);
  painter.drawText(read.adjusted(m.px(16), 0, 0, 0), Qt::AlignCenter, QStringLiteral("قراءة"));

  painter.setBrush(Qt::NoBrush);
  // The border comes last so that the cover does not paint over it.
  painter.setPen(pinned ? QPen(libraryGold, 1.5) : QPen(rgba(theme.divider), 1));
  painter.drawPath(outline);
}

// Acts on a left-button release and answers true once a card was hit; other events go back to the
// view unhandled.
bool EntryCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* cards = qobject_cast<const EntryCardModel*>(model);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (!cards || mouse->button() != Qt::LeftButton) return false;
  const QPoint point = mouse->position().toPoint();
  for (int column = 0; column < cards->perRow(); ++column) {
    const size_t at = size_t(index.row()) * cards->perRow() + column;
    if (at >= cards->results().size()) break;
    // A copy: the handlers may change the results under us.
    const LibraryEntry entry = *cards->results()[at];
    const EntryCardGeometry where = geometry(option.rect, column, cards->perRow(), entry, metrics_);
    if (!where.card.contains(point)) continue;
    // Copy and pin lie inside the card, so they are tested before the general open. A button
    // without a handler still uses up the click instead of opening the entry.
    if (where.copy.contains(point)) {
      if (actions_.copyCitation) actions_.copyCitation(entry);
    } else if (where.pin.contains(point)) {
      if (actions_.togglePin) actions_.togglePin(entry);
    } else if (actions_.open) {
      actions_.open(entry);
    }
    // Leaves at once, because the handler may have replaced the results this loop walks.
    return true;
  }
  // Reached for clicks in a gap or in the unfilled part of the last row.
  return false;
}

}  // namespace desktop_workspace
