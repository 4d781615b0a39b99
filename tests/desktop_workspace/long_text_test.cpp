// Every screen of the workspace and the detail panel of every kind of record, fed records whose
// texts are 3,000-character words, Arabic and Latin mixed over lines with emoji, and names
// written as markup: nothing crashes, no page is wider than its window, no opening or paint takes
// seconds, and markup shows as typed without any local file being read.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/hostile_workspace.h"
#include "tests/support/sanitizer.h"
#include "tests/support/snapshot.h"

namespace long_text_test {

namespace dw = desktop_workspace;
namespace hostile = corvel::testing::hostile;
using corvel::testing::widgetPath;
using hostile::utf8;

// An opening or a paint that keeps the GUI thread working this long is a freeze. The sanitizer's
// build runs the same work several times slower: its limit is as many times longer.
constexpr qint64 kFreezeMs = corvel::testing::kUnderAddressSanitizer ? 5 * 3000 : 3000;

// Labels under root that show a name written as markup, as it was written.
int literalMarkup(const QWidget* root) {
  int shown = 0;
  if (!root) return shown;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->text().contains(QStringLiteral("<img"))) continue;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << utf8(widgetPath(label));
    if (label->isVisibleTo(root) && label->text().contains(QStringLiteral("<b>x</b>"))) ++shown;
  }
  return shown;
}

// No tooltip, of a widget or of a list's row, that would render the markup.
void expectNoMarkupTips(const QWidget* root) {
  for (const QWidget* widget : root->findChildren<QWidget*>())
    EXPECT_FALSE(widget->toolTip().contains(QStringLiteral("<img"))) << utf8(widgetPath(widget));
  for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < qMin(model->rowCount(), 50); ++row)
      EXPECT_FALSE(model->index(row, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("<img")))
          << utf8(widgetPath(view));
  }
}

// The record kinds whose boards are walked record by record and tab by tab: most of the walk.
const QStringList kRecordKinds = {QStringLiteral("clients"), QStringLiteral("opponents"), QStringLiteral("cases"),
                                  QStringLiteral("sessions"), QStringLiteral("tasks"), QStringLiteral("reports")};

// A part of the walk: its screens, in the walk's order, and the screen the whole walk opened just
// before the first of them.
struct WalkPart {
  std::string name;
  QStringList ids;
  QString openedBefore;
};

void PrintTo(const WalkPart& part, std::ostream* out) { *out << part.name; }

// The walk over every screen in parts that each take a busy machine well within a test's time: the
// frame's own pages, each record kind's board, and the rest of the catalog. Together they are every
// screen once.
std::vector<WalkPart> walkParts() {
  WalkPart frame{"FramePages", {}, {}};
  WalkPart rest{"OtherScreens", {}, {}};
  std::vector<WalkPart> parts;
  QString before;
  for (const QString& id : hostile::HostileWorkspace::screenIds()) {
    if (kRecordKinds.contains(id)) {
      parts.push_back({id.toStdString(), {id}, before});
    } else {
      WalkPart& part = dw::screenById(id) ? rest : frame;
      if (part.ids.isEmpty()) part.openedBefore = before;
      part.ids << id;
    }
    before = id;
  }
  parts.insert(parts.begin(), frame);
  parts.push_back(rest);
  return parts;
}

class LongTextWalk : public ::testing::TestWithParam<WalkPart> {};

TEST_P(LongTextWalk, ScreensAndRecordsShowHostileTextsWithinTheWindowQuicklyAndLiterally) {
  const WalkPart& part = GetParam();
  hostile::FifoTrap trap;
  ASSERT_TRUE(trap.ok());
  hostile::HostileWorkspace workspace(trap.path());
  QWidget* root = workspace.root();
  // Unchecked, as in the whole walk: the frame's first page after the home page costs what the
  // first opening of its kind costs, which the whole walk paid once, early.
  if (!part.openedBefore.isEmpty()) {
    workspace.root()->frame()->navigate(part.openedBefore);
    corvel::testing::settleScreen();
  }
  int literal = 0;
  const auto look = [&](const QString& where, const std::function<void()>& open) {
    SCOPED_TRACE(utf8(where));
    const corvel::testing::ScreenCost cost = corvel::testing::openAndPaint(root, open);
    EXPECT_LT(cost.openMs, kFreezeMs) << "opening took " << cost.openMs << " ms";
    EXPECT_LT(cost.paintMs, kFreezeMs) << "painting took " << cost.paintMs << " ms";
    const auto overflows = corvel::testing::horizontalOverflows(root);
    EXPECT_TRUE(overflows.isEmpty()) << utf8(corvel::testing::describe(overflows)) << "\n"
                                     << utf8(corvel::testing::widthAskers(root, root->width()).join(u'\n'));
    // The sidebar shows the account's own name; the page's labels are counted.
    if (!where.contains(QStringLiteral(" record "))) literal = 0;
    literal += literalMarkup(workspace.root()->frame()->currentPageWidget());
    expectNoMarkupTips(root);
    const QStringList unowned = corvel::testing::unownedViewParts(root);
    EXPECT_TRUE(unowned.isEmpty()) << utf8(unowned.join(u'\n'));
    // The first record of each kind, named by the long word, for a person to look at.
    if (where.endsWith(QStringLiteral(" record 0")) || where == u"home")
      corvel::testing::saveSnapshot(root, QStringLiteral("long_text_") + QString(where).replace(u' ', u'_'));
  };
  QStringList boards;
  workspace.walk(part.ids, look, [&](const QString& screenId, dw::OfficeRecordsDesign* board) {
    boards << screenId;
    EXPECT_EQ(board->listModel()->rowCount(), workspace.recordCount()) << utf8(screenId) << ": every record is listed";
    EXPECT_GT(literal, 0) << utf8(screenId) << ": the record named by markup shows its name as written";
  });
  for (const QString& kind : kRecordKinds)
    if (part.ids.contains(kind)) EXPECT_TRUE(boards.contains(kind)) << utf8(kind) << " records were walked";
  EXPECT_FALSE(trap.wasRead()) << "a name was rendered as markup and its picture read from a local file";
}

INSTANTIATE_TEST_SUITE_P(Parts, LongTextWalk, ::testing::ValuesIn(walkParts()),
                         [](const ::testing::TestParamInfo<WalkPart>& info) { return info.param.name; });

}  // namespace long_text_test
