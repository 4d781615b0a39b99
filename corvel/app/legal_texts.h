#pragma once
// The two legal texts supplied with the product: the privacy policy and the terms of use. Each is
// a list of numbered sections (the number is part of the title) with an optional introduction.
// The build embeds the drafts kept in legal_texts/ unless the deployment points it at the
// operator's own files.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/navigation/page_arguments.h"

namespace corvel {

struct LegalSection {
  QString title;
  QString body;  // may hold line breaks and bullet lines beginning with "•"
  bool operator==(const LegalSection&) const = default;
};

struct LegalText {
  QStringList intro;  // heading, then paragraphs; empty when the text has no introduction
  QList<LegalSection> sections;
};

// The text as embedded in the application; empty (and a warning on the console) when the
// embedded file cannot be read.
LegalText legalText(LegalDocument document);

// Reads a legal text file: {"intro": [texts], "sections": [{"title": text, "body": text}]}.
// Nothing when it is not of that shape.
std::optional<LegalText> parseLegalText(const QByteArray& utf8);

}  // namespace corvel
