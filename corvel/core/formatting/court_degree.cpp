/*
 * Reads degrees and session natures out of free text. A degree is normalized, compared with the
 * stored keys, then searched for known Arabic wordings, and the label and board tests build on
 * that reading. A nature is only trimmed and must match a whole phrase.
 */
#include "corvel/core/formatting/court_degree.h"

namespace corvel {
namespace {

// Folds the hamza forms of alef into the bare letter, then takes off one leading article: "الأول"
// becomes "الاول", then "اول". Wordings compared with the result must be written in this folded
// form. Absent text gives an empty one.
QString normalizedDegreeText(const std::optional<QString>& raw) {
  QString text = raw.value_or(QString()).trimmed().toLower();
  text.replace(QChar(0x0623), QChar(0x0627));  // أ
  text.replace(QChar(0x0625), QChar(0x0627));  // إ
  text.replace(QChar(0x0622), QChar(0x0627));  // آ
  const QString article = QStringLiteral("ال");
  if (text.startsWith(article)) text.remove(0, article.size());
  return text;
}

QString trimmedOrEmpty(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

}  // namespace

const std::array<CourtDegree, 5>& CourtDegree::values() {
  static const std::array<CourtDegree, 5> all{investigation, settlement, first, appeal, cassation};
  return all;
}

QString CourtDegree::key() const {
  switch (value_) {
    case investigation: return QStringLiteral("investigation");
    case settlement: return QStringLiteral("settlement");
    case first: return QStringLiteral("first");
    case appeal: return QStringLiteral("appeal");
    case cassation: return QStringLiteral("cassation");
  }
  return {};
}

QString CourtDegree::label() const {
  switch (value_) {
    case investigation: return QStringLiteral("التحقيق والتجديد");
    case settlement: return QStringLiteral("تسوية");
    case first: return QStringLiteral("أول درجة");
    case appeal: return QStringLiteral("استئناف");
    case cassation: return QStringLiteral("نقض");
  }
  return {};
}

std::optional<CourtDegree> CourtDegree::fromRaw(const std::optional<QString>& raw) {
  const QString text = normalizedDegreeText(raw);
  if (text.isEmpty()) return std::nullopt;
  for (CourtDegree degree : values()) {
    if (text == degree.key()) return degree;
  }
  if (text == QLatin1String("detention_renewal")) return investigation;

  struct Wording {
    const char16_t* part;
    Value degree;
  };
  // Parts are stems, so "تسوي" finds "تسوية" and "ابتدائ" finds "ابتدائية". Folding leaves the
  // hamza on a yeh alone, hence both spellings of appeal. The first row contained in the text
  // wins, so row order decides when a text holds several. Each label() reads back as its own
  // degree.
  static constexpr Wording wordings[] = {
      {u"تجديد", investigation}, {u"تحقيق", investigation}, {u"تسوي", settlement},
      {u"اول", first},           {u"ابتدائ", first},        {u"استئناف", appeal},
      {u"استناف", appeal},       {u"نقض", cassation},
  };
  for (const Wording& wording : wordings) {
    if (text.contains(QStringView(wording.part))) return CourtDegree(wording.degree);
  }
  return std::nullopt;
}

QString courtDegreeLabel(const std::optional<QString>& raw) {
  // "appeal" shows as "استئناف", while unknown wording is shown as it was typed.
  if (auto degree = CourtDegree::fromRaw(raw)) return degree->label();
  const QString text = trimmedOrEmpty(raw);
  return text.isEmpty() ? QStringLiteral("-") : text;
}

InvestigationSessionKind investigationSessionKindOf(const std::optional<QString>& nature) {
  const QString text = trimmedOrEmpty(nature);
  if (text == QStringLiteral("جلسة متابعة")) return InvestigationSessionKind::followUp;
  if (text == QStringLiteral("جلسة استئناف حبس")) return InvestigationSessionKind::detentionAppeal;
  // An absent or unknown nature counts as an ordinary investigation session.
  return InvestigationSessionKind::investigation;
}

// The nature outranks the degree: a referral session is refused even with an investigation degree,
// and the three listed natures are accepted whatever the degree. Only another or absent nature
// leaves the choice to the degree.
bool isInvestigationSessionData(const std::optional<QString>& degree, const std::optional<QString>& nature) {
  const QString text = trimmedOrEmpty(nature);
  if (text == QStringLiteral("جلسة إحالة")) return false;
  if (text == QStringLiteral("جلسة تحقيق") || text == QStringLiteral("جلسة متابعة") ||
      text == QStringLiteral("جلسة استئناف حبس")) {
    return true;
  }
  // An unread degree is an empty optional, which compares unequal and gives false.
  return CourtDegree::fromRaw(degree) == CourtDegree::investigation;
}

// Either sign is enough here. This test and the investigation one do not exclude each other: a
// settlement degree with the nature "جلسة تحقيق" passes both.
bool isSettlementSessionData(const std::optional<QString>& degree, const std::optional<QString>& nature) {
  return trimmedOrEmpty(nature) == QStringLiteral("جلسة تسوية") ||
         CourtDegree::fromRaw(degree) == CourtDegree::settlement;
}

}  // namespace corvel
