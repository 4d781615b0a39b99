/*
 * Turns host rows into PanelDocument values and derives from them what the panel displays.
 * recordDocumentRows finds the list in a record, parseDocuments converts its rows, and
 * documentPasses, the counting functions and the text helpers work on the result. The functions
 * keep no state, so their order matters only through the data passed on. Kinds are computed from
 * the type text through documentTypeGroupOf on each use and are not stored in the document.
 */
#include "desktop_workspace/src/documents_panel/document_rules.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {
namespace {

// Removes every dot, not just a leading one, and works on a copy because remove changes the string
// in place.
QString undotted(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char('.'));
  return out;
}

// A value that is not an array gives nullopt, while an array without any objects gives an empty
// list. recordDocumentRows relies on that difference.
std::optional<QList<Json>> listAt(const Json& record, std::string_view key) {
  const Json& value = member(record, key);
  if (!value.is_array()) return std::nullopt;
  QList<Json> rows;
  for (const Json& item : value)
    if (item.is_object()) rows.append(item);
  return rows;
}

}  // namespace

// Trimming comes after the dots are gone, so " .PDF " becomes "pdf". The whole remaining text must
// match: "tar.gz" turns into "targz" and falls to other, as does a missing type.
DocumentTypeGroup documentTypeGroupOf(const std::optional<QString>& text) {
  if (!text) return DocumentTypeGroup::other;
  const QString kind = undotted(text->toLower()).trimmed();
  if (kind == u"pdf") return DocumentTypeGroup::pdf;
  if (kind == u"doc" || kind == u"docx") return DocumentTypeGroup::word;
  if (kind == u"jpg" || kind == u"jpeg" || kind == u"png") return DocumentTypeGroup::image;
  if (kind == u"xls" || kind == u"xlsx") return DocumentTypeGroup::sheet;
  return DocumentTypeGroup::other;
}

// The switch has no default, so a compiler can warn about a new kind that is not handled. The
// return after it serves other and any value outside the enum.
QString documentTypeLabel(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return QStringLiteral("PDF");
    case DocumentTypeGroup::word: return QStringLiteral("Word");
    case DocumentTypeGroup::image: return QStringLiteral("صور");
    case DocumentTypeGroup::sheet: return QStringLiteral("Excel");
    case DocumentTypeGroup::other: break;
  }
  return QStringLiteral("أخرى");
}

QColor documentTypeColor(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return QColor(0xC0, 0x46, 0x3C);
    case DocumentTypeGroup::word: return QColor(0x2F, 0x6D, 0xB5);
    case DocumentTypeGroup::image: return QColor(0x2E, 0x8B, 0x6A);
    case DocumentTypeGroup::sheet: return QColor(0x1F, 0x7A, 0x6D);
    case DocumentTypeGroup::other: break;
  }
  return QColor(0x6E, 0x7A, 0x8A);
}

MaterialIcon documentTypeIcon(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return MaterialIcon{0xe415};    // picture_as_pdf
    case DocumentTypeGroup::word: return MaterialIcon{0xe873};   // description
    case DocumentTypeGroup::image: return MaterialIcon{0xe3f4};  // image
    case DocumentTypeGroup::sheet: return MaterialIcon{0xe265};  // table_chart
    case DocumentTypeGroup::other: break;
  }
  return MaterialIcon{0xe24d};  // insert_drive_file
}

