#pragma once
// The news module's rules apart from any drawing: its HTML reduction, the newest-first order, the
// bulletin's categories and filter, the carousel's geometry and the story excerpt.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/news.h"

class QUrl;

namespace desktop_workspace {

// HTML reduced to text the way the news shows it (decodes a few more entities than the library).
QString newsPlain(const QString& html);

// The instant of a server date: a date with or without hyphens, optionally a time after a space or
// "T", optionally "Z" or an offset; no zone means local time. Absent when it does not parse.
std::optional<QDateTime> newsMoment(const QString& date);
// Dated items newest first, then the undated and unreadable ones; ties keep the given order.
std::vector<LegalNewsEntry> newestFirst(const std::vector<LegalNewsEntry>& items);

// Distinct categories in code-unit order.
QStringList newsCategories(const std::vector<LegalNewsEntry>& items);
// Items of the category (when given) whose title and subtitle hold the query (trimmed, lower-cased).
std::vector<LegalNewsEntry> filterBulletin(const std::vector<LegalNewsEntry>& items,
                                           const std::optional<QString>& category, const QString& typedQuery);

// Carousel geometry for the available width and the number of stories.
bool carouselWide(double width, int count);
double carouselCardWidth(double width, int count);
inline double carouselCardHeight(double cardWidth) { return 1.45 * cardWidth; }
// i modulo n, always in 0..n-1 (0 when n is 0).
int wrapIndex(int index, int count);

// The story card's excerpt: the subtitle, then each paragraph's heading and body, reduced.
QString storyExcerpt(const LegalNewsEntry& item);

// A picture address the module may ask for: https, a host and no user information, parsed strictly.
bool usablePictureAddress(const QString& address);

}  // namespace desktop_workspace
