// Shows the records board with 300 seeded records, for a person to look at (not installed).
//   records_board_preview [cases|clients] [--snapshot file.png] [--width W --height H] [--dark] [--list]
//                         [--open ID [--tab N] [--detail | --at KEY] [--loading]]
// With --snapshot the window is saved once it has been drawn, and the tool ends; --list scrolls the
// page down to the record list first. --open opens a case file: the case with that id, its details
// composed as a cases page would, on its tab N (from 0); --detail scrolls the page to the tab's
// content, --at to the widget of that key (case-journey, case-next-steps...). --loading keeps the
// details from arriving, to show the panel while it waits. Cases 301 (a first degree, appealed) and 302 (its completed appeal) show a journey.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPromise>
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
  if (screen == u"cases") {
    dw::Json first = corvel::seeded::caseRow(random, 301, today);
    first["case_title"] = "دعوى فسخ عقد إيجار - منى السيد";
    first["court_degree_type"] = "first";
    first["status"] = "مكتملة";
    first["parent_degree_id"] = nullptr;
    first["outcome"] = "حكم بالفسخ والإخلاء";
    dw::Json appeal = first;
    appeal["id"] = "302";
    appeal["court_degree_type"] = "appeal";
    appeal["parent_degree_id"] = "301";
    appeal["case_number"] = "1187";
    appeal["court"] = "محكمة استئناف القاهرة";
    appeal["chamber"] = "12 إيجارات";
    appeal["outcome"] = "حكم برفض الاستئناف";
    appeal["next_date"] = today.addDays(-2).toString(Qt::ISODate).toStdString();
    rows->append(first);
    rows->append(appeal);
  }

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, args.contains("--dark") ? dw::workspaceDarkTheme() : dw::workspaceTheme());
  new dw::RecordsMemoryScope(std::make_shared<dw::PageMemory>(), &window);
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
  const QString open = value("--open", QString());
  if (!open.isEmpty()) {
    config.initialFilter = QStringLiteral("record:") + open;
    auto never = std::make_shared<QPromise<dw::Json>>();
    never->start();
    config.details = [today, never, loading = args.contains("--loading")](const QString&, const dw::Json& row) {
      return loading ? never->future() : QtFuture::makeReadyFuture(corvel::seeded::caseDetails(row, today));
    };
    config.detailsGeneration = 1;
    actions.addSession = [](const dw::Json&, const dw::Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
    actions.saveSessionOutcome = [](const dw::Json&, const dw::Json&) { return QtFuture::makeReadyFuture(QString()); };
    actions.editRelated = [](QWidget*, const QString&, const dw::Json&) { return QtFuture::makeReadyFuture(false); };
    actions.deleteRelated = [](const QString&, const dw::Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
    actions.archive = [](const dw::Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
    actions.openEdit = [](const dw::Json&) {};
    config.reactivate = [](const dw::Json&) { return QtFuture::makeReadyFuture(); };
    config.actions = actions;
  }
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
  const int tab = value("--tab", "0").toInt();
  const QString at = args.contains("--detail") ? QStringLiteral("office-tabs") : value("--at", QString());
  // The page keeps growing while the case file lays itself out, so the scroll is done again just
  // before a snapshot is taken.
  auto scrollToTarget = [board, at] {
    if (at.isEmpty()) return;
    auto* page = board->findChild<QScrollArea*>();
    auto* target = board->findChild<QWidget*>(at);
    if (page && target) page->verticalScrollBar()->setValue(target->mapTo(page->widget(), QPoint(0, 0)).y() - 90);
  };
  if (!open.isEmpty()) {
    QTimer::singleShot(200, board, [board, tab, scrollToTarget] {
      if (auto* chip = board->findChild<QAbstractButton*>(QStringLiteral("office-tab-cases-") + QString::number(tab)))
        chip->click();
      QTimer::singleShot(150, board, scrollToTarget);
    });
  }
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(1200, &window, [&window, snapshot, scrollToTarget] {
      scrollToTarget();
      QApplication::processEvents();
      const QPixmap shot = window.grab();
      QDir().mkpath(QFileInfo(snapshot).absolutePath());
      shot.save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
