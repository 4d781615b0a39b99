/*
 * Lays out and paints a record card whose content the caller supplies complete. The constructor
 * builds the widget tree once: a header with badge, titles and status, a grid of fact chips, note
 * boxes, buttons and footer. Grounds, borders and the accent wash are drawn in paintEvent methods
 * that read the theme each time, while label colours kept in style sheets are set in restyle, when
 * a widget is shown or its style or palette changes. Values, note texts and the subtitle get their
 * numbers isolated for right-to-left pages.
 */
#include "desktop_workspace/src/case_record_cards/case_record_card.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

// HexArgb gives #AARRGGBB, a form style sheets accept, so the colour's opacity is kept; a plain
// name() would drop it.
QString recordCardCss(const QColor& c) { return c.name(QColor::HexArgb); }

QString emptyDash() { return QStringLiteral("—"); }

// Shows the text with its numbers isolated; the text itself stays in the "value" property.
QLabel* cardLabel(const QString& text) {
  // Isolation adds invisible characters to what the label shows, so code that needs the exact text
  // must read the property and not text().
  auto* label = plainTextLabel(isolateNumbers(text));
  label->setProperty("value", text);
  return label;
}

// Colours picked when the widget stands in its themed frame, and again when the theme changes.
class ThemedWidget : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Run on show and not from a constructor, where an override could not be reached and the widget
  // does not yet stand in the frame that gives it its theme.
  virtual void restyle() {}
  void showEvent(QShowEvent* event) override {
    restyle();
    QWidget::showEvent(event);
  }
  void changeEvent(QEvent* event) override {
    // An override may set style sheets on child labels but not on the widget itself: that would
    // send it another StyleChange and lead back here.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
    QWidget::changeEvent(event);
  }
};

// The round badge with the record's number; a number too long for the circle stretches it into a
// pill as wide as the number.
class NumberBadge : public QWidget {
 public:
  NumberBadge(int number, const QColor& accent, const Metrics& metrics) : number_(number), accent_(accent), metrics_(metrics) {
    setObjectName(QStringLiteral("record-number-") + QString::number(number));
    const int side = metrics_.px(34);
    const int text = QFontMetrics(numberFont()).horizontalAdvance(QString::number(number_));
    // The padding counts on both sides and the square is the minimum. If px leaves sizes as they
    // are, a number 10 wide needs 26 and gets the circle of 34, while one 30 wide gets a pill of
    // 46.
    setFixedSize(qMax(side, text + 2 * metrics_.px(8)), side);
  }

 protected:
  // Shared by the constructor and paintEvent, so that the width measured is the width drawn.
  QFont numberFont() const { return textFont(metrics_.fontPixels(14), QFont::Bold); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent_);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius gives a circle while the badge is square and round ends once it is
    // wider.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(numberFont());
    painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  QColor accent_;
  Metrics metrics_;
};

// One fact: a small accent tile with the icon, the label over the value.
class FactChip : public ThemedWidget {
 public:
  FactChip(const CardFact& fact, const QColor& accent, const Metrics& metrics)
      : accent_(accent), icon_(fact.icon), metrics_(metrics) {
    setObjectName(QStringLiteral("record-fact"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(metrics_.px(10), metrics_.px(8), metrics_.px(10), metrics_.px(8));
    row->setSpacing(metrics_.px(10));
    // Holds the place of the icon tile, which is painted and is not a widget. Its width and the
    // left margin repeat the px(30) and px(10) of paintEvent, so they must change together.
    row->addSpacing(metrics_.px(30));
    auto* column = new QVBoxLayout;
    column->setSpacing(metrics_.px(2));
    label_ = plainTextLabel(fact.label);
    label_->setProperty("textStyle", QStringLiteral("smallBody"));
    label_->setObjectName(QStringLiteral("record-fact-label"));
    value_ = cardLabel(fact.value.value_or(emptyDash()));
    value_->setObjectName(QStringLiteral("record-fact-value"));
    value_->setWordWrap(true);
    value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label_);
    column->addWidget(value_);
    row->addLayout(column, 1);
  }

 protected:
  void restyle() override {
    // The colour is written into the sheet as a fixed value, so it has to be set again after each
    // theme change.
    value_->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; color: %1; }")
                              .arg(recordCardCss(rgba(tokensFor(this).onSurface))));
  }
  void paintEvent(QPaintEvent*) override {
    const DesignTokens& theme = tokensFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = metrics_.px(10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme.onSurface, theme.isDark() ? 0.06 : 0.035));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const int side = metrics_.px(30);
    // Centred vertically: in a chip 50 high, a tile of 30 starts at y = 10.
    QRect tile(metrics_.px(10), (height() - side) / 2, side, side);
    // Qt mirrors layouts but not painting, so the tile is moved by hand to the side where the
    // layout left its place free.
    if (layoutDirection() == Qt::RightToLeft) tile.moveRight(width() - metrics_.px(10));
    painter.setBrush(withOpacity(accent_, 0.14));
    painter.drawRoundedRect(QRectF(tile), metrics_.px(8), metrics_.px(8));
    // A fifth of the tile stays free on each side, so a tile of 30 holds an icon of 18.
    paintIcon(painter, QRectF(tile).adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2), icon_, accent_);
  }

 private:
  QColor accent_;
  MaterialIcon icon_;
  Metrics metrics_;
  QLabel* label_;
  QLabel* value_;
};

