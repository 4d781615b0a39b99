/*
 * Builds the cards and tiles of the hub screens and reports the id of a tapped one through the
 * OpenScreen callback. Related ids are first turned into the screen specs a hub may show, and
 * small pure rules pick columns, pictures and line art. Four container widgets then create one
 * tile class each and place them, three through a column grid and the office one by computing its
 * own boxes. Tiles share one tap base class; some hold labels in a layout over a painted ground,
 * while the picture tiles paint everything themselves.
 */
#include "desktop_workspace/src/catalog_page/hub_cards.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_painting.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

namespace hp = judicial_paint;

constexpr QRgb kHubNavy = 0xFF14213A;
constexpr QRgb kHubPaleGold = 0xFFEBD29C;

// The six ids the office mosaic is built from. OfficeHubTiles::boxes looks each of them up by name
// and uses the index unchecked, so this list and the names used there have to change together.
const QStringList& officeIds() {
  static const QStringList ids{QStringLiteral("clients"), QStringLiteral("opponents"), QStringLiteral("cases"),
                               QStringLiteral("sessions"), QStringLiteral("tasks"),     QStringLiteral("reports")};
  return ids;
}

// An icon name that materialIconNamed does not know falls back to the folder.
MaterialIcon specIcon(const ScreenSpec& spec) { return materialIconNamed(spec.icon).value_or(icons::folderOpen); }

// A widget that opens its screen on a click anywhere on it.
class HubTapTarget : public QWidget {
 public:
  HubTapTarget(const QString& id, OpenScreen open) : id_(id), open_(std::move(open)) {
    setObjectName(QStringLiteral("destination-") + id);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the widget when the pointer enters or leaves, which the border colour of
    // GenericCard relies on through underMouse.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  // Qt sends the release to the widget that took the press even if the pointer has left it, so the
  // rect test lets a user cancel by dragging off. An empty callback makes the tap do nothing.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_(id_);
  }

  QString id_;
  OpenScreen open_;
};

// The line count only switches wrapping on, so 2 and 3 act alike and a caller that wants a limit
// sets a maximum height. The label lets mouse events through, so a click on the text reaches the
// tile beneath.
QLabel* hubLabel(const QString& text, const char* style, int lines = 1) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(lines > 1);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// --- Generic card -----------------------------------------------------------------------------------

