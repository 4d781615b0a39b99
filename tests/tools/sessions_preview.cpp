// Shows the sessions screen of a made-up office over seeded court and expert sessions in a
// throw-away account database, for a person to look at (not installed).
//   sessions_preview [board|edit|expert] [--width W --height H] [--snapshot file.png]
// "board" selects a session whose day has come, so its detail holds the decision panel; "edit"
// opens the edit page of a session; "expert" asks for the expert session form. The server is not
// reachable, so the screen keeps the stored lists. With --snapshot the window is saved once the
// list settled, and the tool ends.

#include <QApplication>
#include <QAbstractButton>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "tests/tools/preview_office.h"

namespace dw = desktop_workspace;
using namespace corvel;

namespace {

const QStringList kCases{QStringLiteral("نزاع إيجار"), QStringLiteral("تعويض عن حادث"), QStringLiteral("صحة توقيع"),
                         QStringLiteral("تحقيق نيابة الدقي"), QStringLiteral("تسوية نزاع أسري")};
const QStringList kClients{QStringLiteral("سارة عبد الرحمن"), QStringLiteral("محمود الشربيني"), QStringLiteral("شركة النيل للمقاولات"),
                           QStringLiteral("نادية فهمي"), QStringLiteral("خالد منصور")};

void seed(const QDate& today) {
  QList<SessionModel> sessions;
  for (int i = 0; i < 16; ++i) {
    SessionModel s;
    s.id = QString::number(100 + i);
    s.caseId = QString::number(40 + i % kCases.size());
    s.caseTitle = kCases[i % kCases.size()];
    s.caseNumber = QString::number(1520 + i);
    s.client = kClients[i % kClients.size()];
    s.opponent = QStringLiteral("ورثة المرحوم أحمد سليم");
    s.court = QStringLiteral("محكمة الجيزة الابتدائية");
    s.chamber = QStringLiteral("الدائرة ") + QString::number(3 + i % 4);
    s.sessionTitle = i % 3 == 0 ? QStringLiteral("جلسة مرافعة") : QStringLiteral("جلسة تحضير");
    s.sessionDate = today.addDays(i - 3).toString(Qt::ISODate);
    s.sessionTime = i % 2 ? QStringLiteral("صباحي") : QStringLiteral("10:30");
    s.requirements = QStringLiteral("تقديم حافظة مستندات");
    if (i % kCases.size() == 3) s.sessionNature = QStringLiteral("جلسة تحقيق");
    if (i % kCases.size() == 4) s.sessionNature = QStringLiteral("جلسة تسوية");
    sessions << s;
  }
  SessionRepository().saveAll(sessions);
  Json experts = Json::array();
  for (int i = 0; i < 4; ++i) {
    Json e = Json::object();
    e["id"] = 60 + i;
    e["case_id"] = 40 + i % 2;
    e["case_title"] = kCases[i % 2].toStdString();
    e["title"] = i % 2 ? "معاينة العين محل النزاع" : "";
    e["date"] = today.addDays(i * 7 - 2).toString(Qt::ISODate).toStdString();
    e["time"] = "11:00";
    e["Mission"] = "بيان صحة المساحة";
    e["expert_name"] = "م. هشام عبد الفتاح";
    experts.push_back(e);
  }
  LocalKeyValueStorage::save(ExpertSessionsRepository::cacheKey(), experts);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const preview::PreviewArgs args = preview::previewArgs(app.arguments(), QStringLiteral("board"));
  const QString& mode = args.mode;
  const QString& snapshot = args.snapshot;
  const preview::PreviewAccount account;
  const QDate today = QDate::currentDate();
  seed(today);

  QWidget window;
  QVBoxLayout* layout = preview::previewWindow(window, args);
  auto* page = new SessionsPage(std::nullopt);
  layout->addWidget(page);
  window.show();
  QTimer::singleShot(1200, page, [page, mode] {
    if (mode == QStringLiteral("expert")) {
      page->openAddExpert();
      return;
    }
    // The first row is a session three days old: its decision is due.
    auto* view = page->board()->listView();
    const QModelIndex first = view->model()->index(0, 0);
    if (mode == QStringLiteral("edit")) {
      const dw::RowList rows = page->currentRows().result();
      if (rows && !rows->isEmpty()) page->edit(rows->front());
      return;
    }
    // Only the sessions whose decision is due, the first of them selected, scrolled to its panel.
    for (QAbstractButton* chip : page->findChildren<QAbstractButton*>())
      if (chip->text().startsWith(QStringLiteral("تحتاج إلى قرار")) && chip->isVisible()) {
        chip->click();
        break;
      }
    QTimer::singleShot(400, page, [page] {
      auto* list = page->board()->listView();
      const QModelIndex due = list->model()->index(0, 0);
      if (due.isValid()) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(due).center());
      QTimer::singleShot(500, page, [page] {
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
          if (button->text().contains(QStringLiteral("تسجيل قرار الجلسة")) && button->isVisible()) {
            button->click();
            break;
          }
      });
      QTimer::singleShot(900, page, [page] {
        for (QScrollArea* area : page->findChildren<QScrollArea*>())
          if (area->isVisible() && area->verticalScrollBar()->maximum() > 400) area->verticalScrollBar()->setValue(560);
      });
    });
  });
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(3200, &window, [&window, snapshot] {
      window.grab().toImage().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
