// Shows the judicial screens over seeded rows and a fake host, for a person to look at (not
// installed).
//   judicial_preview [courts|list|search|agendas|grid] [--snapshot file.png] [--width W --height H] [--dark]
// "courts" is the courts grid, "list" a court's circuits beside an open circuit's details, "search"
// a search across courts, "agendas" the agenda cards and "grid" the agenda tiles. With --snapshot
// the window is saved once drawn, and the tool ends.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "desktop_workspace/src/catalog_page/judicial_agendas_screen.h"
#include "desktop_workspace/src/catalog_page/judicial_distributions_screen.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "tests/tools/seeded_judicial.h"

namespace dw = desktop_workspace;

namespace {

// A court's bench and notes, as the server's details would add them.
dw::Json withDetails(dw::Json row) {
  row["right_member_name"] = "المستشار حسام الدين فوزي";
  row["left_member_name"] = "المستشار ياسر عبد العظيم";
  row["secretary_name"] = "أ. محمود عبد الحميد";
  row["secretary_office"] = "قلم كتاب الدائرة - الدور الثاني";
  row["notes"] = "تنعقد الجلسة في تمام التاسعة صباحًا، ويُرجى مراجعة الرول قبلها بيوم.";
  return row;
}

template <typename T>
QFuture<T> later(int ms, T value) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QTimer::singleShot(ms, [promise, value] {
    promise->addResult(value);
    promise->finish();
  });
  return promise->future();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const QString mode = args.size() > 1 && !args[1].startsWith("--") ? args[1] : QStringLiteral("courts");
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());
  const int width = value("--width", "1440").toInt();
  const int height = value("--height", "900").toInt();
  const bool agendas = mode == u"agendas" || mode == u"grid";

  QRandomGenerator random(2026);
  auto rows = std::make_shared<QList<dw::Json>>();
  if (agendas) {
    for (int i = 1; i <= 40; ++i) rows->append(corvel::seeded::agendaRow(random, i));
  } else {
    for (int i = 1; i <= 600; ++i) rows->append(corvel::seeded::circuitRow(random, i, 36));
  }

  dw::JudicialScreenState state;
  dw::JudicialScreenHost host;
  host.rows = QtFuture::makeReadyFuture(dw::RowList(rows));
  host.rowsGeneration = 1;
  host.spec = *dw::screenById(u"judicial");
  host.reload = [] { qInfo("reload"); };
  host.openLink = [](const QString& link) { qInfo("open %s", qPrintable(link)); };
  host.details = [](const QString&, const dw::Json& row) { return later(300, withDetails(row)); };
  host.addAgenda = [](const QString& name, const QString&) {
    qInfo("add %s", qPrintable(name));
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(500, [promise] { promise->finish(); });
    return promise->future();
  };
  if (mode == u"list") {
    // The court of the first row, and its second circuit (a position counts among all the rows).
    const std::string court = (*rows)[0]["court_name"].get<std::string>();
    state.selectedCourt = QString::fromStdString(court);
    int seen = 0;
    for (int i = 0; i < rows->size() && seen < 2; ++i)
      if ((*rows)[i]["court_name"] == court && ++seen == 2) state.circuitPosition = i;
    state.detailsOpen = true;
  } else if (mode == u"search") {
    state.searchText = QStringLiteral("محكمة استئناف ٣");
  } else if (mode == u"grid") {
    state.agendaGrid = true;
  }

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, args.contains("--dark") ? dw::workspaceDarkTheme() : dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* body = agendas ? static_cast<QWidget*>(new dw::JudicialAgendasScreen(&state, host))
                          : new dw::JudicialDistributionsScreen(&state, host);
  const dw::ScreenSpec& spec = *dw::screenById(agendas ? u"judicialAgendas" : u"judicial");
  layout->addWidget(new dw::CatalogFrame(spec, body));
  window.resize(width, height);
  window.show();

  if (!snapshot.isEmpty()) {
    QTimer::singleShot(900, &window, [&window, snapshot] {
      const QPixmap shot = window.grab();
      QDir().mkpath(QFileInfo(snapshot).absolutePath());
      shot.save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
