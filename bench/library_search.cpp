// One keystroke of the library page against the bare search it rests on, over 5,000 entries with
// 4 KB texts, on the page shown themed at 1440 by 900:
//   (a) the baseline: one QString::contains pass over the entries' folded texts, and the page's
//       window painted as it stands;
//   (b) the page's state for a typed query (match in the scope "all", years, facets, filters,
//       order, model reset), without the page;
//   (c) the page itself: the last key of the query typed into its search field, the event loop's
//       pass that follows (its redraw of heading, filters and results), and the window painted.
// Prints the three medians and, last, "ratio: " (c)/(a).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/library_page/entry_cards.h"
#include "desktop_workspace/src/library_page/library_page.h"
#include "desktop_workspace/src/library_page/library_state.h"

namespace dw = desktop_workspace;

namespace {

constexpr int kEntries = 5000;
constexpr int kRuns = 15;

QString words(QRandomGenerator& random, int bytes) {
  static const QStringList vocabulary{
      QStringLiteral("الإيجار"), QStringLiteral("المستأجر"), QStringLiteral("المحكمة"), QStringLiteral("الطعن"),
      QStringLiteral("الحكم"),   QStringLiteral("النقض"),    QStringLiteral("الدعوى"),  QStringLiteral("العقد"),
      QStringLiteral("الورثة"),  QStringLiteral("التعويض"),  QStringLiteral("الإثبات"), QStringLiteral("Appeal"),
      QStringLiteral("المادة"),  QStringLiteral("القانون"),  QStringLiteral("الدائرة"), QStringLiteral("الميعاد")};
  QString text;
  while (text.size() * 2 < bytes) text += vocabulary[int(random.bounded(vocabulary.size()))] + QLatin1Char(' ');
  return text;
}

dw::LibrarySnapshot library() {
  QRandomGenerator random(41);
  dw::LibrarySection rulings;
  for (int i = 0; i < kEntries; ++i) {
    dw::LibraryEntry entry;
    entry.id = i + 1;
    entry.kind = dw::LibraryKind::cassation;
    entry.title = QStringLiteral("طعن %1 ").arg(i) + words(random, 80);
    entry.number = QString::number(1000 + i);
    entry.year = QString::number(60 + i % 30);
    entry.circuit = QStringLiteral("الدائرة %1").arg(i % 12);
    entry.courtPanel = QStringLiteral("الهيئة %1").arg(i % 3);
    entry.judgmentType = i % 2 ? QStringLiteral("رفض") : QStringLiteral("نقض وإحالة");
    entry.mainSubject = QStringLiteral("موضوع %1").arg(i % 25);
    entry.description = words(random, 600);
    entry.text = words(random, 4096);
    rulings.entries.push_back(entry);
  }
  dw::LibrarySnapshot snapshot;
  snapshot.set(dw::LibraryKind::cassation, rulings);
  return snapshot;
}

class LibraryContent : public dw::DesktopRepository {
 public:
  explicit LibraryContent(dw::LibrarySnapshot snapshot) : snapshot_(std::move(snapshot)) {}
  QFuture<dw::DaySnapshot> day(const QDate&) override { return dw::readyFuture(dw::DaySnapshot{}); }
  QFuture<dw::MonthSnapshot> month(const QDate&) override { return dw::readyFuture(dw::MonthSnapshot{}); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return dw::readyFuture(std::vector<dw::LegalNewsEntry>{}); }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(snapshot_); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }

 private:
  dw::LibrarySnapshot snapshot_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const dw::LibrarySnapshot snapshot = library();
  const dw::LibraryCorpus corpus(snapshot);
  const QString typed = QStringLiteral("تعويض");  // one keystroke short of a word: many matches
  const QString query = dw::searchQuery(typed);
  dw::EntryCardModel model;
  dw::LibraryChoices choices;
  choices.searchText = typed;

  dw::LibraryPage page(std::make_shared<LibraryContent>(snapshot), {});
  dw::applyTheme(&page, dw::workspaceTheme());
  page.resize(1440, 900);
  page.show();
  while (!page.snapshot()) QApplication::processEvents();
  QApplication::processEvents();
  QLineEdit* search = page.searchField()->input();
  QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);

  std::vector<double> bare, keystroke, onPage;
  size_t matched = 0, results = 0, shown = 0;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer clock;
    clock.start();
    size_t found = 0;
    for (size_t i = 0; i < corpus.entries().size(); ++i) found += corpus.texts(i).all.contains(query) ? 1 : 0;
    page.render(&image);
    bare.push_back(double(clock.nsecsElapsed()) / 1e6);
    matched = found;

    clock.restart();
    const dw::LibraryLists lists = dw::deriveLists(&corpus, choices);
    model.setResults(lists.results, 3, true, choices.scope, lists.query);
    keystroke.push_back(double(clock.nsecsElapsed()) / 1e6);
    results = lists.results.size();

    search->setText(typed.chopped(1));
    QApplication::processEvents();
    clock.restart();
    QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, typed.right(1), Qt::NoModifier);
    QApplication::processEvents();
    page.render(&image);
    onPage.push_back(double(clock.nsecsElapsed()) / 1e6);
    shown = page.lists().results.size();
  }
  const double a = median(bare), b = median(keystroke), c = median(onPage);
  std::printf("entries: %d, matched: %zu, results: %zu, on the page: %zu\n", kEntries, matched, results, shown);
  std::printf("(a) contains pass and a repaint: %.3f ms\n", a);
  std::printf("(b) keystroke: %.3f ms\n", b);
  std::printf("(c) keystroke on the page, painted: %.3f ms\n", c);
  std::printf("ratio: %.2f\n", c / a);
  return 0;
}
