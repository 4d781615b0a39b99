#pragma once
// What of a shown widget nobody can see or read as meant: parts beyond their scroll area's
// viewport (or the window) with no scroll bar to bring them in, scroll areas that stop short of
// the room they were given, text areas of a right-to-left window written from the left, text cut
// by the box it is drawn in, widgets laid over their neighbours, frames and progress bars left in
// the platform's look, and work still in progress. Plain widget inspection, for any test that
// shows widgets.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "desktop_workspace/src/design/base_style.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/spinner.h"

namespace corvel::testing {

// What shows work in progress in the widget: turning spinners, running progress lines and progress
// bars without an end, shown.
inline QList<const QWidget*> busyIndicators(const QWidget* root) {
  QList<const QWidget*> busy;
  for (const auto* spinner : root->findChildren<desktop_workspace::Spinner*>())
    if (spinner->isVisible() && spinner->turning()) busy << spinner;
  for (const auto* line : root->findChildren<desktop_workspace::ProgressLine*>())
    if (line->isVisible() && line->running()) busy << line;
  for (const auto* bar : root->findChildren<QProgressBar*>())
    if (bar->isVisible() && bar->minimum() == 0 && bar->maximum() == 0) busy << bar;
  return busy;
}

inline bool showsWorkInProgress(const QWidget* root) { return !busyIndicators(root).isEmpty(); }

namespace walk_detail {

inline QString nameOf(const QWidget* widget) {
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) name += QLatin1Char('#') + widget->objectName();
  return name;
}

// The scroll area whose viewport holds the widget, or nullptr when none does below the root.
inline const QAbstractScrollArea* scrollAreaOf(const QWidget* widget, const QWidget* root) {
  for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
    const QWidget* above = up->parentWidget();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(above); area && area->viewport() == up) return area;
  }
  return nullptr;
}

}  // namespace walk_detail

// What of the shown widget lies out of sight: any visible widget that reaches beyond the viewport
// of the scroll area holding it (or beyond the root) sideways, where this application never lets a
// page scroll, or above or below it further than the area's vertical scroll bar can go. One line
// per widget, naming it and its box; a widget inside one already named is not named again. Widgets
// within a few pixels of the edge count as inside (frames and focus rings may touch it).
inline QStringList layoutFaults(const QWidget* root, int tolerance = 2) {
  QStringList faults;
  QSet<const QWidget*> faulty;
  for (const QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->isWindow() || widget->width() <= 0 || widget->height() <= 0) continue;
    bool inFaulty = false;
    for (const QWidget* up = widget->parentWidget(); up && up != root && !inFaulty; up = up->parentWidget())
      inFaulty = faulty.contains(up);
    if (inFaulty) continue;
    const QAbstractScrollArea* area = walk_detail::scrollAreaOf(widget, root);
    const QWidget* box = area ? area->viewport() : root;
    const QRect shown(widget->mapTo(box, QPoint(0, 0)), widget->size());
    QStringList sides;
    // A horizontal scroll bar that can move brings sideways content in (chip rows scroll so), and
    // so do the arrows of an area that shows its content a page at a time ("pagedAcross").
    const QScrollBar* across = area ? area->horizontalScrollBar() : nullptr;
    const bool scrollsAcross =
        across && across->maximum() > 0 &&
        (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || area->property("pagedAcross").toBool());
    if (!scrollsAcross) {
      if (shown.left() < -tolerance) sides << QStringLiteral("left by %1").arg(-shown.left());
      if (shown.right() + 1 > box->width() + tolerance)
        sides << QStringLiteral("right by %1").arg(shown.right() + 1 - box->width());
    }
    const QScrollBar* down = area ? area->verticalScrollBar() : nullptr;
    const bool scrollsDown = down && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int above = scrollsDown ? down->value() : 0;
    const int below = scrollsDown ? down->maximum() - down->value() : 0;
    if (shown.top() + above < -tolerance) sides << QStringLiteral("top by %1").arg(-(shown.top() + above));
    if (shown.bottom() + 1 - below > box->height() + tolerance)
      sides << QStringLiteral("bottom by %1").arg(shown.bottom() + 1 - below - box->height());
    if (sides.isEmpty()) continue;
    faulty.insert(widget);
    faults << QStringLiteral("%1 at %2,%3 %4×%5 in %6 %7×%8: %9")
                  .arg(walk_detail::nameOf(widget))
                  .arg(shown.x())
                  .arg(shown.y())
                  .arg(shown.width())
                  .arg(shown.height())
                  .arg(walk_detail::nameOf(box))
                  .arg(box->width())
                  .arg(box->height())
                  .arg(sides.join(QStringLiteral(", ")));
  }
  return faults;
}

