#pragma once
// What the legal writer reads from the template server: categories, documents, the picked
// variant with its variables, and the smart fill's answer. A reading rule that says "must" fails
// the whole reading with JsonFormatError.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// Values by variable key, in the order they were first set (the order the bodies send them in).
class TextValues {
 public:
  void set(const QString& key, const QString& value);
  std::optional<QString> value(const QString& key) const;
  const QList<QPair<QString, QString>>& entries() const { return entries_; }
  bool isEmpty() const { return entries_.isEmpty(); }
  Json toJson() const;
  bool operator==(const TextValues&) const = default;

 private:
  QList<QPair<QString, QString>> entries_;
};

namespace lw {
// "Must be a number": any JSON number, truncated toward zero; outside 64 bits, absent or of
// another type raises JsonFormatError.
qint64 requiredNumber(const Json& object, std::string_view key);
// The same for a key that may be absent (or null).
std::optional<qint64> optionalNumber(const Json& object, std::string_view key);
// A decimal id: an optional sign and ASCII digits that fit 64 bits; nothing for any other text.
std::optional<qint64> decimalId(const QString& text);
}  // namespace lw

struct LwCategoryModel {
  qint64 id = 0;
  QString name;
  static LwCategoryModel fromJson(const Json& json);
  bool operator==(const LwCategoryModel&) const = default;
};

struct LwDocumentModel {
  qint64 id = 0;
  QString name;
  std::optional<QString> description;
  static LwDocumentModel fromJson(const Json& json);
  bool operator==(const LwDocumentModel&) const = default;
};

struct LwDocumentRef {
  QString name;
  static LwDocumentRef fromJson(const Json& json);
  bool operator==(const LwDocumentRef&) const = default;
};

struct LwVariableModel {
  QString key;
  QString labelAr;
  bool isRequired = false;
  static LwVariableModel fromJson(const Json& json);
  bool operator==(const LwVariableModel&) const = default;
};

struct LwVariantModel {
  qint64 id = 0;
  LwDocumentRef document;
  QList<LwVariableModel> variables;
  // Read from the answer's object holding "variant", "document" and "variables".
  static LwVariantModel fromJson(const Json& json);
  bool operator==(const LwVariantModel&) const = default;
};

struct LwSmartFillResult {
  TextValues values;
  QList<LwVariableModel> needsUser;
  static LwSmartFillResult fromJson(const Json& data);
};

}  // namespace corvel
