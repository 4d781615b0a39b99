#pragma once
// A legal text as the legal text page shows it: a list of numbered sections (the number is part of
// the title) with an optional introduction.

#include <QList>
#include <QString>
#include <QStringList>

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

}  // namespace corvel
