// The legal library and the news of a made-up office, for looking at:
//   library_news_preview [home|results|reading|carousel|panel] [--width W --height H] [--snapshot file.png]
// With --snapshot the window (or the open dialog) is saved once it has been drawn, and the tool ends.
#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/library_page/library_page.h"
#include "desktop_workspace/src/news_panel/news_bulletin_page.h"
#include "desktop_workspace/src/news_panel/news_phone_panel.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace dw = desktop_workspace;

namespace {

// Sets just the id, kind and title that the sample sections have in common; the other fields keep
// their defaults, and callers fill in what their own kind needs on the returned copy.
dw::LibraryEntry sampleEntry(qint64 id, dw::LibraryKind kind, const QString& title) {
  dw::LibraryEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = title;
  return entry;
}

// Stands in for the office's data: each request builds its reply in memory and hands it over
// through readyFuture, with no server or database behind it. The day and month replies are
// default-constructed because none of the modes below opens a calendar.
class SampleContent : public dw::DesktopRepository {
 public:
  QFuture<dw::DaySnapshot> day(const QDate&) override { return dw::readyFuture(dw::DaySnapshot{}); }
  QFuture<dw::MonthSnapshot> month(const QDate&) override { return dw::readyFuture(dw::MonthSnapshot{}); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override {
    std::vector<dw::LegalNewsEntry> items;
    const QStringList titles{QStringLiteral("تعديلات جديدة على قانون الإيجار القديم تدخل حيز التنفيذ"),
                             QStringLiteral("محكمة النقض ترسي مبدأ جديدًا في إثبات العلاقة الإيجارية"),
                             QStringLiteral("مد العمل بالمواعيد الاستثنائية للطعون حتى نهاية العام"),
                             QStringLiteral("إطلاق خدمة رفع الدعاوى إلكترونيًا في محاكم الاستئناف"),
                             QStringLiteral("نقابة المحامين تعلن جدول الدورات التدريبية"),
                             QStringLiteral("الدستورية العليا: عدم دستورية نص في قانون الضرائب"),
                             QStringLiteral("قرار وزاري بتنظيم قيد الوكالات الرسمية")};
    // The index decides how an item varies, so the list mixes categories and items with and
    // without a picture. Ids run from 1 to 7.
    for (int i = 0; i < titles.size(); ++i) {
      dw::LegalNewsEntry item;
      item.id = i + 1;
      item.title = titles[i];
      // The subtitle carries paragraph tags, while the content below is a JSON array of title and
      // body pairs held in a raw string, so the page is seen handling both forms.
      item.subtitle = QStringLiteral("<p>ملخص الخبر رقم %1 كما أرسلته النشرة، مع تفاصيل موجزة عن أثره على العمل اليومي.</p>").arg(i + 1);
      item.content = QStringLiteral(R"([{"title": "ما الجديد", "body": "نص تفصيلي للفقرة الأولى من الخبر."},
                                        {"title": "الأثر العملي", "body": "ما يعنيه الخبر لمكتب المحاماة."}])");
      // The zero is part of the text, so the day has two digits just for the first nine items; a
      // tenth title would give 2024-05-010.
      item.date = QStringLiteral("2024-05-0%1").arg(i + 1);
      // Items 0, 3 and 6 get the first category, 1 and 4 the second, 2 and 5 the third.
      item.category = i % 3 == 0 ? QStringLiteral("تشريعات") : i % 3 == 1 ? QStringLiteral("أحكام") : QStringLiteral("إجراءات");
      if (i % 2 == 0) item.imageUrl = QStringLiteral("https://news.example/%1.jpg").arg(i);
      // Index 3 is odd and so got no address above; it becomes the one item with a plain http
      // picture. Items 0, 2, 4 and 6 have https addresses, and 1 and 5 have none.
      if (i == 3) item.imageUrl = QStringLiteral("http://news.example/plain.jpg");
      items.push_back(item);
    }
    return dw::readyFuture(items);
  }
  // Builds one section per kind, with ids in separate ranges: laws from 1, rulings from 100, the
  // file at 300, deadlines from 400 and the administrative entry at 500. Keep new ids out of these
  // ranges so that an id still names one entry.
  QFuture<dw::LibrarySnapshot> library() override {
    dw::LibrarySnapshot snapshot;
    dw::LibrarySection laws;
    const QStringList lawNames{QStringLiteral("قانون المرافعات المدنية والتجارية"), QStringLiteral("القانون المدني"),
                               QStringLiteral("قانون العمل"), QStringLiteral("قانون الإجراءات الجنائية")};
    for (int i = 0; i < lawNames.size(); ++i) {
      dw::LibraryEntry law = sampleEntry(i + 1, dw::LibraryKind::laws, lawNames[i]);
      // The steps give numbers 13, 53, 93 and 133 with years 1948, 1963, 1978 and 1993, so no two
      // laws share either value.
      law.number = QString::number(13 + i * 40);
      law.year = QString::number(1948 + i * 15);
      law.lawType = i % 2 ? QStringLiteral("قانون") : QStringLiteral("قرار بقانون");
      laws.entries.push_back(law);
    }
    snapshot.set(dw::LibraryKind::laws, laws);
    dw::LibrarySection rulings;
    const QStringList circuits{QStringLiteral("الدائرة المدنية"), QStringLiteral("الدائرة التجارية"),
                               QStringLiteral("دائرة الإيجارات")};
    for (int i = 0; i < 18; ++i) {
      // Odd rulings have the word that main types into the search field in their title; the even
      // ones have it just in the description, which is the same for the whole section. Changing
      // these texts can change what the results and reading modes show.
      dw::LibraryEntry ruling = sampleEntry(100 + i, dw::LibraryKind::cassation,
                                            i % 2 ? QStringLiteral("إيجار — امتداد عقد الإيجار للورثة")
                                                  : QStringLiteral("تعويض عن الفصل التعسفي"));
      ruling.number = QString::number(1200 + i * 7);
      ruling.year = QString::number(80 + i % 5);
      // The remainder keeps the month between 1 and 9, so the fixed zero before it always yields
      // two digits: index 8 gives 09 and index 9 starts again at 01.
      ruling.date = QStringLiteral("2019-0%1-12 00:00:00").arg(1 + i % 9);
      ruling.circuit = circuits[i % 3];
      ruling.courtPanel = i % 2 ? QStringLiteral("الهيئة العامة") : QStringLiteral("هيئة خماسية");
      ruling.judgmentType = i % 3 ? QStringLiteral("نقض وإحالة") : QStringLiteral("رفض");
      ruling.mainSubject = ruling.title;
      ruling.description = QStringLiteral("المقرر في قضاء هذه المحكمة أن عقد الإيجار لا ينتهي بوفاة المستأجر ويمتد لصالح "
                                          "ورثته الذين كانوا يقيمون معه إقامة مستقرة، وأن الإيجار يثبت بكافة طرق الإثبات.");
      rulings.entries.push_back(ruling);
    }
    snapshot.set(dw::LibraryKind::cassation, rulings);
    snapshot.set(dw::LibraryKind::pdfs, dw::LibrarySection{{sampleEntry(300, dw::LibraryKind::pdfs, QStringLiteral("صحيفة دعوى إخلاء"))}, {}});
    // No entries but a message saying that the section could not be loaded, so this state can be
    // looked at next to the filled sections.
    snapshot.set(dw::LibraryKind::constitutional, dw::LibrarySection{{}, QStringLiteral("تعذّر تحميل هذا القسم")});
    dw::LibrarySection deadlines;
    for (int i = 0; i < 6; ++i) {
      dw::LibraryEntry deadline = sampleEntry(400 + i, dw::LibraryKind::deadlines, QStringLiteral("ميعاد الاستئناف %1").arg(i + 1));
      // Deadlines 0 and 2 name the first law, 1 and 3 the second, and the last two keep the
      // default name, which shows entries with and without a law name side by side.
      if (i < 4) deadline.lawName = lawNames[i % 2];
      deadline.lawNumber = QStringLiteral("13");
      deadline.lawYear = QStringLiteral("1968");
      deadlines.entries.push_back(deadline);
    }
    snapshot.set(dw::LibraryKind::deadlines, deadlines);
    snapshot.set(dw::LibraryKind::administrative,
                 dw::LibrarySection{{sampleEntry(500, dw::LibraryKind::administrative, QStringLiteral("إلغاء قرار إداري"))}, {}});
    return dw::readyFuture(snapshot);
  }
  // The requested entry is ignored, so whichever document is opened shows the same three parts.
  // The first has paragraph tags, notes and a commentary; the other two are plain text.
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override {
    // The three empty initializers stand for the remaining members of the part; the principle gets
    // its notes and commentary assigned afterwards.
    auto leaf = [](const QString& title, const QString& text) {
      return dw::ReadingPart{title, text, {}, {}, {}};
    };
    dw::ReadingPart principle = leaf(QStringLiteral("المبدأ القانوني"),
                                     QStringLiteral("<p>عقد الإيجار لا ينتهي بوفاة المستأجر، ويمتد عقد الإيجار لصالح ورثته "
                                                    "المقيمين معه، ولا يجوز للمؤجر طلب الإخلاء لهذا السبب.</p>"));
    principle.notes = {QStringLiteral("الطعن رقم 1520 لسنة 70 ق — الإيجار يثبت بكافة الطرق"),
                       QStringLiteral("الطعن رقم 88 لسنة 65 ق")};
    principle.commentary = {QStringLiteral("تعليق: استقر قضاء النقض على امتداد عقد الإيجار.")};
    return dw::readyFuture(dw::DocumentDetails{
        {principle, leaf(QStringLiteral("نص الحكم"), QStringLiteral("حيث إن الطعن استوفى أوضاعه الشكلية، وعقد الإيجار ثابت.")),
         leaf(QStringLiteral("منطوق الحكم"), QStringLiteral("نقضت المحكمة الحكم المطعون فيه."))}});
  }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }
};