class GenericCard : public HubTapTarget {
 public:
  GenericCard(const ScreenSpec& spec, bool featured, bool large, OpenScreen open, const Metrics& m)
      : HubTapTarget(spec.id.toString(), std::move(open)), featured_(featured), kind_(cardArtKindOf(spec.id)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m.px(18), m.px(18), m.px(18), m.px(16));
    column->setSpacing(m.px(10));
    auto* top = new QHBoxLayout;
    // Being disabled outranks being featured: such a card keeps the grey icon even when it also
    // carries the featured tag.
    const QColor iconColor = spec.disabled ? rgba(tokens::neutralIcon) : featured ? rgba(tokens::gold) : rgba(tokens::navy);
    auto* glyph = new Glyph(specIcon(spec), iconColor, featured || large ? 64 : 48, m);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(glyph);
    top->addStretch(1);
    if (featured) top->addWidget(new Tag(QStringLiteral("خدمة مميزة"), rgba(tokens::gold), std::nullopt, m));
    if (spec.disabled) {
      auto* later = new Tag(QStringLiteral("مؤجل"), rgba(tokens::neutralIcon), std::nullopt, m);
      later->setObjectName(QStringLiteral("card-deferred"));
      top->addWidget(later);
    } else {
      auto* arrow = plainTextLabel();
      arrow->setObjectName(QStringLiteral("card-arrow"));
      arrow->setPixmap(iconPixmap(catalog_icons::arrowBack, rgba(tokens::gold), m.px(20)));
      top->addWidget(arrow);
    }
    column->addLayout(top);
    // The stretch goes above the title here and below the description otherwise. A featured card
    // thus pushes its text to the bottom, where the painted fade is nearly solid and keeps it
    // readable over the art.
    if (featured) column->addStretch(1);
    auto* title = hubLabel(spec.title.toString(), large ? "largeTitle" : "mediumTitle");
    title->setObjectName(QStringLiteral("card-title"));
    column->addWidget(title);
    const QString text = spec.description.isEmpty() ? hubDefaultDescription(spec.layout) : spec.description.toString();
    auto* description = hubLabel(text, "muted", 2);
    description->setObjectName(QStringLiteral("card-description"));
    // Two lines of text plus 4 pixels of slack: a line spacing of 18 gives 40. The label wraps
    // without a limit of its own, so a long description would otherwise stretch the card.
    description->setMaximumHeight(QFontMetrics(description->font()).lineSpacing() * 2 + 4);
    column->addWidget(description);
    if (!featured) column->addStretch(1);
    if (featured) setFixedHeight(m.px(190));
    // On a card that is also featured this lowers the minimum set by the fixed height, leaving a
    // range from 150 to 190 design units.
    if (large) setMinimumHeight(m.px(150));
  }
  bool featured() const { return featured_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& theme = tokensFor(this);
    // Drawn one pixel inside the widget so that the border, which is centred on the outline, is
    // not cut off at the edge.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(card, 14, 14);
    if (!featured_) {
      painter.setPen(QPen(underMouse() ? rgba(theme.secondary) : rgba(theme.divider), 1));
      painter.setBrush(rgba(theme.surface));
      painter.drawPath(outline);
      return;
    }
    const bool dark = theme.isDark();
    const QColor base = dark ? QColor(0x17, 0x22, 0x38) : QColor(Qt::white);
    // Each kind has a light tint first and a dark one second. A kind missing here would get a
    // default pair of zeros, which is a fully transparent colour, so a new kind needs a row.
    static const QHash<int, std::pair<QRgb, QRgb>> tints{
        {int(CardArtKind::portfolio), {0xFFF3E6CC, 0xFF3A2A1A}},
        {int(CardArtKind::settlement), {0xFFDCE8F5, 0xFF1A2E4A}},
        {int(CardArtKind::documents), {0xFFDDEFE3, 0xFF173A2A}},
        {int(CardArtKind::other), {0xFFF6DEE3, 0xFF3A1A30}}};
    const auto tint = tints.value(int(kind_));
    painter.save();
    painter.setClipPath(outline);
    QLinearGradient wash(card.topRight(), card.bottomLeft());
    wash.setColorAt(0, rgba(dark ? tint.second : tint.first));
    wash.setColorAt(1, base);
    painter.fillPath(outline, wash);
    // Compared in device pixels: a 300 by 190 card at ratio 1.5 needs 450 by 285. The same
    // expression sizes the pixmap below, so rounding cannot make the two differ, and a move to a
    // screen with another ratio also redraws it.
    if (art_.size() != size() * devicePixelRatioF()) {
      // The art changes only with the kind, which a card keeps: painted once per size.
      art_ = QPixmap(size() * devicePixelRatioF());
      // Lets the art be painted and drawn in the widget's own units while it holds the finer
      // pixels.
      art_.setDevicePixelRatio(devicePixelRatioF());
      art_.fill(Qt::transparent);
      QPainter artPainter(&art_);
      artPainter.setRenderHint(QPainter::Antialiasing);
      paintCardArt(artPainter, QRectF(rect()), kind_, rgba(theme.secondary));
    }
    painter.drawPixmap(0, 0, art_);
    // Runs from the bottom up. On a card 200 high the lowest 50 are covered at 93 percent, the
    // cover then thins out, and the top 30 are left clear.
    QLinearGradient fade(QPointF(0, card.bottom()), QPointF(0, card.top()));
    QColor solid = base;
    solid.setAlphaF(0.93);
    QColor clear = base;
    clear.setAlphaF(0);
    fade.setColorAt(0.25, solid);
    fade.setColorAt(0.85, clear);
    painter.fillPath(outline, fade);
    // Drops the clip before the border is drawn; the clip follows the outline and would shave off
    // the outer half of the stroke.
    painter.restore();
    painter.setPen(QPen(rgba(tokens::gold), 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
  }

 private:
  bool featured_;
  CardArtKind kind_;
  QPixmap art_;
};

// --- Picture tiles ---------------------------------------------------------------------------------

class PictureTile : public HubTapTarget {
 public:
  enum class Style { office, officeBig, community };

  // The argument has been moved from by the time the picture is loaded, so the path is read from
  // the member. That works because entry_ is declared before picture_, and members are initialised
  // in declaration order.
  PictureTile(const ScreenSpec& spec, PictureEntry entry, Style style, OpenScreen open, const Metrics& m)
      : HubTapTarget(spec.id.toString(), std::move(open)),
        spec_(spec),
        entry_(std::move(entry)),
        style_(style),
        metrics_(m),
        picture_(hubPicture(entry_.picture)) {}

  // Neither resizes nor repaints the tile; the owner sets a matching fixed height right after it.
  void setPictureHeight(int height) { pictureHeight_ = height; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Metrics& m = metrics_;
    const Qt::LayoutDirection dir = layoutDirection();
    const bool community = style_ == Style::community;
    const qreal radius = community ? m.px(16) : m.px(18);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const DesignTokens& theme = tokensFor(this);
    painter.setClipPath(outline);
    painter.fillPath(outline, rgba(theme.surface));
    const QRect pictureBox = community ? QRect(0, 0, width(), pictureHeight_) : rect();
    painter.save();
    // Intersecting keeps the rounded corners of the outer clip; replacing the clip would let the
    // picture run into them.
    painter.setClipRect(pictureBox, Qt::IntersectClip);
    if (!picture_.isNull()) {
      // Scales to cover the box, keeping the proportions. An 800 by 600 picture in a 400 by 200
      // box becomes 400 by 300, which leaves 100 spare: an office tile moves it up by 12 and a
      // community tile by 50.
      const QSize cover = picture_.size().scaled(pictureBox.size(), Qt::KeepAspectRatioByExpanding);
      // Aligned near its top: the motif sits in the upper part of the picture.
      const qreal spareY = cover.height() - pictureBox.height();
      const int y = pictureBox.top() - int(spareY * (community ? 0.5 : 0.125));
      painter.drawPixmap(QRect(pictureBox.left() - (cover.width() - pictureBox.width()) / 2, y, cover.width(), cover.height()),
                         picture_);
    } else {
      painter.fillRect(pictureBox, rgba(kHubNavy));
    }
    QLinearGradient shade(QPointF(0, pictureBox.top()), QPointF(0, pictureBox.bottom()));
    QColor navy = rgba(kHubNavy);
    navy.setAlphaF(community ? 0.6 : 0.92);
    // An office shade starts 30 percent down and ends nearly opaque, because two lines of text lie
    // on it. A community shade spans the whole picture and ends lighter, with just the title on
    // it.
    shade.setColorAt(community ? 0.0 : 0.3, QColor(0, 0, 0, 0));
    shade.setColorAt(1, navy);
    painter.fillRect(pictureBox, shade);
    painter.restore();

    const int pad = m.px(16);
    const QRect inner = pictureBox.adjusted(pad, pad, -pad, -pad);
    if (!community) {
      const int glyph = m.px(39);
      const QRect corner = hp::atStart(QRect(inner.left(), inner.top(), inner.width(), glyph), glyph, dir);
      hp::iconTile(painter, corner, specIcon(spec_), rgba(tokens::gold), true);
    }
    const bool big = style_ == Style::officeBig;
    const QFont titleFont = textFont(m.fontPixels(community ? 17 : big ? 26 : 18), QFont::Bold);
    const QFont subtitleFont = textFont(m.fontPixels(12));
    const int arrow = m.px(30);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = community ? 0 : QFontMetrics(subtitleFont).height();
    // The +1 is there because QRect::bottom is the last row inside. With inner ending at row 183,
    // a title of 24, a subtitle of 16 and a gap of 4, the band starts at 140, is 44 high and ends
    // at 183 again.
    QRect bottom(inner.left(), inner.bottom() - titleHeight - subtitleHeight - m.px(4) + 1, inner.width(),
                 titleHeight + subtitleHeight + m.px(4));
    const QRect arrowBox = hp::atEnd(bottom, arrow, dir);
    painter.setPen(Qt::NoPen);
    painter.setBrush(community ? rgba(kHubPaleGold) : rgba(tokens::gold));
    // Centred on the text band and not fitted into it, so the circle may reach above and below
    // when the band is lower than the circle.
    const QRectF arrowCircle(arrowBox.left(), bottom.center().y() - arrow / 2.0, arrow, arrow);
    painter.drawEllipse(arrowCircle);
    paintIcon(painter, arrowCircle.adjusted(arrow * 0.2, arrow * 0.2, -arrow * 0.2, -arrow * 0.2), catalog_icons::arrowBack,
              rgba(kHubNavy));
    // Takes the arrow and a gap off the end side, so a long title cannot run under the arrow.
    // Community tiles lose room on the start side as well, for their icon.
    QRect texts = hp::withoutEnd(bottom, arrow + m.px(10), dir);
    if (community) {
      const int glyph = m.px(42);
      const QRect glyphBox = hp::atStart(texts, glyph, dir);
      hp::iconTile(painter, QRect(glyphBox.left(), bottom.center().y() - glyph / 2, glyph, glyph), specIcon(spec_),
                   rgba(tokens::gold), true);
      texts = hp::withoutStart(texts, glyph + m.px(10), dir);
    }
    painter.setPen(Qt::white);
    hp::lineText(painter, QRect(texts.left(), texts.top(), texts.width(), titleHeight), spec_.title.toString(), titleFont, dir);
    if (!community) {
      painter.setPen(QColor(255, 255, 255, 210));
      hp::lineText(painter, QRect(texts.left(), texts.top() + titleHeight + m.px(4), texts.width(), subtitleHeight),
                   entry_.subtitle, subtitleFont, dir);
    } else {
      // The clip follows the outline and would thin the border drawn last, so it goes off first.
      // The subtitle below the picture therefore relies on its own box to stay inside.
      painter.setClipping(false);
      painter.setPen(rgba(theme.smallText));
      // At scale 1, with a tile 227 high and a picture of 165, the box starts at 175 and is 48
      // high, which leaves 4 free at the bottom.
      const QRect below(pad, pictureHeight_ + m.px(10), width() - 2 * pad, height() - pictureHeight_ - m.px(14));
      hp::wrappedText(painter, below, entry_.subtitle, subtitleFont, dir, 2);
      painter.setPen(QPen(rgba(theme.divider), 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(outline);
    }
  }

 private:
  ScreenSpec spec_;
  PictureEntry entry_;
  Style style_;
  Metrics metrics_;
  QPixmap picture_;
  int pictureHeight_ = 165;
};

// --- Daily tiles -----------------------------------------------------------------------------------

class DailyTile : public HubTapTarget {
 public:
  DailyTile(const QString& id, const QString& title, const QString& description, const QString& action,
            MaterialIcon icon, bool featured, OpenScreen open, const Metrics& m)
      : HubTapTarget(id, open), icon_(icon), featured_(featured), metrics_(m) {
    setFixedHeight(m.px(390));
    auto* column = new QVBoxLayout(this);
    // The wide top margin keeps the labels clear of the badge that paintEvent draws: at scale 1
    // the badge ends about 101 down, and the text starts at 120.
    column->setContentsMargins(m.px(28), m.px(120), m.px(28), m.px(26));
    column->setSpacing(m.px(10));
    auto* heading = hubLabel(title, "largeTitle", 2);
    heading->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800; color: %2;")
                               .arg(m.fontPixels(27))
                               .arg(featured ? QStringLiteral("#FFFFFF") : QStringLiteral("#1C2D48")));
    column->addWidget(heading);
    auto* text = hubLabel(description, "body", 3);
    text->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;")
                            .arg(m.fontPixels(14))
                            .arg(featured ? QStringLiteral("#D5DDEA") : QStringLiteral("#5D6675")));
    // Three lines of the label's font plus slack; the wrapped text has no limit of its own.
    text->setMaximumHeight(QFontMetrics(text->font()).lineSpacing() * 3 + m.px(14));
    column->addWidget(text);
    column->addStretch(1);
    auto* button = new QPushButton(action);
    button->setObjectName(QStringLiteral("daily-action-") + id);
    button->setIcon(iconOf(catalog_icons::arrowBack, featured ? rgba(kHubNavy) : QColor(Qt::white), m.px(18)));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                              .arg(featured ? rgba(kHubPaleGold).name() : rgba(tokens::gold).name())
                              .arg(featured ? rgba(kHubNavy).name() : QStringLiteral("#FFFFFF")));
    // The button takes its own mouse events, so the tile's release handler does not see this
    // click. Without the connection the button would do nothing, and with it one click opens the
    // screen once.
    connect(button, &QPushButton::clicked, this, [this] {
      if (open_) open_(id_);
    });
    column->addWidget(button, 0, Qt::AlignLeading);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Metrics& m = metrics_;
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(card, m.px(18), m.px(18));
    QLinearGradient ground(card.topRight(), card.bottomLeft());
    ground.setColorAt(0, featured_ ? QColor(0x24, 0x3B, 0x60) : QColor(0xFB, 0xF6, 0xEC));
    ground.setColorAt(1, featured_ ? QColor(0x0F, 0x1A, 0x2D) : QColor(0xF1, 0xE6, 0xD0));
    painter.fillPath(outline, ground);
    painter.setPen(QPen(featured_ ? QColor(0x34, 0x55, 0x7F) : QColor(0xE4, 0xD6, 0xB8), 1));
    painter.drawPath(outline);
    painter.save();
    painter.setClipPath(outline);
    const int faint = m.px(260);
    // The large faint icon hangs over the corner on purpose: at 260 it starts about 47 left of the
    // card and reaches about 57 below it. The clip set above cuts it to the rounded shape.
    paintIcon(painter, QRectF(card.left() - faint * 0.18, card.bottom() - faint * 0.78, faint, faint), icon_,
              featured_ ? QColor(255, 255, 255, 18) : withOpacity(tokens::gold, 0.10));
    painter.restore();
    const int badge = m.px(76);
    // Placed from the physical left in both reading directions, as is the faint icon, since plain
    // painter coordinates are not mirrored.
    const QRectF badgeBox(card.left() + m.px(26), card.top() + m.px(24), badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(featured_ ? QColor(255, 255, 255, 28) : withOpacity(tokens::gold, 0.16));
    painter.drawRoundedRect(badgeBox, m.px(20), m.px(20));
    const int glyph = m.px(38);
    paintIcon(painter, QRectF(badgeBox.center().x() - glyph / 2.0, badgeBox.center().y() - glyph / 2.0, glyph, glyph), icon_,
              featured_ ? rgba(kHubPaleGold) : rgba(tokens::gold));
  }

 private:
  MaterialIcon icon_;
  bool featured_;
  Metrics metrics_;
};

}  // namespace

