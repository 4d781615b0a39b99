/*
 * Lays out a legal text as right-to-left rich text in views that grow with their content. The page
 * writes each paragraph as one text block through appendBlock, with its look taken from charFormat
 * and blockFormat. Each view then answers the layout's height-for-width question by measuring its
 * own document, and its resize handler fixes the widget to that height.
 */
#include "corvel/features/settings/presentation/legal_text_page.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const dw::Metrics kMetrics{};
constexpr qreal kBodyPixels = 14.5;
constexpr int kLineHeightPercent = 180;

// Sizes are design pixels; a text document takes points (96 pixels to 72 points).
QTextCharFormat charFormat(qreal pixels, int weight, const QColor& colour) {
  QTextCharFormat format;
  format.setFontFamilies(dw::textFamilies());
  format.setFontWeight(weight);
  // Body text of 14.5 pixels, for example, becomes 14.5 * 0.75 = 10.875 points.
  format.setFontPointSize(pixels * 0.75);
  format.setForeground(colour);
  return format;
}

QTextBlockFormat blockFormat(int lineHeightPercent, qreal topMargin) {
  QTextBlockFormat format;
  format.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
  format.setTopMargin(topMargin);
  format.setLayoutDirection(Qt::RightToLeft);
  // In a right-to-left paragraph Qt mirrors plain AlignRight to the left edge; AlignAbsolute keeps
  // it on the right.
  format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  return format;
}

// Text goes in as plain text, paragraph by paragraph: nothing in it is read as markup.
void appendBlock(QTextCursor& cursor, bool first, const QString& text, const QTextBlockFormat& block,
                 const QTextCharFormat& chars) {
  // A new document already holds one empty block, so the first paragraph formats that one. Calling
  // insertBlock here would leave a blank line at the top.
  if (first) {
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(chars);
  } else {
    cursor.insertBlock(block, chars);
  }
  cursor.insertText(text, chars);
}

}  // namespace

DocumentHeightView::DocumentHeightView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLayoutDirection(Qt::RightToLeft);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Lays the document out at the asked width, reads the height, then restores the old text width so
// that a mere question does not change the view. The floor of 1 matters because a negative text
// width would turn wrapping off.
int DocumentHeightView::heightForWidth(int width) const {
  QTextDocument* doc = document();
  const qreal saved = doc->textWidth();
  doc->setTextWidth(qMax(1, width - 2 * frameWidth()));
  const int height = qCeil(doc->size().height()) + 2 * frameWidth();
  doc->setTextWidth(saved);
  return height;
}

QSize DocumentHeightView::sizeHint() const {
  const int width = this->width() > 0 ? this->width() : 600;
  return {width, heightForWidth(width)};
}

void DocumentHeightView::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  const int wanted = heightForWidth(event->size().width());
  // Fixing the height raises another resize event at the same width; the comparison ends that loop
  // once the height fits.
  if (wanted != height()) setFixedHeight(wanted);
  verticalScrollBar()->setValue(0);
}

LegalTextPage::LegalTextPage(LegalText text, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("legal-text-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kMetrics.px(16));
  const dw::DesignTokens& theme = dw::lightTokens();
  const QTextCharFormat headingChars = charFormat(kMetrics.mediumTitle(), QFont::Bold, dw::rgba(theme.onSurface));
  if (!text.intro.isEmpty()) {
    intro_ = new DocumentHeightView;
    intro_->setObjectName(QStringLiteral("legal-intro"));
    intro_->setTextInteractionFlags(Qt::NoTextInteraction);
    QTextCursor cursor(intro_->document());
    appendBlock(cursor, true, text.intro.first(), blockFormat(100, 0), headingChars);
    const QTextCharFormat paragraph = charFormat(kMetrics.body(), QFont::Normal, dw::rgba(theme.smallText));
    for (qsizetype i = 1; i < text.intro.size(); ++i) {
      appendBlock(cursor, false, text.intro[i], blockFormat(kLineHeightPercent, kMetrics.px(8)), paragraph);
    }
    column->addWidget(new dw::Surface(intro_));
  }
  sections_ = new DocumentHeightView;
  sections_->setObjectName(QStringLiteral("legal-sections"));
  sections_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  sections_->setContextMenuPolicy(Qt::DefaultContextMenu);
  QTextCursor cursor(sections_->document());
  const QTextCharFormat body = charFormat(kBodyPixels, QFont::Normal, dw::rgba(theme.bodyText));
  bool first = true;
  for (const LegalSection& section : text.sections) {
    // All sections share one document, so a selection can run across them. The first title gets no
    // top margin, later ones get 18 design pixels.
    appendBlock(cursor, first, section.title, blockFormat(100, first ? 0 : kMetrics.px(18)), headingChars);
    first = false;
    // Each line of the body is its own paragraph, so line breaks and "•" lines stay as written.
    for (const QString& line : section.body.split(QLatin1Char('\n'))) {
      // Empty lines are kept: "a\n\nb" gives three paragraphs, the middle one empty.
      appendBlock(cursor, false, line, blockFormat(kLineHeightPercent, kMetrics.px(4)), body);
    }
  }
  column->addWidget(new dw::Surface(sections_));
}

}  // namespace corvel
