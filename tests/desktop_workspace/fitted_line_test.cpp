// A line of parts fitted to its width: the value read in its own direction gives way first, at
// its own end, and the line never runs over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <memory>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/fitted_line.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/support/layout_faults.h"

namespace dw = desktop_workspace;

namespace fitted_line_test {

const QString kOffice = QStringLiteral("مكتب سالم للمحاماة");
const QString kEmail = QStringLiteral("ahmed.office@lawfirm-example.com");
const QString kOneClick = QStringLiteral("دخول بضغطة");

QFont lineFont() { return dw::textFont(12); }
int advance(const QString& text) { return QFontMetrics(lineFont()).horizontalAdvance(text); }
// The part between the isolate marks.
QString isolated(const QString& line) {
  const qsizetype from = line.indexOf(QChar(0x2068));
  const qsizetype to = line.indexOf(QChar(0x2069));
  return from < 0 || to < from ? QString() : line.mid(from + 1, to - from - 1);
}
bool elided(const QString& text) { return text.endsWith(QChar(0x2026)) || text.endsWith(QLatin1String("...")); }

TEST(FittedLine, AWholeLineThatFitsIsTheJoinedPartsWithTheValueIsolated) {
  const QString line = dw::fittedLine(QFontMetrics(lineFont()), {kOffice, kEmail, kOneClick}, 1, 2000);
  EXPECT_EQ(line, kOffice + QStringLiteral(" • ") + dw::isolate(kEmail) + QStringLiteral(" • ") + kOneClick);
}

struct Squeeze {
  const char* name;
  QStringList parts;
  qsizetype value;
  int width;  // beside the whole line's width, when negative: that much narrower
};

class Squeezed : public ::testing::TestWithParam<Squeeze> {};

TEST_P(Squeezed, NeverRunsOverAndKeepsTheValuesStart) {
  const Squeeze& c = GetParam();
  const QFontMetrics metrics(lineFont());
  const QString whole = dw::fittedLine(metrics, c.parts, c.value, 100000);
  const int width = c.width < 0 ? metrics.horizontalAdvance(whole) + c.width : c.width;
  const QString line = dw::fittedLine(metrics, c.parts, c.value, width);
  EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
  if (c.value < 0) return;
  const QString value = isolated(line);
  const QString original = c.parts[c.value];
  // The value's start stays; its end gives way with an ellipsis inside the isolate.
  ASSERT_TRUE(elided(value)) << line.toStdString();
  QString kept = value.left(value.size() - (value.endsWith(QChar(0x2026)) ? 1 : 3));
  kept.remove(QChar(0x200D));  // the joiner that keeps an Arabic letter's shape before the ellipsis
  EXPECT_TRUE(original.startsWith(kept)) << value.toStdString();
  EXPECT_GE(metrics.horizontalAdvance(kept) + metrics.horizontalAdvance(QStringLiteral("...")),
            qMin(metrics.horizontalAdvance(original), width * 2 / 5) - metrics.horizontalAdvance(QStringLiteral("...")));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Squeezed,
    ::testing::Values(
        // A little over: only the e-mail gives way; the words around it stay whole.
        Squeeze{"emailGivesWayFirst", {kOffice, kEmail, kOneClick}, 1, -40},
        // Much over: the e-mail keeps two fifths of the line and the office name gives way.
        Squeeze{"officeGivesWayAfter", {kOffice + QStringLiteral(" والاستشارات القانونية والتحكيم"), kEmail, kOneClick}, 1, 260},
        // An Arabic name as the value: its end is at its left.
        Squeeze{"arabicValue", {kOffice, QStringLiteral("عبد الرحمن مصطفى إسماعيل النجار"), kOneClick}, 1, -60},
        Squeeze{"phoneValue", {kOffice, QStringLiteral("+20 100 123 4567 / +20 111 222 3333"), kOneClick}, 1, -50},
        // Nothing gives way first: the parts give way in order.
        Squeeze{"noValue", {kOffice, kOneClick}, -1, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FittedLine, ALineNarrowerThanAnEllipsisIsEmptyOrAnEllipsis) {
  const QString line = dw::fittedLine(QFontMetrics(lineFont()), {kOffice, kEmail}, 1, 4);
  EXPECT_LE(advance(line), 4);
}

// The label in a row that narrows by a little: its e-mail gives way, the words around it stay, no
// text is cut and the tooltip gives the whole line, only while it is cut.
TEST(FittedLine, TheLabelFitsItsRowAndTellsTheWholeInItsTooltip) {
  dw::installApplicationLook();
  QWidget page;
  page.setLayoutDirection(Qt::RightToLeft);
  auto* row = new QHBoxLayout(&page);
  auto* label = new dw::FittedLine;
  label->setParts({kOffice, kEmail, kOneClick}, 1);
  row->addWidget(label);
  page.resize(1000, 60);
  page.show();
  QApplication::processEvents();
  EXPECT_EQ(label->text(), label->wholeText());
  EXPECT_TRUE(label->toolTip().isEmpty());
  const QMargins margins = row->contentsMargins();
  page.resize(label->sizeHint().width() + margins.left() + margins.right() - 40, 60);
  QApplication::processEvents();
  EXPECT_NE(label->text(), label->wholeText());
  EXPECT_TRUE(label->text().contains(kOffice)) << label->text().toStdString();
  EXPECT_TRUE(label->text().contains(kOneClick));
  EXPECT_TRUE(label->toolTip().contains(kEmail));
  const QStringList cut = corvel::testing::cutTexts(&page);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
  page.resize(1000, 60);
  QApplication::processEvents();
  EXPECT_EQ(label->text(), label->wholeText());
  EXPECT_TRUE(label->toolTip().isEmpty());
}

}  // namespace fitted_line_test