// --- Rules -----------------------------------------------------------------------------------------

QList<const ScreenSpec*> hubCardSpecs(std::span<const QStringView> relatedIds, const QSet<QString>& allowed,
                                      CardSource source) {
  QList<const ScreenSpec*> specs;
  for (QStringView id : relatedIds) {
    const ScreenSpec* spec = screenById(id);
    if (!spec && id == u"news" && source != CardSource::office) spec = &newsScreen();
    if (!spec) continue;
    if (source != CardSource::community && !allowed.contains(spec->id.toString())) continue;
    specs << spec;
  }
  return specs;
}

// A width of 1200 gives 3 columns for ordinary cards and 2 once cards are featured or large. Below
// 600 there is one column in every case.
int hubCardColumns(double designWidth, bool featured, bool large) {
  if (designWidth < 600) return 1;
  if (designWidth < 1080 || featured || large) return 2;
  return 3;
}

QString hubDefaultDescription(ScreenLayout layout) {
  switch (layout) {
    case ScreenLayout::hub:
      return QStringLiteral("استعرض الأقسام والخدمات");
    case ScreenLayout::records:
      return QStringLiteral("استعراض البيانات وقراءة التفاصيل");
    case ScreenLayout::form:
      return QStringLiteral("تجهيز البيانات ومراجعتها");
    case ScreenLayout::conversation:
      return QStringLiteral("مساحة المحادثة والكتابة");
    case ScreenLayout::preferences:
      return QStringLiteral("خيارات العرض والتفضيلات");
    case ScreenLayout::notice:
      return QStringLiteral("متابعة نطاق التصميم والربط");
    case ScreenLayout::custom:
      return QStringLiteral("تجهيز البيانات والمعاينة خطوة بخطوة");
  }
  // Reached just for a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new layout is added without a text.
  return {};
}

