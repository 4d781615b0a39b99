/*
 * Turns rows of the legal library's JSON into entries, keeps them grouped by kind, and builds the
 * titles, citation lines and reading outlines for them. Row readers go through libraryText, so a
 * missing, blank or mistyped key leaves a field absent instead of failing. The kind set when an
 * entry is built later decides the shape of citation() and the parts entryParts() yields. Laws and
 * judgments get their outlines from the full JSON data instead, through lawOutline() and
 * judgmentParts(), which return trees and flat lists of ReadingPart. LibrarySnapshot holds the
 * loaded sections and is searched by kind.
 */
#include "desktop_workspace/src/contracts/library.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

// The switch has no default, so a compiler with switch warnings on can point out an enumerator
// added without a title. A value outside the enumerators falls through to the null string.
// judgment() also uses this text as a last-resort entry title.
QString label(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::laws:
      return QStringLiteral("القوانين وشرحها");
    case LibraryKind::cassation:
      return QStringLiteral("أحكام النقض");
    case LibraryKind::pdfs:
      return QStringLiteral("ملفات PDF المحامي");
    case LibraryKind::constitutional:
      return QStringLiteral("الأحكام الدستورية");
    case LibraryKind::deadlines:
      return QStringLiteral("المواعيد القانونية");
    case LibraryKind::administrative:
      return QStringLiteral("الأحكام الإدارية العليا");
  }
  return QString();
}

namespace {

// member() yields a shared null for a missing key and textValue() turns null, blank text and the
// text "null" into absent, so an optional field that holds a value is never empty. Callers can
// therefore test presence alone.
std::optional<QString> libraryText(const Json& row, std::string_view key) { return textValue(member(row, key)); }

}  // namespace

std::optional<LibraryEntry> LibraryEntry::law(const Json& row) {
  auto id = intValue(member(row, "id"));
  auto title = libraryText(row, "name");
  // Both are checked before anything is dereferenced or moved below; a row without a usable id or
  // name yields no entry rather than a partly filled one.
  if (!id || !title) return std::nullopt;
  LibraryEntry e;
  e.id = *id;
  e.kind = LibraryKind::laws;
  e.title = std::move(*title);
  e.number = libraryText(row, "number");
  e.year = libraryText(row, "year");
  e.date = libraryText(row, "publication_date");
  e.lawType = libraryText(row, "type");
  return e;
}

std::optional<LibraryEntry> LibraryEntry::judgment(const Json& row) {
  auto id = intValue(member(row, "id"));
  if (!id) return std::nullopt;
  // The category is a fixed server code: compared exactly, neither trimmed nor case-folded.
  const Json& category = member(row, "category");
  // get_ref throws on a value of another type, so this check has to come first. The reference
  // taken next points into the row and copies nothing.
  if (!category.is_string()) return std::nullopt;
  const std::string& code = category.get_ref<const std::string&>();
  LibraryEntry e;
  if (code == "cassation") {
    e.kind = LibraryKind::cassation;
  } else if (code == "constitutional") {
    e.kind = LibraryKind::constitutional;
  } else if (code == "administrative") {
    e.kind = LibraryKind::administrative;
  } else {
    // An unknown category rejects the whole row: the kind selects the citation wording, and there
    // is no neutral kind to fall back on.
    return std::nullopt;
  }
  e.id = *id;
  // The kind must already be set here, because its label is the final fallback. A row with a blank
  // main_subject and appeal_number "123" is titled "123"; with neither, it takes the section
  // title, so a judgment is never dropped for want of a title.
  e.title = textOf(row, {"main_subject", "appeal_number"}).value_or(label(e.kind));
  e.number = libraryText(row, "appeal_number");
  e.year = libraryText(row, "judicial_year");
  e.date = libraryText(row, "session_date");
  e.description = libraryText(row, "legal_principle");
  e.text = libraryText(row, "full_judgment_text");
  e.pdfUrl = libraryText(row, "pdf_url");
  e.mainSubject = libraryText(row, "main_subject");
  e.circuit = libraryText(row, "cassation_circuit");
  e.judgmentType = libraryText(row, "judgment_type");
  e.courtPanel = libraryText(row, "court_panel");
  e.topics = libraryText(row, "judgment_topics");
  e.relatedTexts = libraryText(row, "related_legal_texts");
  return e;
}

std::optional<LibraryEntry> LibraryEntry::pdf(const Json& row) {
  auto id = intValue(member(row, "id"));
  auto title = libraryText(row, "title");
  if (!id || !title) return std::nullopt;
  LibraryEntry e;
  e.id = *id;
  e.kind = LibraryKind::pdfs;
  e.title = std::move(*title);
  e.date = libraryText(row, "created_at");
  e.description = libraryText(row, "description");
  e.pdfUrl = libraryText(row, "pdf_url");
  return e;
}