// A note: its label over its text, on the tone of its kind.
class NoteBox : public ThemedWidget {
 public:
  NoteBox(const CardNote& note, const Metrics& metrics) : kind_(note.kind), metrics_(metrics) {
    setObjectName(QStringLiteral("record-note"));
    setProperty("noteKind", cardNoteKindText(note.kind));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(metrics_.px(12), metrics_.px(9), metrics_.px(12), metrics_.px(9));
    column->setSpacing(metrics_.px(3));
    label_ = plainTextLabel(note.label);
    label_->setObjectName(QStringLiteral("record-note-label"));
    text_ = cardLabel(note.text.value_or(emptyDash()));
    text_->setObjectName(QStringLiteral("record-note-text"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label_);
    column->addWidget(text_);
  }

 protected:
  // No tone means a plain note: restyle and paintEvent then fall back to the theme's neutral
  // colours, and no border is drawn.
  std::optional<QColor> tone() const {
    const DesignTokens& theme = tokensFor(this);
    if (kind_ == CardNoteKind::required) return dataColor(theme, DataKind::required);
    if (kind_ == CardNoteKind::decision) return dataColor(theme, DataKind::decision);
    return std::nullopt;
  }
  void restyle() override {
    const DesignTokens& theme = tokensFor(this);
    const auto t = tone();
    const QColor labelColor = t ? *t : rgba(theme.smallText);
    const QColor textColor = t ? *t : rgba(theme.onSurface);
    label_->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; color: %2; }")
                              .arg(metrics_.fontPixels(12))
                              .arg(recordCardCss(labelColor)));
    text_->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; color: %1; }").arg(recordCardCss(textColor)));
  }
  void paintEvent(QPaintEvent*) override {
    const DesignTokens& theme = tokensFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = metrics_.px(10);
    // Half a pixel in, so that the one-pixel outline is not cut by the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (const auto t = tone()) {
      painter.setBrush(withOpacity(*t, 0.12));
      painter.setPen(QPen(withOpacity(*t, 0.35), 1));
    } else {
      painter.setBrush(withOpacity(theme.onSurface, 0.05));
      painter.setPen(Qt::NoPen);
    }
    painter.drawRoundedRect(box, radius, radius);
  }

 private:
  CardNoteKind kind_;
  Metrics metrics_;
  QLabel* label_;
  QLabel* text_;
};