// Matches the exact id. An id without its own drawing gets the general one, so a new screen needs
// no entry here.
CardArtKind cardArtKindOf(QStringView id) {
  if (id == u"portfolio") return CardArtKind::portfolio;
  if (id == u"settlement") return CardArtKind::settlement;
  if (id == u"documents") return CardArtKind::documents;
  return CardArtKind::other;
}

// The origin moves with the card, but the shapes keep fixed sizes: a card of 400 by 190 starts
// them at 32, 19, and a larger card gives them more room without enlarging them. The caller's clip
// cuts what does not fit, and pen and brush are restored at the end.
void paintCardArt(QPainter& painter, const QRectF& card, CardArtKind kind, const QColor& gold) {
  QColor strokeColor = gold;
  strokeColor.setAlphaF(0.5);
  QColor fillColor = gold;
  fillColor.setAlphaF(0.1);
  const QPen stroke(strokeColor, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  const qreal x0 = card.left() + card.width() * 0.08;
  const qreal y0 = card.top() + card.height() * 0.10;
  const auto at = [&](qreal x, qreal y) { return QPointF(x0 + x, y0 + y); };
  const auto box = [&](qreal l, qreal t, qreal w, qreal h) { return QRectF(x0 + l, y0 + t, w, h); };
  const auto strokeOnly = [&] {
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
  };
  const auto fillOnly = [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor);
  };
  painter.save();
  switch (kind) {
    case CardArtKind::portfolio:
      strokeOnly();
      // Three sheets of one size, each 16 further right and 16 higher than the last, at tops 50,
      // 34 and 18. The front sheet is then filled and gets its lines.
      for (int i = 0; i < 3; ++i) painter.drawRoundedRect(box(16 * i, 50 - 16 * i, 96, 112), 8, 8);
      fillOnly();
      painter.drawRoundedRect(box(0, 50, 96, 112), 8, 8);
      strokeOnly();
      painter.drawLine(at(14, 80), at(78, 80));
      painter.drawLine(at(14, 98), at(78, 98));
      painter.drawLine(at(14, 116), at(54, 116));
      break;
    case CardArtKind::settlement: {
      strokeOnly();
      painter.drawLine(at(70, 14), at(70, 144));
      painter.drawLine(at(14, 40), at(126, 40));
      // The two pans hang from the ends of the beam: an offset of -56 puts the top corner at 14
      // and +56 puts it at 126, the same x values the beam runs between. Each is filled before it
      // is stroked, so the outline stays on top.
      for (qreal s : {-56.0, 56.0}) {
        const QPolygonF pan{at(70 + s, 40), at(44 + s, 92), at(96 + s, 92)};
        fillOnly();
        painter.drawPolygon(pan);
        strokeOnly();
        painter.drawPolygon(pan);
      }
      painter.drawLine(at(44, 144), at(96, 144));
      break;
    }
    case CardArtKind::documents: {
      strokeOnly();
      // Two points are opposite corners here, unlike box, which takes a size. The frame is thus
      // 130 wide and 100 high, from 40 to 140, and the chevrons fit above it at 4 to 26 and below
      // it at 154 to 176.
      painter.drawRoundedRect(QRectF(at(0, 40), at(130, 140)), 6, 6);
      fillOnly();
      painter.drawRoundedRect(box(40, 62, 50, 50), 6, 6);
      strokeOnly();
      QPainterPath chevrons;
      chevrons.moveTo(at(30, 4));
      chevrons.lineTo(at(50, 26));
      chevrons.lineTo(at(70, 4));
      chevrons.moveTo(at(100, 176));
      chevrons.lineTo(at(80, 154));
      chevrons.lineTo(at(60, 176));
      painter.drawPath(chevrons);
      break;
    }
    case CardArtKind::other: {
      painter.setPen(stroke);
      painter.setBrush(fillColor);
      painter.drawRoundedRect(QRectF(at(0, 20), at(110, 162)), 8, 8);
      strokeOnly();
      painter.drawLine(at(18, 56), at(92, 56));
      painter.drawLine(at(18, 76), at(92, 76));
      painter.drawLine(at(18, 96), at(62, 96));
      // A slanted bar that crosses the right edge of the sheet, which ends at 110.
      painter.drawPolygon(QPolygonF{at(96, 130), at(140, 86), at(154, 100), at(110, 144)});
      break;
    }
  }
  painter.restore();
}

