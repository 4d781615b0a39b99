#pragma once
// An office profile about to be saved: the twelve texts as typed and the images newly chosen.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvel {

struct OfficeProfileDraft {
  // The server's field names, in the order they are sent.
  static const QStringList& textKeys();
  // The image slots, which are also the multipart names of the uploaded files.
  static const QStringList& fileSlots();

  // Office text key -> text as typed; a missing key counts as the empty text.
  QMap<QString, QString> fields;
  // Image slot -> local path of a newly chosen image; only the slots the user changed.
  QMap<QString, QString> files;

  // The first validation message, or nothing.
  std::optional<QString> problem() const;
  // "الملف المختار غير موجود: <name>" for the first chosen image that is not on disk.
  std::optional<QString> missingFile() const;

  // The stored assistants text cut at line breaks and commas (Arabic or Latin), trimmed, without
  // empty names, in order.
  static QStringList splitAssistants(const QString& text);
  // The names trimmed, the empty ones dropped, one a line.
  static QString joinAssistants(const QStringList& names);
};

}  // namespace corvel
