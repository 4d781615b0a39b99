/*
 * Holds the widget-free rules of the judicial screens: folding and matching search text, grouping
 * circuits by court, wording circuit tiles, resolving agenda links and choosing column counts. A
 * CircuitIndex prepares each row's tile and folded search text once; searchTokens folds the query
 * the same way, and match then only compares substrings. Both sides must keep going through
 * normalizedSearchText, or equal words would stop matching. Agendas use a simpler lowercase search
 * of their own.
 */
#include "desktop_workspace/src/catalog_page/judicial_rules.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

namespace {

// Arabic vowel marks and the tatweel stretch are dropped without leaving a gap, so a vowelled word
// equals its bare form.
bool isFoldedAway(char16_t c) { return (c >= 0x064B && c <= 0x0652) || c == 0x0640; }

char16_t foldedLetter(char16_t c) {
  switch (c) {
    case 0x0623:  // أ
    case 0x0625:  // إ
    case 0x0622:  // آ
      return 0x0627;
    case 0x0649:  // ى
      return 0x064A;
    case 0x0629:  // ة
      return 0x0647;
    case 0x0624:  // ؤ
      return 0x0648;
    case 0x0626:  // ئ
      return 0x064A;
    default:
      break;
  }
  // Arabic-Indic digits become ASCII ones: U+0665 is 5 past U+0660, giving '5'.
  if (c >= 0x0660 && c <= 0x0669) return char16_t(u'0' + (c - 0x0660));
  return c;
}

bool isKept(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         (c >= 0x0600 && c <= 0x06FF);
}

// Tokens are compared after folding, and the folding turns ئ into ي: the list goes through the same
// folding, or "دائره" could never match and a search for "دائرة 5" would find nothing.
const QSet<QString>& stopWords() {
  // Built on the first call and shared afterwards.
  static const QSet<QString> words = [] {
    QSet<QString> folded;
    for (const char16_t* word : {u"محكمه", u"دائره", u"قضيه", u"محضر", u"اعلان", u"جلسه"})
      folded.insert(normalizedSearchText(QString::fromUtf16(word)));
    return folded;
  }();
  return words;
}

QString valueText(const Json& row, std::string_view key) { return textValue(member(row, key)).value_or(QString()); }

// The fields a circuit search looks into; a key added here becomes searchable with no other
// change.
const std::string_view kSearchedKeys[] = {"court_name", "court_number", "court_type",   "case_type",  "meeting_days",
                                          "week",       "meeting_place", "court_degree", "judge_name"};

// Telegram's and Google's hosts, matched whole or as a parent domain.
bool hostIsOrUnder(const QString& host, const QString& domain) {
  // The added dot makes the match stop at a label boundary: "x.t.me" is under "t.me", but
  // "chat.me" is not.
  return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

}  // namespace

// Each letter is folded first, then dropped, kept or turned into a gap. A run of other characters
// gives a single space, so "A -- B" becomes "a b", and the final trim removes gaps at the ends.
QString normalizedSearchText(const QString& text) {
  const QString lower = text.toLower();
  QString out;
  out.reserve(lower.size());
  bool inGap = false;
  for (QChar qc : lower) {
    const char16_t c = foldedLetter(qc.unicode());
    if (isFoldedAway(c)) continue;
    if (isKept(c)) {
      out.append(QChar(c));
      inGap = false;
    } else if (!inGap) {
      out.append(QLatin1Char(' '));
      inGap = true;
    }
  }
  return out.trimmed();
}

// Stop words are dropped only as whole tokens: "دائرة 5" leaves just "5". A query made of stop
// words alone gives an empty list, which match treats as no filter.
QStringList searchTokens(const QString& searchText) {
  QStringList tokens;
  for (const QString& piece : normalizedSearchText(searchText.trimmed()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (!stopWords().contains(piece)) tokens << piece;
  return tokens;
}

// Lines whose value is absent stay unset, except the days, which always get a line with a fallback
// text.
CircuitTile circuitTile(const Json& row) {
  CircuitTile tile;
  if (auto number = textValue(member(row, "court_number"))) tile.number = QStringLiteral("الدائرة رقم ") + *number;
  if (auto week = textValue(member(row, "week"))) tile.week = QStringLiteral("الأسبوع: ") + *week;
  QStringList types;
  for (std::string_view key : {std::string_view("court_type"), std::string_view("case_type")})
    if (auto text = textValue(member(row, key))) types << *text;
  if (!types.isEmpty()) tile.types = types.join(QStringLiteral(" • "));
  tile.days = QStringLiteral("أيام الانعقاد: ") +
              textValue(member(row, "meeting_days")).value_or(QStringLiteral("غير محدد"));
  if (auto place = textValue(member(row, "meeting_place"))) tile.place = QStringLiteral("مكان الانعقاد: ") + *place;
  return tile;
}

// A null list is replaced by an empty one, so rows_ can always be dereferenced. tiles_ and
// courtOf_ run parallel to the rows, while candidates_ holds only rows with a court.
CircuitIndex::CircuitIndex(RowList rows) : rows_(rows ? std::move(rows) : std::make_shared<const QList<Json>>()) {
  const QList<Json>& list = *rows_;
  tiles_.reserve(std::size_t(list.size()));
  courtOf_.assign(std::size_t(list.size()), -1);
  QHash<QString, int> courtIds;
  for (int i = 0; i < list.size(); ++i) {
    const Json& row = list[i];
    tiles_.push_back(circuitTile(row));
    const std::optional<QString> court = textValue(member(row, "court_name"));
    // Such a row keeps its tile and a court of -1, but can never appear in a match.
    if (!court) continue;
    // Ids follow first appearance, and names are compared exactly: courts A, B, A get 0, 1, 0.
    auto found = courtIds.constFind(*court);
    int id = 0;
    if (found == courtIds.constEnd()) {
      id = int(courtNames_.size());
      courtIds.insert(*court, id);
      courtNames_.push_back(*court);
    } else {
      id = *found;
    }
    courtOf_[std::size_t(i)] = id;
    QStringList parts;
    for (std::string_view key : kSearchedKeys) parts << valueText(row, key);
    // The spaces between the joined fields keep a token from matching across two of them, since
    // tokens contain no spaces.
    candidates_.push_back({i, id, normalizedSearchText(parts.join(QLatin1Char(' ')))});
  }
}

// Every token must occur somewhere in the row's text, as a substring, so "5" also finds "15".
// Positions in the groups index result.rows, not the original list: if rows 2, 4 and 7 match with
// courts A, B, A, then A holds positions 0 and 2, and B holds 1.
CircuitMatch CircuitIndex::match(const QStringList& tokens) const {
  CircuitMatch result;
  std::vector<int> groupOfCourt(courtNames_.size(), -1);
  for (const Candidate& candidate : candidates_) {
    const bool matches = std::all_of(tokens.cbegin(), tokens.cend(),
                                     [&candidate](const QString& token) { return candidate.text.contains(token); });
    if (!matches) continue;
    const int position = int(result.rows.size());
    result.rows << candidate.row;
    // A reference, so the group made for a court's first match is remembered for its later ones.
    // Groups therefore come in the order of their first matching row.
    int& group = groupOfCourt[std::size_t(candidate.court)];
    if (group < 0) {
      group = int(result.groups.size());
      result.groups.append(CourtGroup{courtNames_[std::size_t(candidate.court)], {}});
    }
    result.groups[group].positions << position;
  }
  return result;
}

// Truncates before clamping: 1000 gives 3, anything under 260 gives 1, and 1560 or more gives 6.
int gridColumns(double designWidth) { return std::clamp(int(designWidth / 260), 1, 6); }

QList<int> matchingAgendas(const QList<Json>& rows, const QString& searchText) {
  const QString query = searchText.trimmed().toLower();
  QList<int> shown;
  for (int i = 0; i < rows.size(); ++i) {
    const std::optional<QString> name = textValue(member(rows[i], "name"));
    // Rows without a name are left out even when the query is empty.
    if (!name) continue;
    if (query.isEmpty() || name->toLower().contains(query) ||
        textValue(member(rows[i], "type")).value_or(QString()).toLower().contains(query))
      shown << i;
  }
  return shown;
}

std::optional<QString> agendaAddress(const Json& row) {
  const std::optional<QString> link = textValue(member(row, "link"));
  if (!link) return std::nullopt;
  if (link->startsWith(QLatin1String("https://"))) return *link;
  if (link->startsWith(QLatin1String("http://"))) return QStringLiteral("https://") + link->mid(7);
  return QStringLiteral("https://") + *link;
}

std::optional<AgendaSource> agendaSource(const Json& row) {
  const std::optional<QString> address = agendaAddress(row);
  if (!address) return std::nullopt;
  // Only the host is compared, so a known domain in the path or query does not count. An address
  // that strict parsing rejects has an empty host and so no source.
  const QString host = QUrl(*address, QUrl::StrictMode).host().toLower();
  if (host.isEmpty()) return std::nullopt;
  for (const char* domain : {"t.me", "telegram.me", "telegram.org"})
    if (hostIsOrUnder(host, QString::fromLatin1(domain)))
      return AgendaSource{QStringLiteral("تيليجرام"), judicial_icons::send};
  // Matched exactly, unlike the Telegram domains, which also accept their subdomains.
  if (host == QLatin1String("drive.google.com") || host == QLatin1String("docs.google.com"))
    return AgendaSource{QStringLiteral("Google Drive"), judicial_icons::cloud};
  return std::nullopt;
}

// Each limit belongs to the wider layout: 560 gives 2 columns, 900 gives 3 and 1240 gives 4.
int agendaCardColumns(double designWidth) {
  if (designWidth < 560) return 1;
  if (designWidth < 900) return 2;
  if (designWidth < 1240) return 3;
  return 4;
}

}  // namespace desktop_workspace
