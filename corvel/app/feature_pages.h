#pragma once
// The host's screen table: which application page a workspace screen id opens, with which
// arguments, and whether the page comes inside the catalog frame of its screen.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/navigation/page_arguments.h"
#include "corvel/core/navigation/workspace_navigation.h"

namespace corvel {

enum class PageKind {
  cases,
  clients,
  opponents,
  sessions,
  tasks,
  reports,
  employees,
  password,
  officeProfile,
  support,
  legalText,
  deleteAccount,
  notifications,
  notificationSettings,
  reminders,
  assistant,
  legalStudio,
  legalWriter,
  documentPreparation,
  documentPortfolio,
  settlement,
  cooperation,
  community,
  governmentPlatforms,
  myFinance,
};

// A page and the arguments it is built with. Two equal specs build the same page, so the
// workspace keeps the page it shows while the spec stays the same.
struct PageSpec {
  PageKind kind = PageKind::cases;
  std::optional<QString> filter;  // the record to show first ("record:..."), for the pages that take it
  bool openForm = false;          // opens an empty entry form (for cases: the creation wizard) at once
  std::optional<ClientForm> clientForm;
  std::optional<SupportKind> supportKind;
  std::optional<LegalDocument> legalText;
  std::optional<AssistantMode> assistantMode;
  std::optional<StudioTrack> studioTrack;
  std::optional<qint64> recordId;  // the studio job to open at once
  std::optional<CooperationView> cooperationView;
  std::optional<CooperationForm> cooperationForm;
  std::optional<QString> backTarget;  // the hub screen the page's back action opens
  bool framed = false;                // shown inside the catalog frame of its screen

  bool operator==(const PageSpec&) const = default;
};

// The page of a screen id, or nothing when the id has no page of the application's own (the
// workspace then draws the screen itself). filter: absent when the screen was opened without "#".
std::optional<PageSpec> pageSpecFor(const QString& screenId, const std::optional<QString>& filter);

// The page built for the screen id, framed when its spec says so; nullptr for an id outside the
// table and for a page that is not available in this build. open is the workspace's open
// operation, which the back actions use.
QWidget* featurePage(const QString& screenId, const std::optional<QString>& filter, const OpenRoute& open);

// The page of a screen id without the catalog frame (for a host that frames it its own way).
QWidget* unframedPage(const QString& screenId, const std::optional<QString>& filter, const OpenRoute& open);

// The password page of the client portal, whose back action returns to the portal's account.
QWidget* portalPasswordPage(std::function<void()> onBack);

// The page inside the catalog frame of its screen, which takes ownership of it.
QWidget* framed(const QString& screenId, QWidget* page);

// The back action of a page with a back target: opens that hub screen through open. Does
// nothing for a page without one.
std::function<void()> backActionOf(const PageSpec& spec, const OpenRoute& open);

// The record id of a filter "record:<n>": an optional sign and decimal digits that fit 64 bits.
// Anything else, a record reference with a tab selector included, gives nothing.
std::optional<qint64> recordIdOf(const std::optional<QString>& filter);

}  // namespace corvel
