#pragma once
// The two legal texts supplied with the product: the privacy policy and the terms of use. The build
// embeds the drafts kept in legal_texts/ unless the deployment points it at the
// operator's own files.

#include <QByteArray>
#include <optional>

#include "corvel/core/navigation/page_arguments.h"
#include "corvel/features/settings/domain/legal_text.h"

namespace corvel {

// The text as embedded in the application; empty (and a warning on the console) when the
// embedded file cannot be read.
LegalText legalText(LegalDocument document);

// Reads a legal text file: {"intro": [texts], "sections": [{"title": text, "body": text}]}.
// Nothing when it is not of that shape.
std::optional<LegalText> parseLegalText(const QByteArray& utf8);

}  // namespace corvel
