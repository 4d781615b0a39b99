#include "corvel/core/text/arabic_alphabet.h"

namespace corvel {
namespace {

bool isDroppedMark(char16_t c) {
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640;
}

char16_t folded(char16_t c) {
  switch (c) {
    case u'أ':
    case u'إ':
    case u'آ':
    case u'ٱ':
    case u'ء':
      return u'ا';
    case u'ة':
      return u'ه';
    case u'ى':
    case u'ئ':
      return u'ي';
    case u'ؤ':
      return u'و';
    default:
      return c;
  }
}

int compareCodeUnits(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Whether a normal form starts with one of the 28 letters: looked at as one code unit, since every
// list is sorted by it and a text per name would cost more than the sort.
bool startsWithIndexLetter(const QString& normal) {
  static const QString letters = arabicIndexLetters().join(QString());
  return !normal.isEmpty() && letters.contains(normal.front());
}

QString indexLetterOfNormal(const QString& normal) {
  return startsWithIndexLetter(normal) ? normal.left(1) : QStringLiteral("#");
}

}  // namespace

const QStringList& arabicIndexLetters() {
  static const QStringList letters = QStringLiteral("ا ب ت ث ج ح خ د ذ ر ز س ش ص ض ط ظ ع غ ف ق ك ل م ن ه و ي")
                                         .split(QLatin1Char(' '));
  return letters;
}

QString normalizeArabicName(const QString& name) {
  // Marks are dropped after trimming, so blanks they leave at the ends stay (as single blanks).
  const QString trimmed = name.trimmed();
  QString out;
  out.reserve(trimmed.size());
  bool inSpace = false;
  for (QChar ch : trimmed) {
    const char16_t c = ch.unicode();
    if (isDroppedMark(c)) continue;
    if (ch.isSpace()) {
      if (!inSpace) out.append(QLatin1Char(' '));
      inSpace = true;
      continue;
    }
    inSpace = false;
    out.append(QChar(folded(c)));
  }
  return std::move(out).toLower();
}

QString nameIndexLetter(const QString& name) { return indexLetterOfNormal(normalizeArabicName(name)); }

namespace detail {

ArabicNameSortKey arabicNameSortKey(const QString& name) {
  ArabicNameSortKey key;
  key.normal = normalizeArabicName(name);
  key.unlettered = !startsWithIndexLetter(key.normal);
  key.raw = name;
  return key;
}

int compareArabicNameKeys(const ArabicNameSortKey& a, const ArabicNameSortKey& b) {
  if (a.unlettered != b.unlettered) return a.unlettered ? 1 : -1;
  if (int byNormal = compareCodeUnits(a.normal, b.normal)) return byNormal;
  return compareCodeUnits(a.raw, b.raw);
}

}  // namespace detail

int compareArabicNames(const QString& a, const QString& b) {
  return detail::compareArabicNameKeys(detail::arabicNameSortKey(a), detail::arabicNameSortKey(b));
}

}  // namespace corvel
