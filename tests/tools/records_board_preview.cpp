// Shows the records board with 300 seeded records, for a person to look at (not installed).
//   records_board_preview [cases|clients] [--snapshot file.png] [--width W --height H] [--dark] [--list]
// With --snapshot the window is saved once it has been drawn, and the tool ends; --list scrolls the
// page down to the record list first.

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "tests/tools/seeded_records.h"

namespace dw = desktop_workspace;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const QString screen = args.size() > 1 && !args[1].startsWith("--") ? args[1] : QStringLiteral("cases");
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());
  const int width = value("--width", "1440").toInt();
  const int height = value("--height", "900").toInt();

  QRandomGenerator random(2026);
  const QDate today = QDate::currentDate();
  auto rows = std::make_shared<QList<dw::Json>>();
  for (int i = 1; i <= 300; ++i)
    rows->append(screen == u"clients" ? corvel::seeded::clientRow(random, i) : corvel::seeded::caseRow(random, i, today));

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, args.contains("--dark") ? dw::workspaceDarkTheme() : dw::workspaceTheme());
  dw::PageMemory memory;
  new dw::RecordsMemoryScope(&memory, &window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 0);

  dw::OfficeRecordsConfig config;
  config.spec = *dw::screenById(screen);
  config.rows = QtFuture::makeReadyFuture(dw::RowList(rows));
  config.rowsGeneration = 1;
  config.navigate = [](const QString& target) { qInfo("navigate %s", qPrintable(target)); };
  dw::OfficeRecordActions actions;
  actions.showArchived = [] { qInfo("archived"); };
  actions.appeal = [](const dw::Json&) { return QtFuture::makeReadyFuture(); };
  config.actions = actions;
  auto* board = new dw::OfficeRecordsDesign(config);
  layout->addWidget(board);
  window.resize(width, height);
  window.show();

  if (args.contains("--list")) {
    QTimer::singleShot(300, board, [board] {
      if (auto* page = board->findChild<QScrollArea*>())
        page->verticalScrollBar()->setValue(board->listView()->mapTo(page->widget(), QPoint(0, 0)).y() - 140);
    });
  }
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(600, &window, [&window, snapshot] {
      const QPixmap shot = window.grab();
      QDir().mkpath(QFileInfo(snapshot).absolutePath());
      shot.save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