// An unknown id gives an empty entry. The resource prefix is added just to a non-empty name,
// because hubPicture takes an empty path to mean no picture. It goes onto a copy, so the shared
// table keeps its bare names.
PictureEntry officePicture(QStringView id) {
  static const QHash<QString, PictureEntry> table{
      {QStringLiteral("clients"), {QStringLiteral("office-clients.png"), QStringLiteral("ملفات الموكلين وبياناتهم ومستنداتهم")}},
      {QStringLiteral("opponents"), {QStringLiteral("office-opponents.png"), QStringLiteral("بيانات الخصوم والصفات المرتبطة بهم")}},
      {QStringLiteral("cases"), {QStringLiteral("office-cases.png"), QStringLiteral("ملفات القضايا ومتابعة بياناتها")}},
      {QStringLiteral("sessions"), {QStringLiteral("office-sessions.png"), QStringLiteral("جلسات المكتب ومواعيد المتابعة")}},
      {QStringLiteral("tasks"), {QStringLiteral("office-tasks.png"), QStringLiteral("الأعمال الإدارية وإجراءات تنفيذها")}},
      {QStringLiteral("reports"), {QStringLiteral("office-reports.png"), QStringLiteral("إعلانات المحضرين والتسليم والاستلام")}},
  };
  PictureEntry entry = table.value(id.toString());
  if (!entry.picture.isEmpty()) entry.picture = QStringLiteral(":/desktop_workspace/assets/") + entry.picture;
  return entry;
}

