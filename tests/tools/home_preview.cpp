// The home page of a made-up office over a fake repository, for looking at:
//   home_preview [home|agenda|prepare|view] [--width W --height H] [--at KEY] [--snapshot file.png]
// --at scrolls the page to the widget of that key (task-card-2: a card with its requirements).
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/home_page/home_page.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_preview.h"

#include <nlohmann/json.hpp>

namespace dw = desktop_workspace;

namespace {

dw::AgendaEntry sample(const QString& id, dw::TaskKind kind, const QString& title) {
  dw::AgendaEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = title;
  return entry;
}

// Stands in for the office's data. Nothing here depends on the arguments except month(), which
// reads the length of the asked month.
class SampleContent : public dw::DesktopRepository {
 public:
  // The date is ignored: the same four entries come back for any day, which is why main can ask
  // with a null date. Their ids matter, since the draft in main names its entries by kind and id,
  // such as session-1.
  QFuture<dw::DaySnapshot> day(const QDate&) override {
    dw::DaySnapshot day;
    dw::AgendaEntry a = sample("1", dw::TaskKind::session, QStringLiteral("جلسة نظر الدعوى رقم 1452 لسنة 2025"));
    a.client = QStringLiteral("محمود عبد الله");
    a.time = QStringLiteral("10:30");
    a.caseLine = QStringLiteral("1452 لسنة 2025 مدني كلي");
    a.courtLine = QStringLiteral("محكمة جنوب القاهرة - الدائرة 12");
    a.opponent = QStringLiteral("شركة النيل للتجارة");
    a.completed = false;
    a.sessionNature = QStringLiteral("جلسة تحقيق");
    dw::AgendaEntry b = sample("2", dw::TaskKind::session, QStringLiteral("جلسة تسوية ودية"));
    b.client = QStringLiteral("سارة حسن");
    b.sessionNature = QStringLiteral("جلسة تسوية");
    b.requirements = QStringLiteral("إحضار عقد الإيجار الأصلي وصورة البطاقة");
    dw::AgendaEntry c = sample("3", dw::TaskKind::administrative, QStringLiteral("إعلان صحيفة الدعوى"));
    c.completed = true;
    c.completionText = QStringLiteral("تم الإعلان لشخص المعلن إليه");
    // Points to a follow-up entry by id. No entry of this day has the id 9.
    c.nextId = QStringLiteral("9");
    c.nextWorkDate = QDateTime(QDate(2026, 1, 20), QTime(9, 0));
    dw::AgendaEntry d = sample("4", dw::TaskKind::reminder, QStringLiteral("الاتصال بالموكل لتأكيد الموعد"));
    d.time = QStringLiteral("14:00");
    day.entries = {a, b, c, d};
    return dw::readyFuture(day);
  }
  QFuture<dw::MonthSnapshot> month(const QDate& date) override {
    dw::MonthSnapshot month;
    // Gives every third day a count of d % 7: day 1 gets 1, day 4 gets 4, day 7 gets 0 and day 10
    // gets 3. Days 7 and 28 are thus present with a zero, while days such as 2 and 3 have no key
    // at all.
    for (int d = 1; d <= date.daysInMonth(); d += 3)
      month.counts.insert(QDate(date.year(), date.month(), d).toString(QStringLiteral("yyyy-MM-dd")), d % 7);
    return dw::readyFuture(month);
  }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override {
    // The size here, the titles below and the loop's bound must change together, since the loop
    // indexes both by the same i.
    std::vector<dw::LegalNewsEntry> items(3);
    const char* titles[] = {"تعديلات جديدة على قانون الإجراءات الجنائية", "مد العمل بالتقاضي الإلكتروني في محاكم الاستئناف",
                            "قرار بشأن رسوم قيد الدعاوى المدنية"};
    for (int i = 0; i < 3; ++i) {
      items[std::size_t(i)].id = i + 1;
      items[std::size_t(i)].title = QString::fromUtf8(titles[i]);
      items[std::size_t(i)].subtitle = QStringLiteral("ملخص الخبر كما نشرته النشرة القانونية اليوم.");
      items[std::size_t(i)].category = QStringLiteral("تشريعات");
      // The digit completes the day: i = 0 gives 2026-01-11 and i = 2 gives 2026-01-13. This holds
      // for one digit only, so for at most nine items.
      items[std::size_t(i)].date = QStringLiteral("2026-01-1") + QString::number(i + 1);
    }
    return dw::readyFuture(items);
  }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // Returns the argument that follows the name, or the fallback when the name is absent or is the
  // last argument.
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  // The mode is read from the first argument alone. With "--width 800 agenda" the first one starts
  // with dashes, so the mode stays home.
  const QString mode = args.size() > 1 && !args[1].startsWith(QLatin1String("--")) ? args[1] : QStringLiteral("home");
  const QString snapshot = value("--snapshot", QString());

  dw::HomePageConfig config;
  config.content = std::make_shared<SampleContent>();
  config.servesAgenda = mode == QLatin1String("agenda");
  config.navigate = [](const QString&) {};
  // The same counts for any date: three sessions, and an explicit zero for administrative work.
  // Reminders get no entry.
  config.actionRequired = [](const QDate&) {
    dw::ActionRequiredSnapshot counts;
    counts.counts[dw::TaskKind::session] = 3;
    counts.counts[dw::TaskKind::administrative] = 0;
    return dw::readyFuture(counts);
  };
  config.prepareWorksheet = [](const QDate&) {};
  config.openWorksheet = [](const QDate&) {};
  config.libraryAvailable = true;
  // The clock is pinned to the morning of the date the sheet and its draft use, so the page is not
  // given the machine's own date.
  config.now = [] { return QDateTime(QDate(2026, 1, 14), QTime(9, 0)); };
  // Each shortcut gets an empty action, so triggering one does nothing.
  for (const char* id : {"sessions", "tasks", "cases", "reminders", "documents", "analysis", "sessions:overdue", "tasks:overdue"}) config.shortcuts.insert(QString::fromLatin1(id), [] {});

