/*
 * Finds the listed court name closest to the given hints. Both sides go through `normalize`, then
 * `score` compares each pair and `bestMatch` keeps the highest value that reaches the threshold.
 * The patterns are function-local statics, compiled once on first use and shared by later calls.
 */
#include "corvel/features/delegation_note/presentation/cubit/court_name_matching.h"

#include <QRegularExpression>
#include <QSet>

namespace corvel::court_matching {

namespace {

// "\s" is any Unicode blank here, as in the office's own texts; a digit is ASCII only.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& diacritics() {
  static const QRegularExpression pattern(QStringLiteral("[\\x{064B}-\\x{0652}]"), kUnicode);
  return pattern;
}

const QRegularExpression& alefForms() {
  static const QRegularExpression pattern(QStringLiteral("[إأآا]"), kUnicode);
  return pattern;
}

const QRegularExpression& notLetterDigitOrBlank() {
  static const QRegularExpression pattern(QStringLiteral("[^ء-ي0-9\\s]"), kUnicode);
  return pattern;
}

const QRegularExpression& blankRuns() {
  static const QRegularExpression pattern(QStringLiteral("\\s+"), kUnicode);
  return pattern;
}

// Removed only where they stand alone, in this order.
const QList<QRegularExpression>& courtWords() {
  static const QList<QRegularExpression> patterns = [] {
    QList<QRegularExpression> out;
    // The words are spelt in the unified letters, so `normalize` must unify alef, ya and ta
    // marbuta before it applies them. "محكمة" is found only once it has become "محكمه".
    for (const char* word : {"محكمه", "دائره", "ماموريه", "كلي", "جزئي", "جزئيه", "ال"})
      out.append(QRegularExpression(QStringLiteral("(^|\\s)") + QString::fromUtf8(word) + QStringLiteral("(\\s|$)"), kUnicode));
    return out;
  }();
  return patterns;
}

// Splits on plain spaces alone, so it relies on `normalize` having collapsed the blanks. As a set,
// a repeated word counts once.
QSet<QString> words(const QString& normalized) {
  const QStringList parts = normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return QSet<QString>(parts.begin(), parts.end());
}

double score(const QString& name, const QString& hint) {
  if (name == hint) return 1.0;
  if (name.contains(hint) || hint.contains(name)) return 0.9;
  return tokenOverlap(name, hint);
}

}  // namespace

QString normalize(const QString& text) {
  QString out = text.trimmed();
  // Must come before the character filter, which would turn each diacritic into a blank and split
  // the word around it.
  out.remove(diacritics());
  out.replace(alefForms(), QStringLiteral("ا"));
  out.replace(QStringLiteral("ى"), QStringLiteral("ي"));
  out.replace(QStringLiteral("ة"), QStringLiteral("ه"));
  out.replace(notLetterDigitOrBlank(), QStringLiteral(" "));
  for (const QRegularExpression& word : courtWords()) out.replace(word, QStringLiteral(" "));
  out.replace(blankRuns(), QStringLiteral(" "));
  return out.trimmed();
}

double tokenOverlap(const QString& normalizedA, const QString& normalizedB) {
  const QSet<QString> a = words(normalizedA);
  const QSet<QString> b = words(normalizedB);
  if (a.isEmpty() || b.isEmpty()) return 0.0;
  const QSet<QString> shared = QSet<QString>(a).intersect(b);
  // With two words on one side, three on the other and one shared, this gives 1 / 2 = 0.5, just
  // enough for `bestMatch`.
  return double(shared.size()) / double(std::min(a.size(), b.size()));
}

qsizetype bestMatch(const QStringList& names, const QStringList& hints) {
  QStringList normalizedHints;
  for (const QString& hint : hints) normalizedHints.append(normalize(hint));
  qsizetype best = -1;
  double bestScore = 0.0;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString name = normalize(names[i]);
    if (name.isEmpty()) continue;
    for (const QString& hint : normalizedHints) {
      // A hint made only of court words normalises to nothing, and every text contains the empty
      // one, so without this skip it would score 0.9 against each name.
      if (hint.isEmpty()) continue;
      const double value = score(name, hint);
      if (value > bestScore) {
        best = i;
        bestScore = value;
      }
    }
  }
  return bestScore >= 0.5 ? best : -1;
}

}  // namespace corvel::court_matching