// Works like officePicture, with the community ids.
PictureEntry communityPicture(QStringView id) {
  static const QHash<QString, PictureEntry> table{
      {QStringLiteral("lawyerResources"),
       {QStringLiteral("community-resources.png"), QStringLiteral("رابط خارجي منظم للمصادر والملفات التي تهم المحامي")}},
      {QStringLiteral("news"), {QStringLiteral("community-news.png"), QStringLiteral("آخر الأخبار والتطورات والتشريعات القانونية")}},
      {QStringLiteral("platforms"), {QStringLiteral("community-platforms.png"), QStringLiteral("وصول منظم للمنصات الحكومية الرسمية")}},
      {QStringLiteral("jobs"), {QStringLiteral("community-jobs.png"), QStringLiteral("فرص العمل والعروض المهنية للمحامين")}},
  };
  PictureEntry entry = table.value(id.toString());
  if (!entry.picture.isEmpty()) entry.picture = QStringLiteral(":/desktop_workspace/assets/") + entry.picture;
  return entry;
}

// Shares a decoded picture between tiles through Qt's pixmap cache, so the two office tiles of one
// screen need not both decode it. The cache may drop an entry at any time, which does no harm as
// each tile holds its own QPixmap. Belongs on the GUI thread, like other QPixmap work.
QPixmap hubPicture(const QString& path) {
  if (path.isEmpty()) return {};
  QPixmap picture;
  if (!QPixmapCache::find(path, &picture)) {
    picture.load(path);
    QPixmapCache::insert(path, picture);
  }
  return picture;
}

