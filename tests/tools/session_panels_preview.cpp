// Shows one of the session panels or client views over made-up rows, for a person to look at
// (not installed).
//   session_panels_preview VIEW [--snapshot file.png] [--width W --height H]
// VIEW: decision (postponement chosen), expert-decision, recorded, investigation (detention in
// appeal mode), followup, experts, settlement, profile, cases, powers, works, reports, forms.
// The panels get no host callbacks, so saving opens their preview. With --snapshot the window is
// saved once drawn, and the tool ends.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/client_details/client_details_views.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

// One client whose rows differ in shape: the second address has no type, case 2 names case 1 as
// its parent, and an outcome is a sentence in two cases but "0" in the third. The text is only
// checked when viewNamed parses it at run time, where a syntax error throws.
const char* kClient = R"({
  "id": 17, "record_type": "individual", "name": "منى سعيد فؤاد", "nationalId": 29801011234567, "national": "مصرية",
  "birthDate": "1990-05-01T00:00:00.000000Z", "gender": "أنثى", "job": "مهندسة", "company": "شركة النيل",
  "phones": [{"phone": "01001234567", "type": "جوال"}, {"phone": "0233445566", "type": "منزل"}],
  "phone": "01001234567", "email": "mona@example.eg",
  "addresses": [{"type": "المنزل", "address": "12 شارع التحرير، الدقي، الجيزة"}, {"address": "مدينة نصر، القاهرة"}],
  "notes": "يُفضَّل الاتصال بعد الخامسة مساءً.",
  "cases": [
    {"id": 1, "case_title": "نزاع إيجار", "case_namber": 120, "year": 2021, "court": "محكمة الجيزة الابتدائية",
     "court_degree_type": "first", "status": "مكتملة", "outcome": "رفض الدعوى"},
    {"id": 2, "parent_degree_id": 1, "case_title": "نزاع إيجار", "case_namber": 77, "year": 2022,
     "court": "استئناف القاهرة", "court_degree_type": "appeal", "status": "نشطة", "outcome": "تأجيل للمرافعة"},
    {"id": 3, "case_title": "تعويض عن حادث", "case_namber": 5, "year": 2024, "court": "محكمة شمال القاهرة",
     "court_degree_type": "first", "status": "منتهية", "outcome": "0"}],
  "poa": [{"POA_Number": 1234, "File_Reference_Letter": "أ", "POA_Year": 2021, "type": "عام",
           "Authentication_Office": "الدقي", "poaAttribute": "وكيل", "customAttribute": "توكيل عام في القضايا"}],
  "tasks": [{"id": 5, "administrative_work_name": "استخراج شهادة", "case_title": "نزاع إيجار", "work_date": "2026-12-20",
             "execution_place": "محكمة الجيزة", "work_type": "إداري", "requirements": "صورة البطاقة",
             "is_dane": "تم تقديم الطلب"}],
  "court_officer_reports": [{"id": 8, "notice_type": "إعلان", "notice_number": 55, "case_title": "نزاع إيجار",
                             "delivery_date": "2026-11-01", "session_date": "2026-12-30T10:00:00Z",
                             "court_department": "قلم محضري الجيزة", "is_dane": "0"}],
  "legal_documents": [{"id": 1, "title": "عقد إيجار", "updated_at": "2024-01-01T00:00:00", "created_at": "2023-12-01"}]
})";

// Searches the whole tree below root by object name. Without a match nothing happens and nothing
// is reported, so after a button is renamed the preview just shows the panel in its starting
// state.
void clickChild(QWidget* root, const char* key) {
  if (auto* button = root->findChild<QAbstractButton*>(QString::fromLatin1(key))) button->click();
}

