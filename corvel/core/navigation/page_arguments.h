#pragma once
// The fixed arguments with which the screen table opens the application's pages. The pages
// take them in their constructors.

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
enum class CooperationView { services, requests };

// The cooperation request form opened at once.
enum class CooperationForm { Session, Signature, Civil };

}  // namespace corvel
