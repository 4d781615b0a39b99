#pragma once
// Reading a case's litigation degree and a session's nature from free text. The readers never
// fail: unknown wording gives no degree.

#include <QString>
#include <array>
#include <optional>

namespace corvel {

class CourtDegree {
 public:
  enum Value { investigation, settlement, first, appeal, cassation };

  constexpr CourtDegree(Value value) : value_(value) {}  // NOLINT: used like the enum it wraps
  constexpr operator Value() const { return value_; }

  // Every degree, in the order of the litigation.
  static const std::array<CourtDegree, 5>& values();

  // The text stored as a case's degree.
  QString key() const;
  // The Arabic name shown to the user.
  QString label() const;

  // Tolerant of articles, hamza forms and the English "detention_renewal".
  static std::optional<CourtDegree> fromRaw(const std::optional<QString>& raw);

 private:
  Value value_;
};

enum class InvestigationSessionKind { investigation, followUp, detentionAppeal };

// The label of the degree read from the text; otherwise the trimmed text; "-" when that is empty.
QString courtDegreeLabel(const std::optional<QString>& raw);

InvestigationSessionKind investigationSessionKindOf(const std::optional<QString>& nature);

// Which sessions belong on the investigation board and which on the settlement board.
bool isInvestigationSessionData(const std::optional<QString>& degree, const std::optional<QString>& nature);
bool isSettlementSessionData(const std::optional<QString>& degree, const std::optional<QString>& nature);

}  // namespace corvel