// Returns a new widget without a parent; the caller has to put it in a layout, which then owns it.
// A name that no test matches falls through to the settlement panel at the end, so a misspelt view
// shows that one.
QWidget* viewNamed(const QString& name) {
  const Json client = Json::parse(kClient);
  // A callback that does nothing, for the lists that are given one; powers and forms get an empty
  // one instead.
  auto open = [](const Json&) {};
  if (name == "profile") return new dw::ClientProfileDetails(client);
  if (name == "cases") return new dw::ClientRelatedDetails(client, QStringLiteral("القضايا"), open);
  if (name == "powers") return new dw::ClientRelatedDetails(client, QStringLiteral("التوكيلات"), {});
  if (name == "works") return new dw::ClientRelatedDetails(client, QStringLiteral("الأعمال الإدارية"), open);
  if (name == "reports") return new dw::ClientRelatedDetails(client, QStringLiteral("المحضرين"), open);
  if (name == "forms") return new dw::ClientRelatedDetails(client, QStringLiteral("النماذج"), {});
  if (name == "recorded")
    return new dw::SessionDecisionPanel(Json::parse(R"({"id": 4, "outcome": "تأجيل", "decision": "للاطلاع والمذكرات"})"), {}, {});
  if (name == "decision" || name == "expert-decision") {
    // This row has no outcome or decision, unlike the recorded one above, so the choice is made by
    // clicking the panel's own button.
    auto* panel = new dw::SessionDecisionPanel(Json::parse(R"({"id": 4, "case_number": "120/2021"})"), {}, {});
    clickChild(panel, name == "decision" ? "session-decision-tajil" : "session-decision-expert_session");
    return panel;
  }
  // Shared by the remaining views, which differ in session_nature. It is set before the panel is
  // built, because the panel receives the row in its constructor.
  Json row = Json::parse(R"({"id": 9})");
  if (name == "investigation" || name == "followup") {
    row["session_nature"] = name == "followup" ? "جلسة متابعة" : "جلسة تحقيق";
    auto* panel = new dw::SessionOutcomePanel(row, false, {}, {});
    if (name == "followup") {
      clickChild(panel, "investigation-decision-followUp");
    } else {
      // The second button is looked up only after the first click has been handled, so it is found
      // even if that click is what creates it.
      clickChild(panel, "investigation-decision-detention");
      clickChild(panel, "investigation-mode-appeal");
    }
    return panel;
  }
  if (name == "experts") {
    row["session_nature"] = "جلسة خبراء";
    auto* panel = new dw::SessionOutcomePanel(row, false, {}, {});
    clickChild(panel, "expert-action-refer");
    return panel;
  }
  row["session_nature"] = "جلسة تسوية";
  auto* panel = new dw::SessionOutcomePanel(row, false, {}, {});
  // setChecked gives a ticked box whatever its state was; a click would toggle it.
  if (auto* received = panel->findChild<QCheckBox*>("settlement-certificate")) received->setChecked(true);
  return panel;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // Returns the argument after the flag, or the fallback when the flag is absent or stands last.
  // The next argument is taken as it is, so "--width --height 900" gives "--height" as the width,
  // which toInt turns into 0.
  auto value = [&args](const char* flag, const QString& fallback) {
    const int at = args.indexOf(QString::fromLatin1(flag));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  // The view counts only as the first argument; when an option comes first, the decision view is
  // shown.
  const QString name = args.size() > 1 && !args[1].startsWith("--") ? args[1] : QStringLiteral("decision");
  const QString snapshot = value("--snapshot", QString());

  // Declared after the application, so it is destroyed before it, together with the child widgets
  // it owns.
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 24);
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->addWidget(viewNamed(name));
  // The stretch takes up the spare height, so a short view stays at the top and is not pulled
  // apart.
  column->addStretch(1);
  // Comes after inner has its layout: QScrollArea does not show a widget whose layout is added
  // later.
  area->setWidget(inner);
  layout->addWidget(area);
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  window.show();
  if (!snapshot.isEmpty()) {
    // The timer fires only once exec() runs, which leaves 800 ms for layout and painting. The path
    // is captured by value, and tying the timer to the window drops the call if the window is
    // gone.
    QTimer::singleShot(800, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
