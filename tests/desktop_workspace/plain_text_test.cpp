// Texts from the server or the user: shown as written, breakable anywhere when a word is too long
// for its line, cut (and whole in the tooltip) when no one could read it on a screen, and on one
// line wherever a single line is painted.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <memory>

#include "desktop_workspace/src/plain_text.h"
#include "tests/support/hostile_text.h"

namespace plain_text_test {

namespace dw = desktop_workspace;
namespace hostile = corvel::testing::hostile;

constexpr QChar kBreak(0x200B);

QString withoutBreaks(QString text) { return text.remove(kBreak); }

// The text a rich tooltip shows.
QString shownByTip(const QString& tip) {
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText();
}

TEST(PlainText, ShortRunsStayAsTheyAreAndALongRunMayBreakBetweenAnyTwoOfItsGraphemes) {
  for (const QString& text : {QString(), QStringLiteral("أحمد سامي"), QStringLiteral("<b>x</b>"),
                              QStringLiteral("كلمة ") + hostile::longWord(25) + QStringLiteral(" أخرى")})
    EXPECT_EQ(dw::breakAnywhere(text), text) << text.toStdString();

  bool cut = true;
  const QString word = hostile::longWord(40);
  const QString broken = dw::breakAnywhere(word, &cut);
  EXPECT_FALSE(cut);
  EXPECT_EQ(withoutBreaks(broken), word);
  EXPECT_EQ(broken.count(kBreak), word.size() - 1);

  // A letter and its vowel marks are one grapheme: no break comes between them.
  const QString voweled = QStringLiteral("بِسْمِاللَّهِ").repeated(6);
  const QString brokenVoweled = dw::breakAnywhere(voweled);
  EXPECT_EQ(withoutBreaks(brokenVoweled), voweled);
  EXPECT_GT(brokenVoweled.count(kBreak), 20);
  for (qsizetype i = 0; i + 1 < brokenVoweled.size(); ++i)
    if (brokenVoweled[i] == kBreak) EXPECT_NE(brokenVoweled[i + 1].category(), QChar::Mark_NonSpacing) << i;
}

TEST(PlainText, AWordNoOneCouldReadOnAScreenIsCutAndWholeInTheTooltip) {
  const QString word = hostile::longWord(3000);
  bool cut = false;
  const QString shown = dw::breakAnywhere(word, &cut);
  EXPECT_TRUE(cut);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
  EXPECT_EQ(withoutBreaks(shown).chopped(1), word.left(dw::kMaxRun));

  const auto label = std::unique_ptr<QLabel>(dw::plainTextLabel(QStringLiteral("<b>") + word));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_TRUE(withoutBreaks(label->text()).startsWith(QStringLiteral("<b>")));
  EXPECT_EQ(withoutBreaks(shownByTip(label->toolTip())), QStringLiteral("<b>") + word);

  // The next text shown whole takes the cut text's tooltip with it, not a tooltip of the caller's.
  dw::setPlainText(label.get(), QStringLiteral("قصير"));
  EXPECT_EQ(label->toolTip(), QString());
  label->setToolTip(QStringLiteral("تلميح"));
  dw::setPlainText(label.get(), QStringLiteral("آخر"));
  EXPECT_EQ(label->toolTip(), QStringLiteral("تلميح"));
}

TEST(PlainText, TooltipsShowMarkupAsWritten) {
  EXPECT_EQ(dw::plainToolTip(QStringLiteral("موكل")), QStringLiteral("موكل"));
  for (const QString& text : {hostile::markupName(QStringLiteral("/dev/zero")), QStringLiteral("a < b && c > d"),
                              QStringLiteral("<i>سطر</i>\nثان")}) {
    const QString tip = dw::plainToolTip(text);
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_EQ(shownByTip(tip), text) << text.toStdString();
  }
}

TEST(PlainText, APaintedLineIsOneLineWithinItsWidthAndQuickForAnyLength) {
  const QFontMetrics metrics{QFont()};
  QElapsedTimer timer;
  timer.start();
  for (const QString& text : {hostile::mixedText(), hostile::longWord(100000), QStringLiteral("سطر\r\nثان\u2028ثالث")}) {
    for (int width : {0, 40, 300}) {
      const QString line = dw::elidedLine(metrics, text, width);
      EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r') || line.contains(QChar::LineSeparator))
          << line.toStdString();
      // Eliding measures as text is shaped, which may differ from a plain advance by a little.
      EXPECT_LE(metrics.horizontalAdvance(line), width + metrics.averageCharWidth()) << line.toStdString();
    }
  }
  EXPECT_EQ(dw::elidedLine(metrics, QStringLiteral("سطر\nثان"), 1000), QStringLiteral("سطر ثان"));
  EXPECT_LT(timer.elapsed(), 3000) << "eliding measured far more of the text than could fit";
}

}  // namespace plain_text_test