// The application's style with an eye on the frames and progress bars it is asked to draw. The
// style sheet draws every frame and bar it has a rule for itself, in the kit's look, and hands the
// rest to the style beneath it, the application's: what reaches this style is a frame in the
// platform's look (a square line of one pixel) or the platform's progress bar (a groove in a black
// square frame), whatever the widget's class. It notes the widgets only while watching.
class StockFrameWatch : public QProxyStyle {
 public:
  StockFrameWatch() : QProxyStyle(desktop_workspace::makeBaseStyle()) {}

  // Makes it the application's style; stockFrames needs it there.
  static void install() { QApplication::setStyle(new StockFrameWatch); }
  static StockFrameWatch* installed() { return dynamic_cast<StockFrameWatch*>(QApplication::style()); }

  // Whether painting the widget alone asks this style for a frame or a progress bar.
  bool framesInStock(QWidget* widget) {
    drawn_.clear();
    watching_ = true;
    QImage canvas(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    watching_ = false;
    return drawn_.contains(widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    switch (element) {
      case PE_Frame:
      case PE_FrameGroupBox:
      case PE_FrameTabWidget:
      case PE_FrameLineEdit:
      case PE_PanelLineEdit:
      case PE_FrameDockWidget:
      case PE_FrameStatusBarItem: note(widget); break;
      default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    switch (element) {
      case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            frame && frame->frameShape != QFrame::NoFrame)
          note(widget);
        break;
      case CE_ProgressBar:
      case CE_ProgressBarGroove:
      case CE_ProgressBarContents: note(widget); break;
      default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_GroupBox) note(widget);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

 private:
  void note(const QWidget* widget) const {
    if (watching_ && widget) drawn_.insert(widget);
  }

  bool watching_ = false;
  mutable QSet<const QWidget*> drawn_;
};

namespace walk_detail {

// What the widget would be as a fault of the platform's look ("is framed in the platform's look"),
// or nothing when it is not one of the kind looked for.
using StockKind = std::function<QString(const QWidget*)>;

inline QString asStockBar(const QWidget* widget) {
  return qobject_cast<const QProgressBar*>(widget) ? QStringLiteral("is a progress bar in the platform's look")
                                                   : QString();
}

// The shown widgets of the root of a kind that the watch sees drawn in the platform's look, each
// painted alone. One line per widget, with its path of object names.
inline QStringList drawnInStock(const QWidget* root, const StockKind& kindOf) {
  StockFrameWatch* watch = StockFrameWatch::installed();
  if (!watch) return {QStringLiteral("no StockFrameWatch is the application's style: stock looks go unseen")};
  QStringList faults;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->isWindow() || widget->width() <= 0 || widget->height() <= 0) continue;
    const QString kind = kindOf(widget);
    if (kind.isEmpty() || !watch->framesInStock(widget)) continue;
    QStringList path;
    for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget())
      if (!up->objectName().isEmpty()) path.prepend(up->objectName());
    faults << QStringLiteral("%1 in %2 %3").arg(nameOf(widget), path.join(QLatin1Char('/')), kind);
  }
  return faults;
}

}  // namespace walk_detail

// Progress bars of the root drawn in the platform's look rather than the kit's: a shown QProgressBar
// that no rule of the style sheet draws. One line per bar. Needs StockFrameWatch installed.
inline QStringList stockProgressBars(const QWidget* root) {
  return walk_detail::drawnInStock(root, walk_detail::asStockBar);
}

// Frames, group boxes and progress bars of the root drawn in the platform's look rather than the
// kit's: a shown frame with a shape (a box, a panel, a line) that no rule of the style sheet draws,
// a group box, a tab frame, a line edit outside the sheet's reach, a progress bar. Each is painted
// alone, so that one below the fold of its scroll area counts too. One line per widget, with its
// path of object names. Needs StockFrameWatch installed; without it the check says it cannot look.
inline QStringList stockFrames(const QWidget* root) {
  return walk_detail::drawnInStock(root, [](const QWidget* widget) {
    const auto* frame = qobject_cast<const QFrame*>(widget);
    if ((frame && frame->frameShape() != QFrame::NoFrame) || qobject_cast<const QGroupBox*>(widget) ||
        qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QLineEdit*>(widget))
      return QStringLiteral("is framed in the platform's look");
    return walk_detail::asStockBar(widget);
  });
}

