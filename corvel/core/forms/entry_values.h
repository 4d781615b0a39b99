#pragma once
// Plain values the repeatable rows of the client forms hand to the client payloads, and the
// check of the powers of attorney before saving.

#include <QList>
#include <QString>
#include <optional>

namespace corvel {

namespace poa_attribute {
inline const QString kInPerson = QStringLiteral("بشخصه");
inline const QString kInPersonAndCapacity = QStringLiteral("بشخصه وصفته");
inline const QString kInCapacity = QStringLiteral("بصفته");
const QList<QString>& all();
}  // namespace poa_attribute

struct ContactEntry {
  QString type;
  QString value;
  bool operator==(const ContactEntry&) const = default;
};

struct PoaEntry {
  QString type;
  QString number;
  QString letter;
  QString year;
  QString authentication;  // the notary office
  QString poaAttribute;
  QString customAttribute;
  std::optional<QString> imagePath;

  // True when any of type, number, letter, year and office holds more than blanks.
  bool started() const;
  bool operator==(const PoaEntry&) const = default;
};

struct DocumentEntry {
  QString name;
  QString path;
  bool operator==(const DocumentEntry&) const = default;
};

namespace entry_values {
// The first message about an unfinished power of attorney, numbered by its place in the list;
// nothing when every started one is complete.
std::optional<QString> poaProblem(const QList<PoaEntry>& entries);
}  // namespace entry_values

}  // namespace corvel