std::optional<LibraryEntry> LibraryEntry::deadline(const Json& row) {
  auto id = intValue(member(row, "id"));
  auto title = libraryText(row, "name");
  if (!id || !title) return std::nullopt;
  LibraryEntry e;
  e.id = *id;
  e.kind = LibraryKind::deadlines;
  e.title = std::move(*title);
  e.description = libraryText(row, "description");
  e.text = libraryText(row, "article_text");
  e.lawName = libraryText(row, "law_name");
  e.lawNumber = libraryText(row, "law_number");
  e.lawYear = libraryText(row, "law_year");
  e.articleName = libraryText(row, "article_name");
  // Elements may be objects carrying "content" or bare values. For example [{"content": "A"}, "B",
  // null] gives the notes A and B, since null reads as absent. Anything but an array leaves the
  // notes empty.
  const Json& judgments = member(row, "cassation_judgments");
  if (judgments.is_array()) {
    for (const Json& item : judgments) {
      auto note = textValue(item.is_object() ? member(item, "content") : item);
      if (note) e.notes << *note;
    }
  }
  return e;
}

// Builds the line from whichever fields are present, with a layout chosen by kind. Absent means
// that the entry has nothing to cite: a judgment without number and date, a deadline without a law
// name, or a PDF.
std::optional<QString> LibraryEntry::citation() const {
  const auto join = [](const QStringList& pieces, const QString& separator) { return pieces.join(separator); };
  switch (kind) {
    case LibraryKind::cassation:
    case LibraryKind::constitutional:
    // The three judgment kinds share one layout and differ only in the words around the number.
    // Constitutional cases have their own prefix and suffix; the other two share the prefix and
    // differ in the suffix.
    case LibraryKind::administrative: {
      QString prefix, suffix;
      if (kind == LibraryKind::constitutional) {
        prefix = QStringLiteral("القضية رقم");
        suffix = QStringLiteral("قضائية دستورية");
      } else {
        prefix = QStringLiteral("الطعن رقم");
        suffix = kind == LibraryKind::cassation ? QStringLiteral("ق") : QStringLiteral("ق. عليا");
      }
      QStringList pieces;
      // The year only qualifies the number, so a year without a number is left out. A cassation
      // entry with number 123 and year 85 gives "الطعن رقم 123 لسنة 85 ق"; without the year, the
      // suffix goes too and "الطعن رقم 123" remains.
      if (number) {
        QString piece = prefix + QLatin1Char(' ') + *number;
        if (year) piece += QStringLiteral(" لسنة ") + *year + QLatin1Char(' ') + suffix;
        pieces << piece;
      }
      if (date) {
        // A timestamp shows as its day only: "2020-05-04 10:00:00" and "2020-05-04T10:00" alike.
        const QString day = date->section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
        pieces << QStringLiteral("جلسة ") + day;
      }
      // This test precedes the circuit on purpose: a circuit alone does not identify a judgment,
      // so it is added only to a line that already has a number or a session date.
      if (pieces.isEmpty()) return std::nullopt;
      QString line = join(pieces, QStringLiteral(" — "));
      if (circuit) line += QStringLiteral(" (") + *circuit + QLatin1Char(')');
      return line;
    }
    case LibraryKind::laws: {
      // A law's title is required when it is read, so this line has at least the title. Number and
      // year are independent here, unlike in a judgment: either may appear without the other.
      QStringList pieces{title};
      if (number) pieces << QStringLiteral("رقم ") + *number;
      if (year) pieces << QStringLiteral("لسنة ") + *year;
      return join(pieces, QStringLiteral(" "));
    }
    case LibraryKind::deadlines: {
      // The citation refers to an article of a law, so without the law's name there is nothing to
      // refer to. The article, number and year are each optional after that.
      if (!lawName) return std::nullopt;
      QStringList pieces{title, QStringLiteral("—")};
      if (articleName) pieces << *articleName;
      pieces << QStringLiteral("من ") + *lawName;
      if (lawNumber) pieces << QStringLiteral("رقم ") + *lawNumber;
      if (lawYear) pieces << QStringLiteral("لسنة ") + *lawYear;
      return join(pieces, QStringLiteral(" "));
    }
    case LibraryKind::pdfs:
      return std::nullopt;
  }
  return std::nullopt;
}

// Keeps a failed load apart from an empty one: with an error the count is unknown (absent), while
// a section that loaded without entries counts 0.
std::optional<qint64> LibrarySection::count() const {
  if (error) return std::nullopt;
  return qint64(entries.size());
}

