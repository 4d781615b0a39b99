#pragma once
// The kinds of office records that can be archived, with the server paths and the texts of each.

#include <QString>
#include <array>

namespace corvel {

// The order is the one the lists use to pick per-kind behaviour.
enum class ArchiveKind { cases, clients, corporates, opponents, administrativeWorks, courtOfficerReports };

inline constexpr std::array<ArchiveKind, 6> allArchiveKinds{
    ArchiveKind::cases,     ArchiveKind::clients,             ArchiveKind::corporates,
    ArchiveKind::opponents, ArchiveKind::administrativeWorks, ArchiveKind::courtOfficerReports};

struct ArchiveKindTexts {
  QString segment;       // of "/archive/<segment>/<id>" and "/unarchive/<segment>/<id>"
  QString listEndpoint;  // lists the archived records when asked with archived = 1
  QString dialogTitle;
  QString label;         // the singular name of the kind
};

const ArchiveKindTexts& archiveKindTexts(ArchiveKind kind);

}  // namespace corvel
