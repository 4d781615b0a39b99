#pragma once
// What the documents panel shows, as pure functions: the kind of a file, the documents read from a
// record's rows, the filters, the header's counts and the texts under each document.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

enum class DocumentOwner { caseFile, client };

// The kinds, in the order in which chips list them.
enum class DocumentTypeGroup { pdf, word, image, sheet, other };
inline constexpr DocumentTypeGroup kDocumentTypeGroups[] = {DocumentTypeGroup::pdf, DocumentTypeGroup::word,
                                                            DocumentTypeGroup::image, DocumentTypeGroup::sheet,
                                                            DocumentTypeGroup::other};

DocumentTypeGroup documentTypeGroupOf(const std::optional<QString>& text);
QString documentTypeLabel(DocumentTypeGroup group);
QColor documentTypeColor(DocumentTypeGroup group);
MaterialIcon documentTypeIcon(DocumentTypeGroup group);

// 512 B, 1.5 KB, 2.0 MB: always C-locale digits.
QString formatBytes(qint64 bytes);

// One document as the panel shows it.
struct PanelDocument {
  QString name;
  std::optional<QString> type;
  std::optional<QString> size;
  std::optional<QString> description;
  std::optional<QString> category;
  std::optional<QString> path;
  std::optional<Json> sourceRow;         // none for a document added in the panel
  std::optional<PickedFile> pickedFile;  // the chosen file of a document added in the panel
  bool local = false;
};

// A row of the host; none when it has no name.
std::optional<PanelDocument> parseDocument(const Json& row, DocumentOwner owner);
// The record row's document list (the owner decides which key wins); none when no key holds a list,
// which differs from an empty list. Items that are not maps are dropped.
std::optional<QList<Json>> recordDocumentRows(const Json& record, DocumentOwner owner);
// The documents of host rows, in order, those without a name skipped.
QList<PanelDocument> parseDocuments(const QList<Json>& rows, DocumentOwner owner);

// "caseFile:42": the key under which documents kept without upload live for the run.
QString documentSessionKey(DocumentOwner owner, const Json& record);

struct DocumentFilter {
  std::optional<DocumentTypeGroup> kind;
  std::optional<QString> category;
  QString search;  // trimmed by the filter
};
bool documentPasses(const PanelDocument& document, const DocumentFilter& filter);

// Each kind present with its count, in the order the kinds first occur.
QList<std::pair<DocumentTypeGroup, int>> kindCounts(const QList<PanelDocument>& documents);
// The kinds present, in the fixed chip order.
QList<DocumentTypeGroup> presentKinds(const QList<PanelDocument>& documents);
// The distinct categories, in order of first occurrence.
QStringList presentCategories(const QList<PanelDocument>& documents);

QString documentsTitle(bool hasHostList, int shown);
// Type, size and category, each when present, joined by "  •  ".
QString documentMeta(const PanelDocument& document);

// Columns of the grid for an available width in design units.
int documentGridColumns(double width);

// The add dialog.
QStringList allowedExtensions(bool image);
// The file name without its last extension; the whole name when the only "." leads it.
QString nameWithoutExtension(const QString& fileName);
// The extension as a badge prints it: no ".", upper case, at most four characters.
QString badgeExtension(const std::optional<QString>& extension);

}  // namespace desktop_workspace