// A kind occurs at most once in sections_, which section() relies on when it stops at the first
// match. Assigning in place keeps the order stable when a section is loaded again.
void LibrarySnapshot::set(LibraryKind kind, LibrarySection section) {
  for (auto& [k, s] : sections_) {
    if (k == kind) {
      s = std::move(section);
      return;
    }
  }
  sections_.emplace_back(kind, std::move(section));
}

// The pointer refers into the snapshot's vector. Adding a new kind with set() may reallocate it
// and leave the pointer dangling, so look the section up again after a change. Null means that the
// kind was never set, which differs from a section set with no entries.
const LibrarySection* LibrarySnapshot::section(LibraryKind kind) const {
  for (const auto& [k, s] : sections_)
    if (k == kind) return &s;
  return nullptr;
}

// Returns copies, so the result stays valid when the snapshot changes. Errors are not consulted:
// whatever entries a section holds are included.
std::vector<LibraryEntry> LibrarySnapshot::all() const {
  std::vector<LibraryEntry> entries;
  for (const auto& [kind, section] : sections_) entries.insert(entries.end(), section.entries.begin(), section.entries.end());
  return entries;
}

// Children do not count: a chapter with only a title and sections below it has no body of its own.
bool ReadingPart::hasBody() const { return description.has_value() || !notes.isEmpty() || !commentary.isEmpty(); }

QString ReadingPart::searchable() const {
  // The description always takes the first line, even when absent. A part with the single note "a"
  // and no description gives "\na", so offsets into this text must allow for the empty line.
  QStringList lines{description.value_or(QString())};
  lines << commentary << notes;
  return lines.join(QLatin1Char('\n'));
}

// Skips leading blanks through a view, without copying the note, then tests for one of two opening
// words. It is a prefix test, so the same word further inside the note does not count.
bool isCommentaryNote(const QString& note) {
  qsizetype start = 0;
  while (start < note.size() && note.at(start).isSpace()) ++start;
  const QStringView rest = QStringView(note).mid(start);
  return rest.startsWith(u"تعليق") || rest.startsWith(u"للمزيد");
}

namespace {

// Merges an article's own text and its paragraphs into one description, and splits its attached
// judgments into commentary and notes. Description A with paragraphs B and C becomes
// "A\n\nB\n\nC".
ReadingPart articlePart(const Json& article) {
  QStringList lines;
  if (auto description = libraryText(article, "description")) lines << *description;
  const Json& paragraphs = member(article, "paragraphs");
  if (paragraphs.is_array()) {
    for (const Json& paragraph : paragraphs) {
      if (!paragraph.is_object()) continue;
      // A paragraph's name stands in only when its description is absent or blank; a paragraph
      // with neither adds no gap to the text.
      if (auto line = textOf(paragraph, {"description", "name"})) lines << *line;
    }
  }
  ReadingPart part;
  part.title = libraryText(article, "name").value_or(QStringLiteral("مادة"));
  // Left absent when no text was found, so that hasBody() does not report a body made of an empty
  // string.
  if (!lines.isEmpty()) part.description = lines.join(QStringLiteral("\n\n"));
  const Json& judgments = member(article, "cassation_judgments");
  if (judgments.is_array()) {
    for (const Json& judgment : judgments) {
      if (!judgment.is_object()) continue;
      auto content = libraryText(judgment, "content");
      if (!content) continue;
      (isCommentaryNote(*content) ? part.commentary : part.notes) << *content;
    }
  }
  return part;
}

// Chapter, section: a titled level with a body of its own and the next level as children.
template <typename Child>
std::vector<ReadingPart> outlineLevel(const Json& parent, std::string_view listKey, const QString& fallbackTitle,
                                      Child child) {
  std::vector<ReadingPart> parts;
  const Json& list = member(parent, listKey);
  if (!list.is_array()) return parts;
  // Keeps the list's order and skips elements that are not objects. An item without a name still
  // gets a part under the fallback title, so its children are not lost.
  for (const Json& item : list) {
    if (!item.is_object()) continue;
    ReadingPart part;
    part.title = libraryText(item, "name").value_or(fallbackTitle);
    part.description = libraryText(item, "description");
    // The callable reads the next level from this same item, which is how lawOutline() stacks
    // levels without this function knowing how deep the tree goes.
    part.children = child(item);
    parts.push_back(std::move(part));
  }
  return parts;
}

struct RelatedGroup {
  std::string_view key;
  const char16_t* title;
};

// The order here is the order in which the groups follow the chapters in the outline. The titles
// are plain UTF-16 literals so that the table can be constexpr; relatedGroup() makes a QString of
// them and needs their terminating zero.
constexpr RelatedGroup kRelatedGroups[] = {
    {"judgments", u"الأحكام القضائية"},
    {"related_judgments", u"الأحكام ذات الصلة"},
    {"fatwas", u"الفتاوى"},
    {"legislations", u"التشريعات"},
    {"previous_legislations", u"التشريعات السابقة"},
    {"ministerial_decisions", u"القرارات الوزارية"},
    {"executive_regulations", u"اللوائح التنفيذية"},
    {"presidential_decisions", u"القرارات الرئاسية"},
    {"constitutional_judgments", u"الأحكام الدستورية"},
    {"international_agreements", u"الاتفاقيات الدولية"},
    {"institutional_decisions", u"القرارات المؤسسية"},
    {"cabinet_texts", u"نصوص مجلس الوزراء"},
};

// Gives one parent part whose children are the group's readable items, or absent when there are
// none, so that no empty heading appears in the outline.
std::optional<ReadingPart> relatedGroup(const Json& data, const RelatedGroup& group) {
  const QString groupTitle = QString::fromUtf16(group.title);
  ReadingPart part;
  part.title = groupTitle;
  const Json& list = member(data, group.key);
  if (!list.is_array()) return std::nullopt;
  int n = 0;
  for (const Json& item : list) {
    if (!item.is_object()) continue;
    auto content = libraryText(item, "content");
    if (!content) continue;
    QString body = *content;
    const auto repealDate = libraryText(item, "repeal_date");
    const auto repealReason = libraryText(item, "repeal_reason");
    // Repeal details go at the end of the item's own text, after a blank line, so they are
    // displayed and searched with it. Either one may be missing.
    if (repealDate || repealReason) {
      QStringList lines;
      if (repealDate) lines << QStringLiteral("تاريخ الإلغاء: ") + *repealDate;
      if (repealReason) lines << QStringLiteral("سبب الإلغاء: ") + *repealReason;
      body += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    }
    ReadingPart itemPart;
    // The counter moves only for items that have content, so the numbering has no gaps: of three
    // items with a blank second one, the others are numbered 1 and 2.
    itemPart.title = groupTitle + QStringLiteral(" — ") + QString::number(++n);
    itemPart.description = std::move(body);
    part.children.push_back(std::move(itemPart));
  }
  if (part.children.empty()) return std::nullopt;
  return part;
}

ReadingPart textPart(const QString& title, const QString& body) {
  ReadingPart part;
  part.title = title;
  part.description = body;
  return part;
}

}  // namespace

