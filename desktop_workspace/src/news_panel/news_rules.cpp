/*
 * Turns raw news records into what the news screens need: readable text, comparable instants, a
 * sorted or filtered list and card sizes. Every function works from its arguments alone and
 * returns a new value, so they can be called in any order. newestFirst takes its sort keys from
 * newsMoment, and storyExcerpt passes each piece of a story through newsPlain. The regular
 * expressions are function statics, compiled on the first call and reused.
 */
#include "desktop_workspace/src/news_panel/news_rules.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>
#include <numeric>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

// The order of the steps matters. Script and style blocks go first, contents included, because
// removing just their tags would leave the code behind as text. Line-ending tags become newlines
// before the remaining tags are dropped, or paragraphs would run together. Entities come last, so
// an escaped "&lt;b&gt;" ends as the visible text "<b>" and is not taken for a tag.
QString newsPlain(const QString& html) {
  static const QRegularExpression scripts(QStringLiteral("<(script|style)[^>]*>[\\s\\S]*?</\\1>"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|</p>|</div>|</li>"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
  QString text = html;
  text.remove(scripts);
  text.replace(breaks, QStringLiteral("\n"));
  text.remove(tags);
  text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&#39;"), QLatin1String("'"));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  return text.trimmed();
}

std::optional<QDateTime> newsMoment(const QString& date) {
  // Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 the zone. Parts left out are
  // captured as empty strings and toInt() makes them 0, so "20240501 14" means 14:00:00.000.
  static const QRegularExpression grammar(QStringLiteral(
      "^(\\d{4})-?(\\d{2})-?(\\d{2})"
      "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?"
      "(Z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
  const QRegularExpressionMatch match = grammar.match(date.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  if (!day.isValid()) return std::nullopt;
  const int hours = match.captured(4).toInt(), minutes = match.captured(5).toInt(), seconds = match.captured(6).toInt();
  int millis = 0;
  // Pads or cuts the fraction to three digits: "5" becomes "500", which is 500 ms, and "123456"
  // becomes 123.
  if (!match.captured(7).isEmpty()) millis = (match.captured(7) + QStringLiteral("00")).left(3).toInt();
  const QTime time(hours, minutes, seconds, millis);
  if (!time.isValid()) return std::nullopt;
  const QString zone = match.captured(8);
  if (zone.isEmpty()) return localDateTime(day, time);
  if (zone == QLatin1String("Z")) return QDateTime(day, time, Qt::UTC);
  const QString digits = QString(zone).remove(QLatin1Char(':'));
  const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
  // With the colon gone the digits sit at fixed places: "+05:30" is read as "+0530" and gives 5 *
  // 3600 + 30 * 60 = 19800 seconds. "-03" has no minute digits, so they count as 0 and the result
  // is -10800.
  const int offset = sign * (digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60);
  return QDateTime(day, time, Qt::OffsetFromUTC, offset);
}

std::vector<LegalNewsEntry> newestFirst(const std::vector<LegalNewsEntry>& items) {
  std::vector<std::optional<qint64>> moments;
  moments.reserve(items.size());
  for (const LegalNewsEntry& item : items) {
    std::optional<QDateTime> moment = item.date ? newsMoment(*item.date) : std::nullopt;
    moments.push_back(moment ? std::optional<qint64>(moment->toMSecsSinceEpoch()) : std::nullopt);
  }
  // Sorts positions instead of entries, so each date is parsed once and not on every comparison.
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&moments](size_t a, size_t b) {
    // With a moment missing, a goes first only if it has one and b has not. Two missing moments
    // compare as equal, which keeps this a valid strict ordering and leaves their order to the
    // stable sort.
    if (!moments[a] || !moments[b]) return moments[a].has_value() && !moments[b].has_value();
    return *moments[a] > *moments[b];
  });
  std::vector<LegalNewsEntry> sorted;
  sorted.reserve(items.size());
  for (size_t index : order) sorted.push_back(items[index]);
  return sorted;
}

QStringList newsCategories(const std::vector<LegalNewsEntry>& items) {
  QStringList categories;
  for (const LegalNewsEntry& item : items)
    if (item.category && !categories.contains(*item.category)) categories << *item.category;
  std::sort(categories.begin(), categories.end());
  return categories;
}

std::vector<LegalNewsEntry> filterBulletin(const std::vector<LegalNewsEntry>& items,
                                           const std::optional<QString>& category, const QString& typedQuery) {
  const QString query = typedQuery.trimmed().toLower();
  std::vector<LegalNewsEntry> kept;
  for (const LegalNewsEntry& item : items) {
    // An item without a category differs from any given one, so it drops out as soon as a category
    // is chosen.
    if (category && item.category != *category) continue;
    // Title and subtitle are searched as one string joined by a space, so a query may span the
    // two: "tax law" finds the title "Tax" with the subtitle "Law".
    if (!query.isEmpty() &&
        !(item.title + QLatin1Char(' ') + item.subtitle.value_or(QString())).toLower().contains(query))
      continue;
    kept.push_back(item);
  }
  return kept;
}

bool carouselWide(double width, int count) { return width >= 900 && count > 1; }

// A wide carousel takes a third of the width less 52: at 1200 that is 1148 / 3, about 383, while
// 900 gives about 283 and is raised to 300. Otherwise one card takes the width less 8, so 400
// gives 392.
double carouselCardWidth(double width, int count) {
  if (carouselWide(width, count)) return std::clamp((width - 52) / 3, 300.0, 460.0);
  return std::clamp(width - 8, 280.0, 460.0);
}

int wrapIndex(int index, int count) {
  if (count <= 0) return 0;
  // In C++ the remainder keeps the sign of the index: -1 % 5 is -1, which the next line turns into
  // 4.
  const int rest = index % count;
  return rest < 0 ? rest + count : rest;
}

QString storyExcerpt(const LegalNewsEntry& item) {
  QStringList pieces;
  auto add = [&pieces](const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return;
    const QString plain = newsPlain(*text);
    // Checked again after the reduction, because markup without text, such as "<p></p>", passes
    // the first test and still leaves nothing.
    if (!plain.isEmpty()) pieces << plain;
  };
  add(item.subtitle);
  for (const NewsParagraph& paragraph : item.paragraphs()) {
    add(paragraph.heading);
    add(paragraph.body);
  }
  return pieces.join(QLatin1Char('\n'));
}

bool usablePictureAddress(const QString& address) {
  // Strict parsing makes a malformed address invalid, where the tolerant mode would try to repair
  // it.
  const QUrl url(address, QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
         url.userInfo().isEmpty();
}

}  // namespace desktop_workspace
