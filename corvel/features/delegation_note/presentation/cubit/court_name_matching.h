#pragma once
// Fuzzy matching of Arabic court names: the name of a court or circuit in the office's own records
// against the cooperation service's lists, which spell them their own way.

#include <QList>
#include <QString>
#include <QStringList>

namespace corvel::court_matching {

// Trimmed; diacritics dropped; alef forms, final ya and ta marbuta unified; everything but Arabic
// letters, ASCII digits and blanks made a blank; the stand-alone court words removed; blanks
// collapsed.
QString normalize(const QString& text);

// Shared words of two normalised texts over the word count of the smaller one; 0 when either
// has none.
double tokenOverlap(const QString& normalizedA, const QString& normalizedB);

// The position of the best of the names against the hints, or -1 when none scores at least 0.5.
// Equal texts score 1, one inside the other 0.9, otherwise their word overlap; a tie goes to the
// name that comes first.
qsizetype bestMatch(const QStringList& names, const QStringList& hints);

}  // namespace corvel::court_matching