namespace walk_detail {

// The free space below the widget in its parent: down to the next shown sibling below it, or to
// the end of the parent's layout (its margin is the parent's padding, not room left free).
inline int freeBelow(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  const QRect own = widget->geometry();
  int end = parent->contentsRect().bottom() + 1;
  if (parent->layout()) end -= parent->layout()->contentsMargins().bottom();
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (!sibling || sibling == widget || sibling->isWindow() || !sibling->isVisible()) continue;
    const QRect other = sibling->geometry();
    if (other.top() > own.bottom() && other.left() <= own.right() && other.right() >= own.left())
      end = qMin(end, other.top());
  }
  return qMax(0, end - own.bottom() - 1);
}

}  // namespace walk_detail

// Scroll areas that make their content scroll inside a box shorter than the room they were given:
// a visible area whose vertical bar can move while the area around it does not scroll, and that
// with the widgets holding it leaves more than `slack` pixels free below it (the paddings of the
// page and of the cards holding it aside). One line per area.
inline QStringList crampedScrollAreas(const QWidget* root, int slack = 64) {
  QStringList faults;
  for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisible() || area->verticalScrollBar()->maximum() <= 0) continue;
    const QAbstractScrollArea* outer = walk_detail::scrollAreaOf(area, root);
    if (outer && outer->verticalScrollBar()->maximum() > 0) continue;
    const QWidget* box = outer ? outer->viewport() : root;
    int free = 0;
    for (const QWidget* up = area; up != box && up->parentWidget(); up = up->parentWidget())
      free += walk_detail::freeBelow(up);
    if (free <= slack) continue;
    faults << QStringLiteral("%1 scrolls in %2 px with %3 px free below it in %4")
                  .arg(walk_detail::nameOf(area))
                  .arg(area->height())
                  .arg(free)
                  .arg(walk_detail::nameOf(box));
  }
  return faults;
}

// Text areas of a right-to-left window whose lines do not start at the right. One line per area.
inline QStringList textAreasWritingFromTheLeft(const QWidget* root) {
  QStringList faults;
  const auto check = [&faults](const QWidget* area, const QTextDocument* document) {
    if (!area->isVisible() || !area->isRightToLeft()) return;
    const Qt::Alignment alignment = document->defaultTextOption().alignment();
    if ((alignment & Qt::AlignRight) && (alignment & Qt::AlignAbsolute)) return;
    faults << walk_detail::nameOf(area) + QStringLiteral(" writes from the left");
  };
  for (const QPlainTextEdit* area : root->findChildren<QPlainTextEdit*>()) check(area, area->document());
  for (const QTextEdit* area : root->findChildren<QTextEdit*>()) check(area, area->document());
  return faults;
}

namespace walk_detail {

// A run of text a widget drew: the run, the boxes its line and its ink take, and the part of the
// widget that the painter's clip let it be seen in, in the widget's pixels.
struct DrawnRun {
  QString text;
  QRectF line;  // the run's advance, the font's line high
  QRectF ink;
  QRectF visible;
};

// A paint engine that draws nothing and notes each run of text it is handed. It takes every
// feature, so the painter hands text over as text rather than as outlines.
class RunRecorder final : public QPaintEngine {
 public:
  RunRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QTransform toDevice = painter()->deviceTransform();
    QRectF visible(QPointF(0, 0), QSizeF(size));
    if (painter()->hasClipping()) visible &= toDevice.mapRect(painter()->clipBoundingRect());
    const QRectF line(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at);
    runs.push_back({item.text(), toDevice.mapRect(line), toDevice.mapRect(ink), visible});
  }

  QSize size;
  QList<DrawnRun> runs;
};

