// The home page's day, timed in one process for days of 20, 320 and 2,000 works on a themed page of
// 1440 by 900: from the day's answer to the page painted (the page takes the answer, lays itself out
// and is painted into an image), and one keystroke in the day's search, repaint included. Prints the
// median of each with the widgets under the day's block; the last line is "ratio: " and the 2,000
// works' time over the 20 works' time: a page whose cost follows the window stays near 1.
//   home_day [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPromise>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/home_page/day_block.h"
#include "desktop_workspace/src/home_page/home_page.h"

namespace dw = desktop_workspace;

namespace {

class DayContent : public dw::DesktopRepository {
 public:
  std::shared_ptr<QPromise<dw::DaySnapshot>> pending;
  QFuture<dw::DaySnapshot> day(const QDate&) override {
    pending = std::make_shared<QPromise<dw::DaySnapshot>>();
    pending->start();
    return pending->future();
  }
  QFuture<dw::MonthSnapshot> month(const QDate&) override { return dw::readyFuture(dw::MonthSnapshot{}); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override {
    return dw::readyFuture(std::vector<dw::LegalNewsEntry>{});
  }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override {
    return dw::readyFuture(dw::DocumentDetails{});
  }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }
};

// A day as a large office has it: mostly sessions, with clients, courts, times and notes.
dw::DaySnapshot makeDay(int count) {
  static const char* clients[] = {"محمود عبد الله", "سارة حسن", "شركة النيل للتجارة", "أحمد مصطفى", "هدى فؤاد"};
  static const char* courts[] = {"محكمة جنوب القاهرة - الدائرة 12", "محكمة الجيزة الابتدائية - الدائرة 4",
                                 "محكمة استئناف القاهرة - الدائرة 31"};
  dw::DaySnapshot day;
  for (int i = 0; i < count; ++i) {
    dw::AgendaEntry entry;
    entry.id = QString::number(i + 1);
    const int pick = i % 20;
    entry.kind = pick < 12   ? dw::TaskKind::session
                 : pick < 16 ? dw::TaskKind::administrative
                 : pick < 18 ? dw::TaskKind::report
                 : pick < 19 ? dw::TaskKind::expertSession
                             : dw::TaskKind::reminder;
    entry.title = QStringLiteral("جلسة نظر الدعوى رقم %1 لسنة 2025").arg(1000 + i);
    entry.client = QString::fromUtf8(clients[i % 5]);
    entry.time = QStringLiteral("%1:30").arg(9 + i % 6);
    entry.caseLine = QStringLiteral("%1 لسنة 2025 مدني كلي").arg(1000 + i);
    entry.courtLine = QString::fromUtf8(courts[i % 3]);
    if (i % 3 == 0) entry.opponent = QStringLiteral("شركة الأمل للمقاولات");
    if (i % 4 == 0) entry.requirements = QStringLiteral("إحضار عقد الإيجار الأصلي وصورة البطاقة وحافظة المستندات");
    if (i % 5 == 0) entry.completed = i % 10 == 0;
    if (i % 8 == 0) entry.completionText = QStringLiteral("تم الإعلان لشخص المعلن إليه");
    if (entry.kind == dw::TaskKind::session) entry.sessionNature = QStringLiteral("جلسة تحقيق");
    day.entries.push_back(std::move(entry));
  }
  return day;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void paint(QWidget& window) {
  QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
  window.render(&image);
}

struct Timed {
  double answer = 0;
  double keystroke = 0;
  int widgets = 0;
};

Timed timeDay(dw::HomePage& page, DayContent& content, int count, int runs) {
  const dw::DaySnapshot day = makeDay(count);
  std::vector<double> answers, keystrokes;
  for (int run = 0; run < runs; ++run) {
    page.selectDay(QDate(2026, 1, 10 + run % 2));  // a full load: the block waits with its progress bar
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    content.pending->addResult(day);
    content.pending->finish();
    while (!page.daySnapshot()) QApplication::processEvents();
    QApplication::processEvents();
    paint(page);
    answers.push_back(double(clock.nsecsElapsed()) / 1e6);

    QLineEdit* search = page.searchField();
    clock.restart();
    QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QStringLiteral("ن"), Qt::NoModifier);
    QApplication::processEvents();
    paint(page);
    keystrokes.push_back(double(clock.nsecsElapsed()) / 1e6);
    search->clear();
    QApplication::processEvents();
  }
  Timed timed;
  timed.answer = median(answers);
  timed.keystroke = median(keystrokes);
  timed.widgets = int(page.findChild<dw::DayBlock*>()->findChildren<QWidget*>().size());
  return timed;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;

  auto content = std::make_shared<DayContent>();
  dw::HomePageConfig config;
  config.content = content;
  config.navigate = [](const QString&) {};
  config.now = [] { return QDateTime(QDate(2026, 1, 14), QTime(9, 0)); };
  for (const char* id : {"sessions", "tasks", "cases", "reminders", "reports"})
    config.shortcuts.insert(QString::fromLatin1(id), [] {});
  dw::HomePage page(std::move(config));
  dw::applyTheme(&page, dw::workspaceTheme());
  page.resize(1440, 900);
  page.show();
  // The window's first paint (fonts, style) is not part of a day's answer.
  timeDay(page, *content, 20, 2);

  double small = 0, large = 0;
  for (int count : {20, 320, 2000}) {
    const Timed timed = timeDay(page, *content, count, runs);
    std::printf("%5d works: answer to painted %8.2f ms, keystroke %7.2f ms, %5d widgets in the day's block\n", count,
                timed.answer, timed.keystroke, timed.widgets);
    if (count == 20) small = timed.answer;
    if (count == 2000) large = timed.answer;
  }
  std::printf("ratio: %.2f\n", large / small);
  return 0;
}
