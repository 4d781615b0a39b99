#pragma once
// The litigation degrees as the UI package knows them, and the label of a degree written as free
// text. The keys are the application's own degree keys, so a host reads a chosen degree by key.

#include <QString>
#include <array>
#include <optional>

namespace desktop_workspace {

enum class CourtDegree { investigation, detentionRenewal, settlement, first, appeal, cassation };

inline constexpr std::array<CourtDegree, 6> kCourtDegrees = {CourtDegree::investigation, CourtDegree::detentionRenewal,
                                                             CourtDegree::settlement,    CourtDegree::first,
                                                             CourtDegree::appeal,        CourtDegree::cassation};

QString courtDegreeKey(CourtDegree degree);    // "detention_renewal"
QString courtDegreeLabel(CourtDegree degree);  // "التحقيق والتجديد"

// The label of the degree a free text names ("الاستئناف " gives "استئناف"), the trimmed text
// itself when it names none, and nothing for an absent text or one that is empty once read.
std::optional<QString> courtDegreeLabel(const std::optional<QString>& text);

}  // namespace desktop_workspace
