#pragma once
// Library values: the sections and entries of the legal library, the citation line of an entry,
// and the reading outline of a law, a judgment, a deadline or a PDF.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

enum class LibraryKind { laws, cassation, pdfs, constitutional, deadlines, administrative };

// The section title ("القوانين وشرحها").
QString label(LibraryKind kind);

struct LibraryEntry {
  qint64 id = 0;
  LibraryKind kind = LibraryKind::laws;
  QString title;
  std::optional<QString> number;
  std::optional<QString> year;
  std::optional<QString> date;  // the server's text, not a date
  std::optional<QString> description;
  std::optional<QString> text;
  std::optional<QString> pdfUrl;
  std::optional<QString> lawName;
  std::optional<QString> lawType;
  std::optional<QString> mainSubject;
  std::optional<QString> circuit;
  std::optional<QString> judgmentType;
  std::optional<QString> courtPanel;
  std::optional<QString> topics;
  std::optional<QString> relatedTexts;
  std::optional<QString> lawNumber;
  std::optional<QString> lawYear;
  std::optional<QString> articleName;
  QStringList notes;

  // Each absent when the row lacks its id or title (a judgment also when its category is not
  // exactly "cassation", "constitutional" or "administrative").
  static std::optional<LibraryEntry> law(const Json& row);
  static std::optional<LibraryEntry> judgment(const Json& row);
  static std::optional<LibraryEntry> pdf(const Json& row);
  static std::optional<LibraryEntry> deadline(const Json& row);

  // The one-line reference of the entry ("الطعن رقم 123 لسنة 85 ق — جلسة 2020-05-04").
  std::optional<QString> citation() const;
};

struct LibrarySection {
  std::vector<LibraryEntry> entries;
  std::optional<QString> error;  // absent when the section loaded
  bool refused = false;          // the server refuses the section to the signed-in account

  std::optional<qint64> count() const;
};

// Sections in the order they were set: the library fills it as its loads finish.
class LibrarySnapshot {
 public:
  using Sections = std::vector<std::pair<LibraryKind, LibrarySection>>;

  // Replaces a section already present in its place; a new one goes last.
  void set(LibraryKind kind, LibrarySection section);
  const LibrarySection* section(LibraryKind kind) const;
  const Sections& sections() const { return sections_; }
  // Every entry, section after section.
  std::vector<LibraryEntry> all() const;

 private:
  Sections sections_;
};

struct ReadingPart {
  QString title;
  std::optional<QString> description;
  std::vector<ReadingPart> children;
  QStringList notes;
  QStringList commentary;

  bool hasBody() const;
  // What find-in-text searches: the body, the commentary, then the notes, one per line.
  QString searchable() const;
};

struct DocumentDetails {
  std::vector<ReadingPart> parts;
};

// A note that comments on the article rather than citing a judgment.
bool isCommentaryNote(const QString& note);

// Reading outlines: of a full law's "data" object, of a full judgment's "data" object, and of a
// deadline or PDF entry that needs no request.
std::vector<ReadingPart> lawOutline(const Json& data);
std::vector<ReadingPart> judgmentParts(const Json& data);
std::vector<ReadingPart> entryParts(const LibraryEntry& entry);

}  // namespace desktop_workspace