// A device of a widget's size and resolution that keeps the runs of text painted on it.
class RunDevice final : public QPaintDevice {
 public:
  explicit RunDevice(const QWidget* widget) : widget_(widget) { engine_.size = widget->size(); }
  QPaintEngine* paintEngine() const override { return &engine_; }
  const QList<DrawnRun>& runs() const { return engine_.runs; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return widget_->width();
      case PdmHeight: return widget_->height();
      case PdmWidthMM: return widget_->widthMM();
      case PdmHeightMM: return widget_->heightMM();
      case PdmNumColors: return 0;
      case PdmDepth: return 32;
      case PdmDpiX: return widget_->logicalDpiX();
      case PdmDpiY: return widget_->logicalDpiY();
      case PdmPhysicalDpiX: return widget_->physicalDpiX();
      case PdmPhysicalDpiY: return widget_->physicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  const QWidget* widget_;
  mutable RunRecorder engine_;
};

// The runs of text the widget paints itself, its children left out. The painter's text direction
// is the application's, as on screen (a painter left to guess it aligns differently).
inline QList<DrawnRun> runsDrawnBy(QWidget* widget) {
  RunDevice device(widget);
  {
    QPainter painter(&device);
    painter.setLayoutDirection(QGuiApplication::layoutDirection());
    widget->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
  }
  return device.runs();
}

// The text as read: without the invisible marks that steer its direction or allow a break, and
// without markup; blanks trimmed.
inline QString readText(const QString& text) {
  QString read = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
  read.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
  return read.simplified();
}

// Widgets meant to show a short value whole (a count, a kind, a state): the kit's tags and every
// chip and badge.
inline bool showsShortValue(const QWidget* widget) {
  static const QRegularExpression kinds(QStringLiteral("(Tag|Chip|Badge)$"));
  return kinds.match(QString::fromLatin1(widget->metaObject()->className())).hasMatch();
}

// Widgets whose text may run past their box by design: what is typed scrolls in its field, and a
// list's rows scroll through its viewport (each row's delegate fits its own texts).
inline bool scrollsItsText(const QWidget* widget) {
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  const QWidget* parent = widget->parentWidget();
  return parent && (qobject_cast<const QTextEdit*>(parent) || qobject_cast<const QPlainTextEdit*>(parent) ||
                    qobject_cast<const QAbstractItemView*>(parent));
}

// Whether the text as read shows an ellipsis: Qt writes three dots where the font lacks the sign.
inline bool elided(const QString& read) {
  return read.contains(QChar(0x2026)) || read.contains(QLatin1String("..."));
}

// The letters and digits of the text, sorted: the order runs are drawn in is the order of the
// screen, not of the text.
inline QString lettersOf(const QString& read) {
  QString letters = read;
  letters.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
  std::sort(letters.begin(), letters.end());
  return letters;
}

}  // namespace walk_detail