// Paints a gradient whose hue comes from the hash of the address, so a given address keeps its
// colours however often it is loaded, while different addresses can usually be told apart. The
// opaque fill covers the whole image, which matters because a new QImage starts with undefined
// pixels.
QImage samplePicture(const QUrl& address) {
  QImage picture(900, 500, QImage::Format_ARGB32);
  QPainter painter(&picture);
  QLinearGradient ground(0, 0, 900, 500);
  const int hue = int(qHash(address.toString()) % 360);
  ground.setColorAt(0, QColor::fromHsv(hue, 90, 200));
  // Wrapping keeps the second hue within 0 to 359, the range fromHsv accepts: 340 becomes 20.
  ground.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 140, 110));
  painter.fillRect(picture.rect(), ground);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // Gives the argument that follows the name, or the fallback when the name is absent or comes
  // last.
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  // The mode counts just as the first argument; after an option it is not looked for and the
  // library's home is shown.
  const QString mode = args.size() > 1 && !args[1].startsWith(QLatin1String("--")) ? args[1] : QStringLiteral("home");
  const QString snapshot = value("--snapshot", QString());
  // Must be set before the pages are built, so that their first picture requests already reach the
  // painted samples. The requested size is ignored.
  dw::setImageLoader([](const QUrl& address, int) { return dw::readyFuture(samplePicture(address)); });

  auto content = std::make_shared<SampleContent>();
  QWidget window;
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(0, 0, 0, 0);
  // Stays null in the carousel and panel modes; the search steps and the snapshot below test it
  // before use.
  dw::LibraryPage* library = nullptr;
  if (mode == QLatin1String("carousel")) {
    row->addWidget(new dw::NewsBulletinPage(content));
  } else if (mode == QLatin1String("panel")) {
    row->addStretch(1);
    auto* panel = new dw::NewsPhonePanel(content, [] {}, 600);
    panel->setFixedWidth(380);
    row->addWidget(panel, 0, Qt::AlignVCenter);
    row->addStretch(1);
  } else {
    library = new dw::LibraryPage(content, [](const QString&) { return dw::readyFuture(); });
    row->addWidget(library);
  }
  window.show();
  QWidget* shot = &window;
  if (library && mode != QLatin1String("home")) {
    // Pending show and layout events run first, so that the section is chosen on a page already on
    // screen; the second call below lets the search react before its results are read.
    QApplication::processEvents();
    library->select(dw::LibraryKind::cassation);
    library->searchField()->input()->insert(QStringLiteral("إيجار"));
    QApplication::processEvents();
    const auto& results = library->lists().results;
    // The third result is used, so at least three are needed. Toggling the first and third leaves
    // an unmarked one between them.
    if (results.size() > 2) {
      dw::LibraryShelf::instance().toggle(*results[0]);
      dw::LibraryShelf::instance().toggle(*results[2]);
    }
    if (mode == QLatin1String("reading") && !results.empty()) library->open(*results[1]);
    if (mode == QLatin1String("results"))
      QTimer::singleShot(200, library, [library] {
        if (auto* heading = library->findChild<QWidget*>(QStringLiteral("library-shelf")))
          library->findChild<QScrollArea*>()->ensureWidgetVisible(heading, 0, 0);
        // Set last, so this value decides the vertical position. The scroll bar limits it to its
        // own range, and a shorter page simply ends up at its bottom.
        if (auto* scroll = library->findChild<QScrollArea*>()) scroll->verticalScrollBar()->setValue(430);
      });
  }
  if (!snapshot.isEmpty()) {
    // Waits longer than the 200 ms of the results scroll, so the picture is taken after it. An
    // open reading dialog is a window of its own and is saved in place of the main one.
    QTimer::singleShot(600, &window, [&window, library, snapshot] {
      QWidget* target = library && library->readingDialog() ? static_cast<QWidget*>(library->readingDialog()) : &window;
      target->grab().save(snapshot);
      QApplication::quit();
    });
  }
  (void)shot;
  return app.exec();
}
