/*
 * Gives each degree a fixed key and an Arabic label, and reads free text back to a label. The
 * reading folds the text, tries it as a key, then searches it for telling word parts, and falls
 * back to the text itself.
 */
#include "desktop_workspace/src/case_wizard/court_degree.h"

namespace desktop_workspace {

QString courtDegreeKey(CourtDegree degree) {
  switch (degree) {
    case CourtDegree::investigation:
      return QStringLiteral("investigation");
    case CourtDegree::detentionRenewal:
      return QStringLiteral("detention_renewal");
    case CourtDegree::settlement:
      return QStringLiteral("settlement");
    case CourtDegree::first:
      return QStringLiteral("first");
    case CourtDegree::appeal:
      return QStringLiteral("appeal");
    case CourtDegree::cassation:
      return QStringLiteral("cassation");
  }
  return QString();
}

// Two degrees share the first label, so a label cannot be turned back into one degree; only the
// key tells them apart.
QString courtDegreeLabel(CourtDegree degree) {
  switch (degree) {
    case CourtDegree::investigation:
    case CourtDegree::detentionRenewal:
      return QStringLiteral("التحقيق والتجديد");
    case CourtDegree::settlement:
      return QStringLiteral("تسوية");
    case CourtDegree::first:
      return QStringLiteral("أول درجة");
    case CourtDegree::appeal:
      return QStringLiteral("استئناف");
    case CourtDegree::cassation:
      return QStringLiteral("نقض");
  }
  return QString();
}

std::optional<QString> courtDegreeLabel(const std::optional<QString>& text) {
  const QString given = text.value_or(QString()).trimmed();
  QString folded = given.toLower();
  // The three marked alef forms become the bare alef, so "الأولى" turns into "الاولى", loses its
  // article and is found by "اول" below.
  folded.replace(QChar(0x0623), QChar(0x0627)).replace(QChar(0x0625), QChar(0x0627)).replace(QChar(0x0622), QChar(0x0627));
  if (folded.startsWith(QStringLiteral("ال"))) folded.remove(0, 2);
  if (folded.isEmpty()) return std::nullopt;

  for (CourtDegree degree : kCourtDegrees)
    if (folded == courtDegreeKey(degree)) return courtDegreeLabel(degree);

  auto has = [&folded](const char16_t* part) { return folded.contains(QString::fromUtf16(part)); };
  // The parts must be written in folded form, with a bare alef. The hamza on ya is not folded, so
  // "استئناف" and "استناف" are both listed.
  if (has(u"تجديد") || has(u"تحقيق")) return courtDegreeLabel(CourtDegree::investigation);
  if (has(u"تسوي")) return courtDegreeLabel(CourtDegree::settlement);
  if (has(u"اول") || has(u"ابتدائ")) return courtDegreeLabel(CourtDegree::first);
  if (has(u"استئناف") || has(u"استناف")) return courtDegreeLabel(CourtDegree::appeal);
  if (has(u"نقض")) return courtDegreeLabel(CourtDegree::cassation);
  return given;
}

}  // namespace desktop_workspace