  // The worksheet sheet over a fake host: the day above, three lawyers, and a draft saved earlier.
  dw::WorksheetDraft draft;
  // The draft is declared outside this block and before the window because the sheet keeps a
  // pointer to it: it must live until the window and its sheets are gone.
  if (mode == QLatin1String("prepare") || mode == QLatin1String("view")) {
    auto sheetContent = std::make_shared<SampleContent>();
    config.initialSheet = mode;
    config.initialDate = QDate(2026, 1, 14);
    dw::DaySnapshot saved = sheetContent->day({}).result();
    draft.date = QDate(2026, 1, 14);
    // The first three entries only; the reminder stays out of the draft.
    draft.entries = {saved.entries[0], saved.entries[1], saved.entries[2]};
    // Keys join the kind and the entry's id: session-1 is the entry with id 1, administrative-3
    // the one with id 3. A changed id in SampleContent must be changed here too. Session 2 is left
    // without an assignee.
    draft.assigneeNames.insert(QStringLiteral("session-1"), QStringLiteral("أ. سامي فؤاد"));
    draft.requirementTexts.insert(QStringLiteral("session-1"), QStringLiteral("تقديم مذكرة بالدفاع وحافظة مستندات"));
    draft.assigneeNames.insert(QStringLiteral("administrative-3"), QStringLiteral("أ. منى رضا"));
    // This entry is the one marked as recorded, with its result text under the same key.
    draft.recordedKeys.insert(QStringLiteral("administrative-3"));
    draft.resultTexts.insert(QStringLiteral("administrative-3"), QStringLiteral("تم الإعلان"));
    // The draft is captured by reference, so all sheets made here work on one draft; the content
    // is shared by pointer and stays alive with the lambda.
    config.worksheetSheet = [&draft, sheetContent](const QDate& date, const std::function<void(bool)>& onSwitch, bool preparing) {
      dw::WorksheetPreviewConfig sheet;
      sheet.embedded = true;
      sheet.date = date;
      sheet.draft = &draft;
      sheet.preparing = preparing;
      // The callback is copied into both lambdas because the parameter is only a reference, and
      // the sheet calls them after this function has returned.
      sheet.switchToPreparing = [onSwitch] { onSwitch(true); };
      sheet.switchToViewing = [onSwitch] { onSwitch(false); };
      sheet.worksheetDay = [sheetContent](const QDate& d) { return sheetContent->day(d); };
      // Whatever is asked for, the answer is the same three people: two assistant lawyers, whose
      // names match the draft's assignees, and one admin.
      sheet.screenRows = [](const QString&) {
        return dw::readyFuture(QList<dw::Json>{
            dw::Json::parse(R"({"id":3,"name":"أ. سامي فؤاد","user_type":"Assistant_Lawyer"})"),
            dw::Json::parse(R"({"id":4,"name":"أ. منى رضا","user_type":"Assistant_Lawyer"})"),
            dw::Json::parse(R"({"id":5,"name":"المدير","user_type":"admin_lawyer"})")});
      };
      sheet.worksheetAllOf = [](dw::TaskKind) { return dw::readyFuture(std::vector<dw::AgendaEntry>{}); };
      // Reports success and stores nothing.
      sheet.saveWorksheet = [](const QDate&, const QList<dw::Json>&) { return dw::readyFuture(); };
      sheet.now = [] { return QDateTime(QDate(2026, 1, 14), QTime(9, 0)); };
      return new dw::WorksheetPreview(std::move(sheet));
    };
  }

  // The config is moved from here, so anything the page needs must be set above.
  dw::HomePage window(std::move(config));
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  dw::applyTheme(&window, dw::workspaceTheme());
  window.show();
  const QString at = value("--at", QString());
  if (!at.isEmpty()) {
    // The page is styled a group a turn: its parts have their places once every turn has run.
    QTimer::singleShot(400, &window, [&window, at] {
      auto* scroll = window.findChild<QScrollArea*>();
      // The lookup goes by object name. An unknown key gives null, and the page then stays where
      // it is.
      auto* target = window.findChild<QWidget*>(at);
      if (scroll && target)
        scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y() - 120);
    });
  }
  if (!snapshot.isEmpty()) {
    // Later than the 400 ms scroll above, so with both options the picture shows the scrolled
    // page. When a worksheet sheet is present, its own scroll below replaces that position.
    QTimer::singleShot(600, &window, [&window, snapshot] {
      // A worksheet sheet sits below the calendar: bring it to the top of the page first.
      if (auto* sheet = window.findChild<dw::WorksheetPreview*>())
        if (auto* scroll = window.findChild<QScrollArea*>()) {
          // Leaves 20 pixels above the sheet: a sheet at 700 scrolls to 680. The scroll bar limits
          // values outside its range.
          scroll->verticalScrollBar()->setValue(sheet->mapTo(scroll->widget(), QPoint(0, 0)).y() - 20);
          // Lets the events caused by the scroll run before the window is grabbed.
          QApplication::processEvents();
        }
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
