#include "desktop_workspace/src/plain_text.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace desktop_workspace {
namespace {

constexpr QChar kZeroWidthSpace(0x200B);

bool hasLongRun(const QString& text) {
  if (text.size() <= kLongRun) return false;
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  qsizetype previous = 0;
  for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
    if (at - previous > kLongRun) return true;
    previous = at;
  }
  return false;
}

// The run's graphemes (so that combining marks and emoji sequences stay whole) with a break
// opportunity after each, up to maxRun characters.
void appendBroken(QString& out, QStringView run, qsizetype maxRun, bool& cut) {
  const QString copy = run.toString();
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, copy);
  qsizetype previous = 0;
  for (qsizetype at = graphemes.toNextBoundary(); at >= 0; at = graphemes.toNextBoundary()) {
    if (at > maxRun) {
      out += QChar(0x2026);
      cut = true;
      return;
    }
    out += QStringView(copy).mid(previous, at - previous);
    if (at < copy.size()) out += kZeroWidthSpace;
    previous = at;
  }
}

QString withBreaks(const QString& text, qsizetype maxRun, bool* cut) {
  bool wasCut = false;
  if (cut) *cut = false;
  if (!hasLongRun(text)) return text;
  QString out;
  out.reserve(text.size() * 2);
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  qsizetype previous = 0;
  for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
    const QStringView run = QStringView(text).mid(previous, at - previous);
    if (run.size() > kLongRun)
      appendBroken(out, run, maxRun, wasCut);
    else
      out += run;
    previous = at;
  }
  if (cut) *cut = wasCut;
  return out;
}

}  // namespace

QString breakAnywhere(const QString& text, bool* cut) { return withBreaks(text, kMaxRun, cut); }

PlainTextLabel::Measured PlainTextLabel::current() const {
  return {text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat()};
}

int PlainTextLabel::heightForWidth(int width) const {
  // A change of style comes with an event that clears the memory.
  Measured now = current();
  if (!(now == measured_) || heights_.size() > 32) {
    heights_.clear();
    measured_ = std::move(now);
  }
  const auto known = heights_.constFind(width);
  if (known != heights_.constEnd()) return *known;
  const int height = QLabel::heightForWidth(width);
  heights_.insert(width, height);
  return height;
}

void PlainTextLabel::changeEvent(QEvent* event) {
  heights_.clear();
  QLabel::changeEvent(event);
}

void setPlainText(QLabel* label, const QString& text) {
  bool cut = false;
  label->setTextFormat(Qt::PlainText);
  label->setText(breakAnywhere(text, &cut));
  // The tooltip of a cut text goes again with the next text that is shown whole.
  static const char* const kCutTip = "plainTextCutTip";
  if (cut) {
    label->setToolTip(plainToolTip(text));
    label->setProperty(kCutTip, true);
  } else if (label->property(kCutTip).toBool()) {
    label->setToolTip(QString());
    label->setProperty(kCutTip, false);
  }
}

QLabel* plainTextLabel(const QString& text, QWidget* parent) {
  auto* label = new PlainTextLabel(parent);
  setPlainText(label, text);
  return label;
}

QString plainToolTip(const QString& text) {
  // A plain tooltip keeps its one line however long it is; only rich text wraps.
  if (!Qt::mightBeRichText(text) && !hasLongRun(text)) return text;
  // The tooltip is where a cut text is read whole: nothing is cut here.
  return QStringLiteral("<p style=\"white-space: pre-wrap\">") + withBreaks(text, text.size(), nullptr).toHtmlEscaped() +
         QStringLiteral("</p>");
}

QString oneLine(const QString& text) {
  QString line = text;
  for (QChar& c : line)
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
  return line;
}

QString elidedLine(const QFontMetrics& metrics, const QString& text, int width, Qt::TextElideMode mode) {
  // No character drawn is narrower than a pixel, so a line never holds more than `width` of them.
  const qsizetype room = qMax(0, width) + 1;
  if (text.size() <= room || mode == Qt::ElideNone) return metrics.elidedText(oneLine(text), mode, width);
  const QChar ellipsis(0x2026);
  QString part;
  if (mode == Qt::ElideLeft)
    part = ellipsis + text.right(room);
  else if (mode == Qt::ElideMiddle)
    part = text.left(room / 2 + 1) + ellipsis + text.right(room / 2 + 1);
  else
    part = text.left(room) + ellipsis;
  return metrics.elidedText(oneLine(part), mode, width);
}

}  // namespace desktop_workspace