std::vector<ReadingPart> lawOutline(const Json& data) {
  auto articles = [](const Json& section) {
    std::vector<ReadingPart> parts;
    const Json& list = member(section, "articles");
    if (!list.is_array()) return parts;
    for (const Json& article : list)
      if (article.is_object()) parts.push_back(articlePart(article));
    return parts;
  };
  // Built from the inside out: articles is the child reader of sections, and sections that of
  // chapters. The capture by reference holds because both lambdas are used only within this call.
  auto sections = [&articles](const Json& chapter) {
    return outlineLevel(chapter, "sections", QStringLiteral("فصل"), articles);
  };
  std::vector<ReadingPart> parts = outlineLevel(data, "chapters", QStringLiteral("باب"), sections);
  for (const auto& group : kRelatedGroups)
    if (auto part = relatedGroup(data, group)) parts.push_back(std::move(*part));
  return parts;
}

std::vector<ReadingPart> judgmentParts(const Json& data) {
  std::vector<ReadingPart> parts;
  // Each text is read on its own and skipped when blank, so the result may have from zero to three
  // parts, in this fixed order.
  if (auto text = libraryText(data, "legal_principle")) parts.push_back(textPart(QStringLiteral("المبدأ القانوني"), *text));
  if (auto text = libraryText(data, "full_judgment_text")) parts.push_back(textPart(QStringLiteral("نص الحكم"), *text));
  if (auto text = libraryText(data, "judgment_outcome")) parts.push_back(textPart(QStringLiteral("منطوق الحكم"), *text));
  return parts;
}

std::vector<ReadingPart> entryParts(const LibraryEntry& entry) {
  std::vector<ReadingPart> parts;
  // For a deadline the article's wording comes before its explanation. Laws and judgments match
  // neither branch and give an empty list, as their outlines are read from the full data.
  if (entry.kind == LibraryKind::deadlines) {
    if (entry.text) parts.push_back(textPart(QStringLiteral("نص المادة"), *entry.text));
    if (entry.description) parts.push_back(textPart(QStringLiteral("الشرح"), *entry.description));
  } else if (entry.kind == LibraryKind::pdfs) {
    if (entry.description) parts.push_back(textPart(QStringLiteral("التفاصيل"), *entry.description));
  }
  return parts;
}

}  // namespace desktop_workspace
