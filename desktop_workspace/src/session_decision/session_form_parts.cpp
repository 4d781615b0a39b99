/*
 * Provides the small widgets that session forms are assembled from, and the fixed text forms for
 * days and times. The text box derives its height from its laid-out lines, and the picker line
 * only reports that it was activated, leaving its owner to open a dialog and write the value. The
 * choice card and the framed group paint their own rounded frames behind ordinary child labels
 * placed by layouts. A card's chosen state is set from outside through setChosen(); a click alone
 * does not change it.
 */
#include "desktop_workspace/src/session_decision/session_form_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextOption>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

// Each part is padded with zeros to a fixed width, so month 3 becomes "03" and the written days
// also sort by date as plain text.
QString writtenDay(const QDate& day) {
  return QStringLiteral("%1-%2-%3")
      .arg(day.year(), 4, 10, QLatin1Char('0'))
      .arg(day.month(), 2, 10, QLatin1Char('0'))
      .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString midnightIso(const QDate& day) { return writtenDay(day) + QStringLiteral("T00:00:00.000"); }

// Seconds are dropped: 09:05:40 is written "09:05".
QString writtenTime(const QTime& time) {
  return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

GrowingTextEdit::GrowingTextEdit(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines) {
  setLayoutDirection(Qt::RightToLeft);
  // An empty document would otherwise lay its hint out left to right.
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(Qt::RightToLeft);
  // The option read above is a copy, so the changed direction takes effect only once it is set
  // back on the document.
  document()->setDefaultTextOption(option);
  // Tab moves on to the next field of the form instead of inserting a tab character.
  setTabChangesFocus(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::fit);
  // `shown_` starts at 0, so this first call sets a height even though no text has changed yet.
  fit();
}

// Counts lines as wrapped on screen, not just paragraphs. With limits of 2 and 4, a paragraph
// wrapped over three lines gives 3, and six lines give 4 with the rest scrolled. A block with no
// laid-out line still counts as one.
void GrowingTextEdit::fit() {
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
  const int wanted = qBound(minLines_, lines, maxLines_);
  // Typing within the same line count ends here, so the height is not set again for each
  // keystroke.
  if (wanted == shown_) return;
  shown_ = wanted;
  const QMargins margins = contentsMargins();
  // The height is the lines plus the document's margin at top and bottom, the widget's own margins
  // and 8 spare pixels. With a spacing of 20, three lines, a document margin of 4 and no widget
  // margins: 60 + 8 + 0 + 8 = 76.
  setFixedHeight(fontMetrics().lineSpacing() * wanted + int(document()->documentMargin() * 2) + margins.top() +
                 margins.bottom() + 8);
}

PickerLine::PickerLine(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setCursor(Qt::PointingHandCursor);
}

void PickerLine::mousePressEvent(QMouseEvent* event) {
  // The base class handles the press first, so focus and cursor are settled before a slot opens a
  // dialog. The signal comes on the press, whichever button is used.
  QLineEdit::mousePressEvent(event);
  emit activated();
}

void PickerLine::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    emit activated();
    // The opening keys end here; other keys go on to the base class, so moving the cursor and
    // copying still work.
    return;
  }
  QLineEdit::keyPressEvent(event);
}

ChoiceCard::ChoiceCard(MaterialIcon icon, const QString& title, const QString& description, const QColor& color,
                       const Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), color_(color), metrics_(metrics) {
  setCursor(Qt::PointingHandCursor);
  // paintEvent() does not draw this text; the visible title is the heading label below.
  setText(title);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(metrics.px(12), metrics.px(10), metrics.px(12), metrics.px(10));
  row->setSpacing(metrics.px(10));
  auto* glyph = plainTextLabel();
  glyph->setPixmap(iconPixmap(icon, color, metrics.px(22)));
  // The labels cover the card, so they let mouse events through; otherwise a click on the icon or
  // text would not reach the button itself.
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(glyph, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(metrics.px(3));
  auto* heading = plainTextLabel(title);
  heading->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; font-size: %1px; }").arg(metrics.body()));
  heading->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(heading);
  // An empty description adds no label, so no blank line or spacing is left under the title.
  if (!description.isEmpty()) {
    auto* under = plainTextLabel(description);
    under->setObjectName(QStringLiteral("choice-description"));
    under->setWordWrap(true);
    under->setProperty("textStyle", QStringLiteral("smallBody"));
    under->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(under);
  }
  row->addLayout(texts, 1);
}

void ChoiceCard::setChosen(bool chosen) {
  if (chosen_ == chosen) return;
  chosen_ = chosen;
  update();
}

// The size methods ask the layout without a null check, which holds because the constructor
// installs one.
QSize ChoiceCard::sizeHint() const { return layout()->sizeHint(); }
QSize ChoiceCard::minimumSizeHint() const { return layout()->minimumSize(); }
bool ChoiceCard::hasHeightForWidth() const { return layout()->hasHeightForWidth(); }
// A description that wraps makes the card taller as it gets narrower.
int ChoiceCard::heightForWidth(int width) const {
  return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
}

void ChoiceCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal border = chosen_ ? 2.0 : 1.0;
  // A pen is drawn centred on its path, so the box is inset by half the border: 1 pixel for the
  // chosen border of 2. Without this the outer half would be clipped at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  const QColor frame = chosen_ ? color_ : QColor::fromRgba(tokensFor(this).divider);
  painter.setPen(QPen(frame, border));
  // The fill is 12% of the card's colour when chosen, 5% under the mouse and otherwise none, so
  // being chosen wins over hovering.
  painter.setBrush(chosen_ ? withOpacity(color_, 0.12) : (underMouse() ? withOpacity(color_, 0.05) : QColor(Qt::transparent)));
  painter.drawRoundedRect(box, metrics_.px(12), metrics_.px(12));
}

FramedGroup::FramedGroup(const QString& title, MaterialIcon icon, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(metrics.px(14), metrics.px(12), metrics.px(14), metrics.px(14));
  column->setSpacing(metrics.px(10));
  auto* head = new QHBoxLayout;
  head->setSpacing(metrics.px(8));
  auto* glyph = plainTextLabel();
  glyph->setPixmap(iconPixmap(icon, QColor::fromRgba(tokens::navy), metrics.px(20)));
  head->addWidget(glyph);
  title_ = plainTextLabel(title);
  title_->setObjectName(QStringLiteral("group-title"));
  title_->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; font-size: %1px; }").arg(metrics.body()));
  head->addWidget(title_, 1);
  column->addLayout(head);
  // Left empty here: the caller fills it through body(), and the outer column owns it.
  body_ = new QVBoxLayout;
  body_->setSpacing(metrics.px(10));
  column->addLayout(body_);
}

void FramedGroup::setTitle(const QString& title) { title_->setText(title); }
QString FramedGroup::title() const { return title_->text(); }

void FramedGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor::fromRgba(tokensFor(this).divider), 1));
  painter.setBrush(withOpacity(tokens::navy, 0.025));
  // Inset by half of the 1 pixel pen, so the whole line stays inside the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), metrics_.px(12), metrics_.px(12));
}

}  // namespace desktop_workspace
