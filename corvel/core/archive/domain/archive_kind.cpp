#include "corvel/core/archive/domain/archive_kind.h"

namespace corvel {

const ArchiveKindTexts& archiveKindTexts(ArchiveKind kind) {
  // The server's paths as they stand: two segments with hyphens, the reports' list with an
  // underscore, and the companies listed under "/getCompanyList".
  static const std::array<ArchiveKindTexts, 6> texts{{
      {QStringLiteral("cases"), QStringLiteral("/cases"), QStringLiteral("القضايا المؤرشفة"), QStringLiteral("القضية")},
      {QStringLiteral("clients"), QStringLiteral("/clients"), QStringLiteral("الموكلون المؤرشفون"), QStringLiteral("الموكل")},
      {QStringLiteral("corporates"), QStringLiteral("/getCompanyList"), QStringLiteral("الشركات المؤرشفة"),
       QStringLiteral("الشركة")},
      {QStringLiteral("opponents"), QStringLiteral("/opponents"), QStringLiteral("الخصوم المؤرشفون"), QStringLiteral("الخصم")},
      {QStringLiteral("administrative-orders"), QStringLiteral("/administrative-orders"),
       QStringLiteral("الأعمال الإدارية المؤرشفة"), QStringLiteral("العمل الإداري")},
      {QStringLiteral("court-officer-reports"), QStringLiteral("/court_officer_reports"), QStringLiteral("المحاضر المؤرشفة"),
       QStringLiteral("المحضر")},
  }};
  return texts.at(static_cast<size_t>(kind));
}

}  // namespace corvel