// The status pill and the titles of the header, whose colours follow the theme.
class CardHeader : public ThemedWidget {
 public:
  CardHeader(const CaseRecordCardContent& content, const Metrics& metrics) : metrics_(metrics) {
    setObjectName(QStringLiteral("record-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(metrics_.px(14), metrics_.px(12), metrics_.px(14), metrics_.px(12));
    row->setSpacing(metrics_.px(12));
    // Top alignment, here and for the status, keeps both beside the first line when the title or
    // subtitle takes several lines.
    row->addWidget(new NumberBadge(content.number, content.accent, metrics_), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(metrics_.px(3));
    title_ = new ClampedLabel(content.title, 2);
    title_->setObjectName(QStringLiteral("record-title"));
    subtitle_ = cardLabel(content.subtitle);
    subtitle_->setObjectName(QStringLiteral("record-subtitle"));
    subtitle_->setProperty("textStyle", QStringLiteral("smallBody"));
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    auto* status = new Tag(content.status, content.statusColor, std::nullopt, metrics_);
    status->setObjectName(QStringLiteral("record-status"));
    row->addWidget(status, 0, Qt::AlignTop);
  }

  ClampedLabel* title() const { return title_; }

 protected:
  void restyle() override {
    title_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(metrics_.fontPixels(15)));
    title_->setColor(rgba(tokensFor(this).onSurface));
  }
 private:
  Metrics metrics_;
  ClampedLabel* title_;
  QLabel* subtitle_;
};

}  // namespace

QString cardNoteKindText(CardNoteKind kind) {
  switch (kind) {
    case CardNoteKind::decision:
      return QStringLiteral("CardNoteKind.decision");
    case CardNoteKind::required:
      return QStringLiteral("CardNoteKind.required");
    // Plain leaves the switch for the last return, which also answers a value outside the enum, so
    // that the function returns on every path.
    case CardNoteKind::plain:
      break;
  }
  return QStringLiteral("CardNoteKind.plain");
}

CaseRecordCard::CaseRecordCard(CaseRecordCardContent content, QList<QWidget*> actions, QWidget* footer,
                               const Metrics& metrics, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), footer_(footer), metrics_(metrics) {
  // The card paints its own ground in paintEvent, so a style sheet background is turned off for
  // it.
  setAttribute(Qt::WA_StyledBackground, false);
  auto* column = new QVBoxLayout(this);
  const int inset = metrics_.px(2);
  // The small inset keeps the header's content off the painted outline at the top and the sides.
  column->setContentsMargins(inset, inset, inset, metrics_.px(14));
  column->setSpacing(metrics_.px(10));
  header_ = new CardHeader(content_, metrics_);
  column->addWidget(header_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(metrics_.px(14), 0, metrics_.px(14), 0);
  body->setSpacing(metrics_.px(8));
  auto* factsBox = new QWidget;
  factsBox->setObjectName(QStringLiteral("record-facts"));
  // The grid calls the lambda during later layouts, so it captures this copy and not the
  // constructor's reference parameter, which may be gone by then.
  const Metrics m = metrics_;
  // The limit is a design width, not raw pixels: 360 gives two columns and 359 gives one.
  facts_ = new ColumnGridLayout([m](int width) { return m.designWidth(width) >= 360 ? 2 : 1; }, metrics_.px(8),
                                metrics_.px(8), factsBox);
  for (const CardFact& fact : content_.facts) facts_->addWidget(new FactChip(fact, content_.accent, metrics_));
  body->addWidget(factsBox);
  for (const CardNote& note : content_.notes) body->addWidget(new NoteBox(note, metrics_));
  // Without actions no holder is made, as an empty one would still add a gap between the notes and
  // the footer.
  if (!actions.isEmpty()) {
    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("record-actions"));
    auto* flow = new FlowLayout(metrics_.px(8), metrics_.px(8), buttons);
    for (QWidget* action : actions) flow->addWidget(action);
    body->addWidget(buttons);
  }
  if (footer_) body->addWidget(footer_);
  column->addLayout(body);
  // A card stretched to its row's height keeps its content at the top.
  column->addStretch(1);
}

// Computed from the width the grid has now, so before the first layout the answer does not yet
// describe the card as it will be shown.
int CaseRecordCard::factColumns() const { return facts_->columnsAt(facts_->geometry().width()); }

void CaseRecordCard::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = metrics_.px(14);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withOpacity(tokens::navy, 0.05));
  // A faint copy set 1.5 lower makes the shadow. It has to be painted first, because the card's
  // ground then covers all but its lower edge.
  painter.drawRoundedRect(box.translated(0, 1.5), radius, radius);
  painter.setBrush(rgba(theme.surface));
  painter.setPen(QPen(withOpacity(content_.accent, 0.55), 1));
  painter.drawRoundedRect(box, radius, radius);

  // The header's wash fades from the start side to the end side.
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  // The band below is a plain rectangle; without the clip it would stick out of the card's rounded
  // top corners.
  painter.setClipPath(clip);
  // QRect's bottom() is the last row inside, hence the + 1: a header at y = 2 with a height of 60
  // has bottom() 61, and the band is 62 high.
  const QRectF band(box.left(), box.top(), box.width(), header_->geometry().bottom() + 1);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QLinearGradient wash(rtl ? band.topRight() : band.topLeft(), rtl ? band.topLeft() : band.topRight());
  wash.setColorAt(0, withOpacity(content_.accent, theme.isDark() ? 0.24 : 0.16));
  wash.setColorAt(1, withOpacity(content_.accent, 0.03));
  painter.setPen(Qt::NoPen);
  painter.setBrush(wash);
  painter.drawRect(band);
}

}  // namespace desktop_workspace