// Texts a reader cannot read whole: any label, tag, button or other shown widget of the root that
// draws a run of text past the box it may be seen in (by more than `across` pixels sideways, by
// more than `down` pixels of ink up or down), or a label or button that leaves part of its text
// undrawn (a wrapped text taller than its box), unless the widget's tooltip holds that text; a
// text elided with an ellipsis fits by its nature. A tag, chip or badge capped by its own maximum
// width below what its text needs counts even when it elides: such a widget sizes to its text,
// and only a row without room for it may cut it. One line per fault.
inline QStringList cutTexts(const QWidget* root, qreal across = 2.5, qreal down = 1) {
  QStringList faults;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->isWindow() || widget->width() <= 0 || widget->height() <= 0) continue;
    if (walk_detail::scrollsItsText(widget)) continue;
    const QList<walk_detail::DrawnRun> runs = walk_detail::runsDrawnBy(widget);
    if (runs.isEmpty()) continue;
    const QString name = walk_detail::nameOf(widget);
    const QString tip = walk_detail::readText(widget->toolTip());
    const auto inTip = [&tip](const QString& read) { return !tip.isEmpty() && tip.contains(read); };
    const bool capped = walk_detail::showsShortValue(widget) && widget->maximumWidth() < QWIDGETSIZE_MAX;
    QString drawn;
    bool shortened = false;
    for (const walk_detail::DrawnRun& run : runs) {
      const QString text = walk_detail::readText(run.text);
      shortened = shortened || walk_detail::elided(text);
      // Icons and emoji drawn as glyphs are pictures: a watermark may be meant to bleed.
      if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); })) continue;
      drawn += text;
      // Sideways a run is cut when both its advance and its ink reach out: blanks at its end
      // have no ink, an Arabic letter's ink may reach a pixel past its advance, and Qt sets a
      // wrapped right-to-left line up to a blank's width too far left. Up and down only the ink
      // counts: a button's padding may leave less than the font's line height and still show
      // every letter whole, while a descender's tail cut by two pixels is already plain to see.
      const auto out = [&](qreal line, qreal ink) { return qMin(line, ink) > across ? qCeil(qMin(line, ink)) : 0; };
      QStringList sides;
      if (const int by = out(run.visible.left() - run.line.left(), run.visible.left() - run.ink.left()))
        sides << QStringLiteral("left by %1").arg(by);
      if (const int by = out(run.line.right() - run.visible.right(), run.ink.right() - run.visible.right()))
        sides << QStringLiteral("right by %1").arg(by);
      if (run.ink.top() < run.visible.top() - down)
        sides << QStringLiteral("top by %1").arg(qCeil(run.visible.top() - run.ink.top()));
      if (run.ink.bottom() > run.visible.bottom() + down)
        sides << QStringLiteral("bottom by %1").arg(qCeil(run.ink.bottom() - run.visible.bottom()));
      if (sides.isEmpty()) continue;
      shortened = true;
      if (capped || inTip(text)) continue;
      faults << QStringLiteral("%1 %2×%3 cuts \"%4\" (%5 px wide): %6")
                    .arg(name)
                    .arg(widget->width())
                    .arg(widget->height())
                    .arg(text)
                    .arg(qCeil(run.line.width()))
                    .arg(sides.join(QStringLiteral(", ")));
    }
    if (capped && shortened) {
      faults << QStringLiteral("%1 capped at %2 px shows \"%3\" of its text")
                    .arg(name)
                    .arg(widget->maximumWidth())
                    .arg(drawn);
      continue;
    }
    // Labels and buttons say what they show: the letters of their text must all be drawn.
    const QVariant own = widget->property("text");
    if (shortened || own.typeId() != QMetaType::QString) continue;
    QString text = walk_detail::readText(own.toString());
    if (qobject_cast<const QAbstractButton*>(widget)) text.remove(QLatin1Char('&'));
    if (text.isEmpty() || inTip(text)) continue;
    const QString expected = walk_detail::lettersOf(text);
    const QString shown = walk_detail::lettersOf(drawn);
    if (shown.size() < expected.size())
      faults << QStringLiteral("%1 %2×%3 draws %4 of the %5 letters of \"%6\"")
                    .arg(name)
                    .arg(widget->width())
                    .arg(widget->height())
                    .arg(shown.size())
                    .arg(expected.size())
                    .arg(text);
  }
  return faults;
}

// Widgets a box layout stacks one after the other that overlap by more than `tolerance` pixels:
// a layout squeezed below what its widgets must have (a fixed-size tile laid over the first line
// of the text under it). Layouts given a negative spacing overlap by design. One line per pair.
inline QStringList overlappingNeighbours(const QWidget* root, int tolerance = 1) {
  QStringList faults;
  for (const QWidget* owner : root->findChildren<QWidget*>()) {
    if (!owner->isVisible()) continue;
    QList<const QBoxLayout*> layouts;
    if (const auto* top = qobject_cast<const QBoxLayout*>(owner->layout())) layouts << top;
    for (qsizetype i = 0; i < layouts.size(); ++i)
      for (int k = 0; k < layouts[i]->count(); ++k)
        if (const auto* inner = qobject_cast<const QBoxLayout*>(layouts[i]->itemAt(k)->layout())) layouts << inner;
    for (const QBoxLayout* layout : layouts) {
      if (layout->spacing() < 0 && layout->spacing() != -1) continue;
      const bool down =
          layout->direction() == QBoxLayout::TopToBottom || layout->direction() == QBoxLayout::BottomToTop;
      const QWidget* previous = nullptr;
      for (int k = 0; k < layout->count(); ++k) {
        const QWidget* widget = layout->itemAt(k)->widget();
        if (!widget || !widget->isVisible()) continue;
        if (previous) {
          const QRect a = previous->geometry();
          const QRect b = widget->geometry();
          const int overlap = down ? qMin(a.bottom(), b.bottom()) - qMax(a.top(), b.top()) + 1
                                   : qMin(a.right(), b.right()) - qMax(a.left(), b.left()) + 1;
          const bool beside = down ? a.left() <= b.right() && b.left() <= a.right()
                                   : a.top() <= b.bottom() && b.top() <= a.bottom();
          if (beside && overlap > tolerance)
            faults << QStringLiteral("%1 and %2 overlap by %3 px")
                          .arg(walk_detail::nameOf(previous), walk_detail::nameOf(widget))
                          .arg(overlap);
        }
        previous = widget;
      }
    }
  }
  return faults;
}

}  // namespace corvel::testing
