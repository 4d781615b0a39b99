#pragma once
// News values: an item of the legal news bulletin and its body expanded into paragraphs.

#include <QString>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

// Never both absent.
struct NewsParagraph {
  std::optional<QString> heading;
  std::optional<QString> body;
};

struct LegalNewsEntry {
  qint64 id = 0;
  QString title;
  std::optional<QString> subtitle;
  std::optional<QString> content;
  std::optional<QString> date;  // the server's text
  std::optional<QString> category;
  std::optional<QString> imageUrl;

  // Absent without a readable id or title.
  static std::optional<LegalNewsEntry> fromJson(const Json& row);

  // The body as paragraphs. The server may send plain text or JSON text of headed sections,
  // nested a few levels; deeper nesting is dropped.
  std::vector<NewsParagraph> paragraphs() const;
};

}  // namespace desktop_workspace