// The mosaic has a fixed place for each of the six ids, so one missing screen, for instance one
// the user is not allowed, sends the page back to the plain grid however wide it is.
bool officeMosaic(double designWidth, const QList<const ScreenSpec*>& specs) {
  if (designWidth < 900) return false;
  for (const QString& id : officeIds()) {
    if (std::none_of(specs.begin(), specs.end(), [&](const ScreenSpec* spec) { return spec->id == id; })) return false;
  }
  return true;
}

// --- Widgets ---------------------------------------------------------------------------------------

GenericHubCards::GenericHubCards(const QList<const ScreenSpec*>& specs, QStringList featured, bool large, OpenScreen open,
                                 const Metrics& metrics, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("hub-cards"));
  // Follows the list as given, not the specs: an id in it that matches no card still holds the
  // grid to two columns.
  const bool anyFeatured = !featured.isEmpty();
  // The grid keeps this rule and calls it after the constructor has returned, so the metrics are
  // captured by value.
  grid_ = new ColumnGridLayout(
      [metrics, anyFeatured, large](int width) { return hubCardColumns(metrics.designWidth(width), anyFeatured, large); },
      metrics.px(16), metrics.px(16), this);
  grid_->setContentsMargins(0, 0, 0, 0);
  for (const ScreenSpec* spec : specs)
    grid_->addWidget(new GenericCard(*spec, featured.contains(spec->id.toString()), large, open, metrics));
}

int GenericHubCards::columns() const { return grid_->columns(); }

OfficeHubTiles::OfficeHubTiles(const QList<const ScreenSpec*>& specs, OpenScreen open, const Metrics& metrics,
                               QWidget* parent)
    : QWidget(parent), specs_(specs), metrics_(metrics) {
  setObjectName(QStringLiteral("office-tiles"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The height depends on the width through the box layout, and without this flag a parent layout
  // would not ask heightForWidth.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Makes two tiles for each spec, a normal one and a big one, at the same index in both lists as
  // in specs_. There is no layout object; resizeEvent places them and shows one of each pair.
  for (const ScreenSpec* spec : specs_) {
    tiles_ << new PictureTile(*spec, officePicture(spec->id), PictureTile::Style::office, open, metrics_);
    tiles_.last()->setParent(this);
    // Only "cases" is ever drawn big; its twin waits hidden until the mosaic shows it.
    auto* big = new PictureTile(*spec, officePicture(spec->id), PictureTile::Style::officeBig, open, metrics_);
    big->setParent(this);
    // Clears the name the base class gave, so that a search by object name finds just the tile on
    // show.
    big->setObjectName(QString());
    big->hide();
    bigTiles_ << big;
  }
}

// Gives one box for each spec, in spec order and measured from the start side. The out value is
// the index of the tile to draw big, or -1 for the plain grid. It changes no state, so
// heightForWidth can try out widths freely.
QList<QRect> OfficeHubTiles::boxes(int width, int* big) const {
  const Metrics& m = metrics_;
  const int gap = m.px(14);
  const int small = m.px(235);
  QList<QRect> placed;
  *big = -1;
  if (officeMosaic(m.designWidth(width), specs_)) {
    const auto at = [&](const char16_t* id) {
      for (int i = 0; i < specs_.size(); ++i)
        if (specs_[i]->id == id) return i;
      return -1;
    };
    QList<QRect> byIndex(specs_.size());
    // At scale 1 and width 1000: share is 986 / 3 = 328 and rest takes the remaining 658. Halves
    // of 322 then put clients at 342 and opponents at 678, ending exactly at 1000. Giving the
    // remainder to rest keeps the right edge flush.
    const int share = (width - gap) / 3;
    const int rest = width - gap - share;
    // Boxes from the start side; mirrored below for right to left.
    byIndex[at(u"cases")] = QRect(0, 0, share, m.px(484));
    const int half = (rest - gap) / 2;
    byIndex[at(u"clients")] = QRect(share + gap, 0, half, small);
    byIndex[at(u"opponents")] = QRect(share + gap + half + gap, 0, rest - half - gap, small);
    byIndex[at(u"sessions")] = QRect(share + gap, small + gap, rest, small);
    // The third row starts under the big tile. Its 484 equals two small tiles and the gap between
    // them, 235 + 14 + 235, so both sides of the mosaic line up there.
    const int second = m.px(484) + gap;
    byIndex[at(u"reports")] = QRect(0, second, share, small);
    byIndex[at(u"tasks")] = QRect(share + gap, second, rest, small);
    *big = at(u"cases");
    placed = byIndex;
  } else {
    // The plain grid: at width 700 and scale 1 there are two columns of (700 - 14) / 2 = 343.
    const int columns = m.designWidth(width) >= 620 ? 2 : 1;
    const int cell = (width - (columns - 1) * gap) / columns;
    for (int i = 0; i < specs_.size(); ++i)
      placed << QRect((i % columns) * (cell + gap), (i / columns) * (small + gap), cell, small);
  }
  return placed;
}

int OfficeHubTiles::heightForWidth(int width) const {
  int big = -1;
  int bottom = 0;
  // QRect::bottom is the last row inside the box, hence the +1. Without specs the height is 0.
  for (const QRect& box : boxes(width, &big)) bottom = std::max(bottom, box.bottom() + 1);
  return bottom;
}

void OfficeHubTiles::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  int big = -1;
  const QList<QRect> placed = boxes(width(), &big);
  mosaic_ = big >= 0;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < tiles_.size(); ++i) {
    QRect box = placed[i];
    // Mirrors a box for right to left: at width 1000 a box covering 0 to 327 moves to 672 and ends
    // at 999.
    if (rtl) box.moveLeft(width() - box.right() - 1);
    // Outside the mosaic big is -1, so no index matches and every normal tile is shown. The object
    // name moves with the visible twin.
    QWidget* shown = i == big ? bigTiles_[i] : tiles_[i];
    QWidget* other = i == big ? tiles_[i] : bigTiles_[i];
    other->hide();
    other->setObjectName(QString());
    shown->setObjectName(QStringLiteral("destination-") + specs_[i]->id.toString());
    shown->setGeometry(box);
    shown->show();
  }
  // Asks for a new layout just when the height does not fit the width; asking on each resize could
  // keep the parent laying out again and again.
  if (height() != heightForWidth(width())) updateGeometry();
}

