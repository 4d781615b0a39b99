// The paint time of every view of the workspace over hostile texts (3,000-character words, Arabic
// and Latin mixed over lines with emoji, names written as markup): every page of the frame, every
// screen of the catalog, and on the records boards every record and every tab of its detail panel,
// in a 1440 by 900 window offscreen. Each view is opened and settled first; its paint is the best of
// three full paints of the window into an image. Prints the five slowest views and, last,
// "worst paint: " with its milliseconds and view. The goal is under 100 ms in a release build.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "desktop_workspace/src/design/theme.h"
#include "tests/support/hostile_workspace.h"

namespace {

constexpr int kPaints = 3;

struct Measured {
  double ms;
  QString view;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  desktop_workspace::installApplicationLook();

  corvel::testing::hostile::FifoTrap trap;
  corvel::testing::hostile::HostileWorkspace workspace(trap.path());
  QWidget* root = workspace.root();
  std::vector<Measured> all;
  workspace.walk([&](const QString& view, const std::function<void()>& open) {
    open();
    corvel::testing::settleScreen();
    qint64 best = -1;
    for (int i = 0; i < kPaints; ++i) {
      QElapsedTimer timer;
      timer.start();
      root->grab();
      const qint64 ns = timer.nsecsElapsed();
      best = best < 0 ? ns : std::min(best, ns);
    }
    all.push_back({double(best) / 1e6, view});
  });
  std::sort(all.begin(), all.end(), [](const Measured& a, const Measured& b) { return a.ms > b.ms; });
  std::printf("views: %zu\n", all.size());
  for (std::size_t i = 0; i < std::min<std::size_t>(5, all.size()); ++i)
    std::printf("%8.1f ms  %s\n", all[i].ms, qPrintable(all[i].view));
  if (trap.wasRead()) std::printf("a name was rendered as markup\n");
  if (!all.empty()) std::printf("worst paint: %.1f ms (%s)\n", all.front().ms, qPrintable(all.front().view));
  return 0;
}
