// One keystroke of the library page against the bare search it rests on, over 5,000 entries with
// 4 KB texts: (a) one QString::contains pass over the entries' folded texts, (b) the page's state
// for a typed query (match in the scope "all", years, facets, filters, order, model reset).
// Prints both medians and, last, "ratio: " (b)/(a).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "desktop_workspace/src/library_page/entry_cards.h"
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const dw::LibraryCorpus corpus(library());
  const QString typed = QStringLiteral("تعويض");  // one keystroke short of a word: many matches
  const QString query = dw::searchQuery(typed);
  dw::EntryCardModel model;
  dw::LibraryChoices choices;
  choices.searchText = typed;

  std::vector<double> bare, keystroke;
  size_t matched = 0, results = 0;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer clock;
    clock.start();
    size_t found = 0;
    for (size_t i = 0; i < corpus.entries().size(); ++i) found += corpus.texts(i).all.contains(query) ? 1 : 0;
    bare.push_back(double(clock.nsecsElapsed()) / 1e6);
    matched = found;

    clock.restart();
    const dw::LibraryLists lists = dw::deriveLists(&corpus, choices);
    model.setResults(lists.results, 3, true, choices.scope, lists.query);
    keystroke.push_back(double(clock.nsecsElapsed()) / 1e6);
    results = lists.results.size();
  }
  const double a = median(bare), b = median(keystroke);
  std::printf("entries: %d, matched: %zu, results: %zu\n", kEntries, matched, results);
  std::printf("(a) contains pass: %.3f ms\n", a);
  std::printf("(b) keystroke: %.3f ms\n", b);
  std::printf("ratio: %.2f\n", b / a);
  return 0;
}
