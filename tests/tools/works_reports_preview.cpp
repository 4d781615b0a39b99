// Shows the tasks or reports screen of a made-up office over seeded works and reports in a
// throw-away account database, for a person to look at (not installed).
//   works_reports_preview [tasks|reports|task-form|report-form|status] [--width W --height H]
//                         [--snapshot file.png]
// "status" opens the board's completion dialog over the tasks screen. The server is not
// reachable, so the screens keep the stored lists. With --snapshot the window (and an open
// dialog beside it) is saved once the list settled, and the tool ends.

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_court_officer_report_storage.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "tests/tools/preview_office.h"

namespace dw = desktop_workspace;
using namespace corvel;

namespace {

// Fixed sample names feed seed(), which builds works, reports and clients as JSON and puts them in
// local storage through the models' fromJson(). main() then builds one page over that data and
// leaves the rest to single-shot timers: a row click at 900 ms, the completion dialog at 1100 ms
// and the snapshot at 2000 ms. The snapshot has to come last, because it captures what the earlier
// steps left on screen. The account is set up before seeding, and seeding finishes before a page
// is built.
const QStringList kClients{QStringLiteral("سارة عبد الرحمن"), QStringLiteral("محمود الشربيني"), QStringLiteral("شركة النيل للمقاولات"),
                           QStringLiteral("نادية فهمي"), QStringLiteral("خالد منصور")};
const QStringList kWorks{QStringLiteral("تجديد توكيل عام"), QStringLiteral("استخراج صورة رسمية من الحكم"),
                         QStringLiteral("قيد صحيفة دعوى"), QStringLiteral("استلام إعلان بالحضور"), QStringLiteral("سداد رسوم الاستئناف")};
const QStringList kPlaces{QStringLiteral("الشهر العقاري بالدقي"), QStringLiteral("محكمة الجيزة الابتدائية"),
                          QStringLiteral("قلم كتاب محكمة شمال القاهرة")};

// Values are picked by the remainder of the row number, so each run gives the same mix and only
// the dates move with today. A client's id and name come from the same index and therefore agree:
// row 7 gives client 12 with the third name.
void seed(const QDate& today) {
  const QStringList types{QStringLiteral("written"), QStringLiteral("procedural"), QStringLiteral("extraction")};
  for (int i = 0; i < 24; ++i) {
    Json json = Json::object();
    json["id"] = 200 + i;
    json["client_id"] = 10 + i % kClients.size();
    json["client_name"] = kClients[i % kClients.size()].toStdString();
    json["administrative_work_name"] = kWorks[i % kWorks.size()].toStdString();
    json["execution_place"] = kPlaces[i % kPlaces.size()].toStdString();
    json["work_type"] = types[i % 3].toStdString();
    json["requirements"] = "أصل التوكيل وصورة البطاقة";
    // The remainder runs from 0 to 8, so the dates span four days either side of today: row 0 is
    // today - 4, row 4 is today, and row 9 starts over at today - 4.
    json["work_date"] = today.addDays(i % 9 - 4).toString(Qt::ISODate).toStdString();
    // The comma operators keep all three case fields under the one condition, so a work has either
    // a whole case or none.
    if (i % 4 == 0) json["case_id"] = 40 + i, json["case_title"] = "نزاع إيجار", json["case_number"] = "1520";
    if (i % 5 == 1) json["is_dane"] = "سُلّمت الأوراق واستُلم الإيصال";
    LocalAdministrativeWorksStorage::addOrUpdateWork(AdministrativeWorkModel::fromJson(json));
  }
  const LocalCourtOfficerReportStorage reports;
  const QStringList notices{QStringLiteral("إنذار على يد محضر"), QStringLiteral("إعلان صحيفة دعوى"), QStringLiteral("إعلان حكم")};
  for (int i = 0; i < 18; ++i) {
    Json json = Json::object();
    json["id"] = 300 + i;
    json["notice_type"] = notices[i % notices.size()].toStdString();
    json["notice_number"] = std::to_string(1400 + i * 7);
    json["court_department"] = "محكمة الجيزة الابتدائية";
    json["officer_pen"] = "قلم محضرين الدقي";
    // Delivery falls 10 to 6 days before today and receiving 3 days before to 3 days after, so
    // delivery comes first in each row: row 4 gives today - 6 and today + 1.
    json["delivery_date"] = today.addDays(-10 + i % 5).toString(Qt::ISODate).toStdString();
    json["receiving_date"] = today.addDays(-3 + i % 7).toString(Qt::ISODate).toStdString();
    json["client_id"] = 10 + i % kClients.size();
    json["client_name"] = kClients[i % kClients.size()].toStdString();
    if (i % 3 == 0) json["is_dane"] = "done";
    reports.addOrUpdateReport(CourtOfficerReportModel::fromJson(json));
  }
  QList<ClientWithCasesModel> clients;
  for (int i = 0; i < kClients.size(); ++i) {
    // The numbering repeats that of the loops above, so the works and reports point to clients
    // that exist. Index 2 is the company in kClients; reordering the names means changing this
    // test too.
    Json json{{"id", std::to_string(10 + i)}, {"name", kClients[i].toStdString()}, {"type", i == 2 ? "شركة" : "فرد"}};
    json["cases"] = Json::array({Json{{"id", std::to_string(40 + i)}, {"case_title", "نزاع إيجار"}, {"case_namber", "1520"}, {"year", "2025"}}});
    clients << ClientWithCasesModel::fromJson(json);
  }
  LocalClientsWithCasesStorage::saveClientsWithCases(clients);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const preview::PreviewArgs args = preview::previewArgs(app.arguments(), QStringLiteral("tasks"));
  const QString& mode = args.mode;
  const QString& snapshot = args.snapshot;
  // Declared before the window and so destroyed after it: the pages are gone before the account
  // is.
  const preview::PreviewAccount account;
  const QDate today = QDate::currentDate();
  seed(today);

  QWidget window;
  QVBoxLayout* layout = preview::previewWindow(window, args);
  const bool reports = mode.startsWith(QStringLiteral("report"));
  const bool form = mode.endsWith(QStringLiteral("-form"));
  dw::OfficeRecordsDesign* board = nullptr;
  if (reports) {
    auto* page = new ReportsPage(std::nullopt, form);
    board = page->board();
    layout->addWidget(page);
  } else {
    auto* page = new TasksPage(std::nullopt, form);
    board = page->board();
    layout->addWidget(page);
  }
  window.show();
  if (!form) {
    // The delay leaves time for the list to fill. visualRect() is in viewport coordinates, so the
    // click goes to the viewport and not to the view. With fewer than two rows the index is
    // invalid and nothing is clicked.
    QTimer::singleShot(900, board, [board] {
      auto* view = board->listView();
      const QModelIndex second = view->model()->index(1, 0);
      if (second.isValid()) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
    });
  }
  // Set by the 1100 ms timer and read by the snapshot timer, both by reference, so it has to stay
  // in main() across exec(). It turns null if the dialog is deleted, and the snapshot then holds
  // the window alone.
  QPointer<QDialog> dialog;
  if (mode == QStringLiteral("status")) {
    QTimer::singleShot(1100, &window, [&window, &dialog, today] {
      const Json work{{"id", 201}, {"administrative_work_name", "استخراج صورة رسمية من الحكم"}, {"work_date", "2025-03-05"}};
      dialog = new dw::TaskStatusDialog(QStringLiteral("إتمام العمل"), work, today, dw::Metrics{}, &window);
      dialog->open();
    });
  }
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(2000, &window, [&window, &dialog, snapshot] {
      QImage shot = window.grab().toImage();
      if (dialog) {
        // The dialog is a window of its own: drawn over the middle of the page as it appears.
        QPainter painter(&shot);
        const QPixmap over = dialog->grab();
        // Half the spare space goes on each side: a 500 wide dialog over a 1200 wide page starts
        // at x = 350. A dialog larger than the page gets a negative offset and is cut at both
        // edges.
        painter.drawPixmap((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
      }
      shot.save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