CommunityHubCards::CommunityHubCards(const QList<const ScreenSpec*>& specs, OpenScreen open, const Metrics& metrics,
                                     QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  setObjectName(QStringLiteral("community-cards"));
  grid_ = new ColumnGridLayout([metrics](int width) { return metrics.designWidth(width) >= 760 ? 2 : 1; }, metrics.px(18),
                               metrics.px(18), this);
  grid_->setContentsMargins(0, 0, 0, 0);
  // Starts with the two-column height and the cards are built to match, so resizeEvent has work to
  // do only after the width calls for the other one.
  pictureHeight_ = metrics.px(165);
  for (const ScreenSpec* spec : specs) {
    auto* card = new PictureTile(*spec, communityPicture(spec->id), PictureTile::Style::community, open, metrics);
    card->setPictureHeight(metrics.px(165));
    card->setFixedHeight(metrics.px(165 + 62));
    cards_ << card;
    grid_->addWidget(card);
  }
}

int CommunityHubCards::columns() const { return grid_->columns(); }

void CommunityHubCards::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // One column makes the cards wide, so the picture grows from 165 to 210 to keep its shape
  // closer. The limit of 760 has to stay equal to the one in the grid's column rule.
  const int picture = metrics_.px(metrics_.designWidth(width()) >= 760 ? 165 : 210);
  // Leaves early when nothing changed. The new heights below cause another layout pass, and this
  // test stops that pass from starting the next.
  if (picture == pictureHeight_) return;
  pictureHeight_ = picture;
  for (QWidget* card : cards_) {
    // The cast holds because the constructor puts nothing but PictureTile objects into the list.
    // Picture height and card height change together, which keeps 62 design units under the
    // picture for the subtitle.
    static_cast<PictureTile*>(card)->setPictureHeight(picture);
    card->setFixedHeight(picture + metrics_.px(62));
  }
  // Drops what the grid has remembered about the old card heights before the parent is told that
  // the size needs have changed.
  grid_->invalidate();
  updateGeometry();
}

// The two tiles are fixed and do not come from specs, so no permission set is consulted here; the
// ids given are what the callback receives. They stand side by side from 900 design units.
DailyServiceTiles::DailyServiceTiles(OpenScreen open, const Metrics& metrics, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("daily-services"));
  grid_ = new ColumnGridLayout([metrics](int width) { return metrics.designWidth(width) >= 900 ? 2 : 1; }, metrics.px(18),
                               metrics.px(18), this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->addWidget(new DailyTile(QStringLiteral("judicial"), QStringLiteral("التوزيعات القضائية"),
                                 QStringLiteral("تابع التوزيعات القضائية وبيانات الدوائر ومكان الانعقاد كما يرد من المصدر."),
                                 QStringLiteral("عرض التوزيعات"), catalog_icons::accountTree, true, open, metrics));
  grid_->addWidget(new DailyTile(QStringLiteral("judicialAgendas"), QStringLiteral("الأجندات القضائية\nوقرارات المحاكم"),
                                 QStringLiteral("استعرض روابط الأجندات وقرارات المحاكم والبيانات المتاحة فقط."),
                                 QStringLiteral("عرض الأجندات"), catalog_icons::gavel, false, open, metrics));
}

int DailyServiceTiles::columns() const { return grid_->columns(); }

}  // namespace desktop_workspace
