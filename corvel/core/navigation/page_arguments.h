#pragma once
// The fixed arguments with which the screen table opens the application's pages. The pages
// take them in their constructors.

#include <QString>

namespace corvel {

// Which empty client form the clients page opens at once.
enum class ClientForm { individual, company };

// What the support page sends: a suggestion or a problem report.
enum class SupportKind { idea, problem };

// The legal text a legal text page shows.
enum class LegalDocument { privacyPolicy, termsOfUse };

enum class AssistantMode { office, legal };

enum class StudioTrack { caseAnalysis, contractAnalysis, contractWriting };

// The tab the cooperation page opens on.
enum class CooperationView { services, requests, notifications };

// A cooperation request form: the three fixed ones, or a prosecution request of one subtype.
struct CooperationForm {
  enum class Kind { session, signature, civil, prosecution };
  Kind kind = Kind::session;
  QString subtypeKey;  // only for a prosecution request

  static CooperationForm prosecution(const QString& key) { return {Kind::prosecution, key}; }
  static const CooperationForm Session;
  static const CooperationForm Signature;
  static const CooperationForm Civil;

  bool operator==(const CooperationForm&) const = default;
};
inline const CooperationForm CooperationForm::Session{CooperationForm::Kind::session, {}};
inline const CooperationForm CooperationForm::Signature{CooperationForm::Kind::signature, {}};
inline const CooperationForm CooperationForm::Civil{CooperationForm::Kind::civil, {}};

}  // namespace corvel
