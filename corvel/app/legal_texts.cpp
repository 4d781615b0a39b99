/*
 * Loads a legal document from the Qt resources and parses its JSON strictly, so a caller gets
 * either the complete text or an empty one.
 */
#include "corvel/app/legal_texts.h"

#include <QFile>

#include "corvel/core/utils/console.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace {

// Every value other than privacyPolicy falls through to the terms of use.
QString legalTextPath(LegalDocument document) {
  return document == LegalDocument::privacyPolicy ? QStringLiteral(":/legal/privacy_policy.json")
                                                  : QStringLiteral(":/legal/terms_of_use.json");
}

// A value of another type counts as missing: a title of 5 is refused, not turned into "5".
std::optional<QString> stringAt(const Json& object, std::string_view key) {
  const Json* value = json::find(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return json::toQString(value->get<std::string>());
}

}  // namespace

std::optional<LegalText> parseLegalText(const QByteArray& utf8) {
  const std::optional<Json> root = json::parse(utf8);
  if (!root || !root->is_object()) return std::nullopt;
  LegalText text;
  // An absent intro is accepted and leaves the list empty.
  if (const Json* intro = json::find(*root, "intro")) {
    if (!intro->is_array()) return std::nullopt;
    for (const Json& line : *intro) {
      if (!line.is_string()) return std::nullopt;
      text.intro << json::toQString(line.get<std::string>());
    }
  }
  // Sections are required, but an empty array passes.
  const Json* sections = json::find(*root, "sections");
  if (!sections || !sections->is_array()) return std::nullopt;
  for (const Json& section : *sections) {
    auto title = stringAt(section, "title");
    auto body = stringAt(section, "body");
    // One incomplete section rejects the whole text, even after two good ones were appended.
    if (!title || !body) return std::nullopt;
    text.sections.append({*title, *body});
  }
  return text;
}

LegalText legalText(LegalDocument document) {
  const QString path = legalTextPath(document);
  QFile file(path);
  // Stays unset if opening or parsing fails, so one check covers both.
  std::optional<LegalText> text;
  if (file.open(QIODevice::ReadOnly)) text = parseLegalText(file.readAll());
  if (!text) {
    consoleLine(QStringLiteral("⚠️ legal text not readable: %1").arg(path));
    return {};
  }
  return *text;
}

}  // namespace corvel