// Both limits are exclusive: 1023 gives "1023 B" and 1024 gives "1.0 KB". Rounding happens after
// the unit is chosen, so 1048575 shows as "1024.0 KB" and not as "1.0 MB".
QString formatBytes(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  if (bytes < 1048576) return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
  return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

// The two owners use different keys for the name and fill different fields: size and description
// are read only for a case, category only for a client. The rest stay nullopt, and documentMeta
// leaves them out.
std::optional<PanelDocument> parseDocument(const Json& row, DocumentOwner owner) {
  const bool isCase = owner == DocumentOwner::caseFile;
  PanelDocument doc;
  const auto name = isCase ? textOf(row, {"name", "title"})
                           : textOf(row, {"title", "name", "document_name", "document_title"});
  if (!name) return std::nullopt;
  doc.name = *name;
  doc.type = textOf(row, {"type", "extension", "document_type"});
  if (isCase) {
    doc.size = textOf(row, {"size"});
    doc.description = textOf(row, {"description"});
  } else {
    doc.category = textOf(row, {"category"});
  }
  doc.path = textOf(row, {"path", "file_path", "file_url", "url"});
  // The whole row is kept, including keys that are not read here.
  doc.sourceRow = row;
  return doc;
}

// The owner's preferred key wins as soon as it holds an array, even an empty one. For a case,
// "documents": [] hides a filled "document", while a null "documents" falls through to it.
std::optional<QList<Json>> recordDocumentRows(const Json& record, DocumentOwner owner) {
  const bool isCase = owner == DocumentOwner::caseFile;
  if (auto rows = listAt(record, isCase ? "documents" : "document")) return rows;
  return listAt(record, isCase ? "document" : "documents");
}

QList<PanelDocument> parseDocuments(const QList<Json>& rows, DocumentOwner owner) {
  QList<PanelDocument> out;
  for (const Json& row : rows)
    if (auto doc = parseDocument(row, owner)) out.append(std::move(*doc));
  return out;
}

// The prefix keeps a case and a client with the same id apart: "caseFile:42" against "client:42".
QString documentSessionKey(DocumentOwner owner, const Json& record) {
  const QString id = textForm(member(record, "id"));
  return (owner == DocumentOwner::caseFile ? QStringLiteral("caseFile:") : QStringLiteral("client:")) + id;
}

// The conditions add up, and an unset one lets everything through. A document without a category
// fails any category filter, because an empty optional never equals a set one.
bool documentPasses(const PanelDocument& document, const DocumentFilter& filter) {
  if (filter.kind && documentTypeGroupOf(document.type) != *filter.kind) return false;
  if (filter.category && document.category != filter.category) return false;
  const QString search = filter.search.trimmed();
  if (search.isEmpty()) return true;
  // The three texts are searched as one string with spaces between, so "Contract Lease" finds a
  // document named "Contract" whose description is "Lease". The comparison is case-sensitive.
  const QString haystack = document.name + QLatin1Char(' ') + document.description.value_or(QString()) +
                           QLatin1Char(' ') + document.category.value_or(QString());
  return haystack.contains(search, Qt::CaseSensitive);
}

// A kind is appended when first met and counted up afterwards, so types pdf, png, pdf give pdf 2,
// image 1. The linear search is cheap, as there are at most five kinds.
QList<std::pair<DocumentTypeGroup, int>> kindCounts(const QList<PanelDocument>& documents) {
  QList<std::pair<DocumentTypeGroup, int>> counts;
  for (const auto& doc : documents) {
    const auto group = documentTypeGroupOf(doc.type);
    auto it = std::find_if(counts.begin(), counts.end(), [group](const auto& c) { return c.first == group; });
    if (it == counts.end())
      counts.append({group, 1});
    else
      ++it->second;
  }
  return counts;
}

// The outer loop over the fixed kinds sets the order. The break leaves only the inner loop, so
// each kind is added once however many documents have it.
QList<DocumentTypeGroup> presentKinds(const QList<PanelDocument>& documents) {
  QList<DocumentTypeGroup> kinds;
  for (const auto group : kDocumentTypeGroups)
    for (const auto& doc : documents)
      if (documentTypeGroupOf(doc.type) == group) {
        kinds.append(group);
        break;
      }
  return kinds;
}

QStringList presentCategories(const QList<PanelDocument>& documents) {
  QStringList categories;
  for (const auto& doc : documents)
    if (doc.category && !categories.contains(*doc.category)) categories.append(*doc.category);
  return categories;
}

// A host list that shows nothing still prints "(0)"; the count is dropped only when there is no
// host list and nothing to show.
QString documentsTitle(bool hasHostList, int shown) {
  if (!hasHostList && shown == 0) return QStringLiteral("المستندات");
  return QStringLiteral("المستندات (") + QString::number(shown) + QLatin1Char(')');
}

// A type of ".pdf" with a size of "1.5 KB" gives "PDF  •  1.5 KB"; absent parts leave no stray
// separator.
QString documentMeta(const PanelDocument& document) {
  QStringList parts;
  if (document.type) parts << undotted(*document.type).toUpper();
  if (document.size) parts << *document.size;
  if (document.category) parts << *document.category;
  return parts.join(QStringLiteral("  •  "));
}

// The limits themselves belong to the smaller count: 900 gives two columns and 560 gives one.
int documentGridColumns(double width) {
  if (width > 900) return 3;
  if (width > 560) return 2;
  return 1;
}

// Lower case and without dots, the form the add dialog compares a picked file's extension with.
// Spreadsheets have a kind of their own but are in neither list.
QStringList allowedExtensions(bool image) {
  return image ? QStringList{"jpg", "jpeg", "png"} : QStringList{"pdf", "doc", "docx"};
}

// Testing for above 0 covers both a name without a dot (-1) and a leading dot (0). "a.tar.gz"
// becomes "a.tar", and ".env" stays whole.
QString nameWithoutExtension(const QString& fileName) {
  const auto dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? fileName.left(dot) : fileName;
}

// Dots go before the cut, so they do not use up the four places: ".jpeg2000" gives "JPEG".
QString badgeExtension(const std::optional<QString>& extension) {
  if (!extension) return QString();
  return undotted(*extension).toUpper().left(4);
}

}  // namespace desktop_workspace
