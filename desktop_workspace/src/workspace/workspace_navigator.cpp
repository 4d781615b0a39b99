/*
 * Keeps which screen is shown and the way back from it. A request is checked against the account's
 * allowed screens, then the page, history, filter and generation are changed, and one announce()
 * lets listeners read the result. State is written before announce(), and the pageOpened and
 * closeDrawer hooks run after it. A pending filter lasts only until the next change of page, so a
 * filtered opening changes the page first and sets the filter second.
 */
#include "desktop_workspace/src/workspace/workspace_navigator.h"

#include "desktop_workspace/src/contracts/workspace_action_exception.h"

#include <QPointer>
#include <algorithm>

namespace desktop_workspace {

WorkspaceNavigator::WorkspaceNavigator(QObject* parent) : QObject(parent) {}

std::optional<QString> WorkspaceNavigator::sectionForPage(const QString& screenId) {
  static const QHash<QString, QString> sections = [] {
    QHash<QString, QString> table;
    const auto add = [&table](const char* section, std::initializer_list<const char*> ids) {
      for (const char* id : ids) table.insert(QString::fromLatin1(id), QString::fromLatin1(section));
    };
    add("office", {"office", "clients", "opponents", "cases", "sessions", "reports", "tasks"});
    add("agenda", {"agenda", "worksheetSetup", "worksheet"});
    add("accounts", {"accounts", "employees", "clientAccount", "staffAccounts"});
    add("community", {"community", "lawyerResources", "news", "platforms", "jobs"});
    add("daily", {"daily", "judicial", "judicialAgendas"});
    add("ai", {"ai", "assistant", "legalAssistant", "analysis", "caseAnalysis", "contractAnalysis", "drafting",
               "contractWriting"});
    add("settings", {"settings", "password", "officeProfile", "help"});
    return table;
  }();
  const auto found = sections.constFind(screenId);
  if (found == sections.constEnd()) return std::nullopt;
  return *found;
}

QString WorkspaceNavigator::refusalMessage() { return sectionRefusedText(); }

// An override wins even for a screen outside the allowed set, and an empty override gives an empty
// function, which hides the offer.
std::function<void()> WorkspaceNavigator::action(const QString& screenId) {
  const auto override = overrides_.constFind(screenId);
  if (override != overrides_.constEnd()) return *override;
  if (!allowed_.contains(screenId)) return {};
  return [self = QPointer<WorkspaceNavigator>(this), screenId] {
    if (self) self->openFresh(screenId);
  };
}

void WorkspaceNavigator::openFresh(const QString& screenId) {
  if (currentPage_ != screenId) pageMemory_->remove(screenId);
  navigate(screenId);
}

void WorkspaceNavigator::navigate(const QString& target) {
  const qsizetype hash = target.indexOf(QLatin1Char('#'));
  // The target cases#12 has its hash at index 5, so it opens cases with the filter record:12. A
  // leading hash, at index 0, leaves no screen id, so the whole text goes to the allowed check
  // below.
  if (hash >= 1) {
    navigateFiltered(target.left(hash), QStringLiteral("record:") + target.mid(hash + 1));
    return;
  }
  if (!allowed_.contains(target)) {
    if (hooks_.refuse) hooks_.refuse(refusalMessage());
    return;
  }
  const std::optional<QString> section = sectionForPage(target);
  if (target != currentPage_) {
    // A page opened from the office hub always starts fresh.
    if (currentPage_ == QLatin1String("office")) pageMemory_->remove(target);
    if (section) expanded_.insert(*section);
    history_.append(currentPage_);
    currentPage_ = target;
    pendingFilter_.reset();
    announce();
    if (hooks_.pageOpened) hooks_.pageOpened(target);
    if (hooks_.closeDrawer) hooks_.closeDrawer();
    return;
  }
  if (section && !expanded_.contains(*section)) {
    expanded_.insert(*section);
    announce();
  }
}

void WorkspaceNavigator::navigateFiltered(const QString& screenId, const QString& filter) {
  if (!allowed_.contains(screenId)) {
    navigate(screenId);
    return;
  }
  // navigate() resets the pending filter on a change of page, so it runs before the filter is set.
  // The raised generation changes contentIdentity() even when the screen was already shown, which
  // gives the new filter a fresh page.
  if (currentPage_ != screenId) navigate(screenId);
  pageMemory_->remove(screenId);
  pendingFilter_ = filter;
  ++pageGeneration_;
  announce();
}

void WorkspaceNavigator::back() {
  if (backHandler_.consume()) return;
  if (history_.isEmpty()) return;
  // The account's screens can shrink while it works: a page it may no longer open is skipped,
  // never shown again through the history.
  qsizetype keep = history_.size();
  while (keep > 0 && !allowed_.contains(history_.at(keep - 1))) --keep;
  // With the history home, cases, reports and reports no longer allowed, keep drops from 3 to 2
  // and cases is shown. When no allowed page is left, the current one stays.
  if (keep == 0) {
    history_.clear();
    announce();
    return;
  }
  history_.resize(keep);
  currentPage_ = history_.takeLast();
  pendingFilter_.reset();
  announce();
  if (hooks_.pageOpened) hooks_.pageOpened(currentPage_);
}

// The rebuild for the current page is done here because navigate() to the page already shown at
// most opens its section.
void WorkspaceNavigator::tapItem(const QString& screenId, const std::function<void()>& callback) {
  pageMemory_->remove(screenId);
  if (screenId == currentPage_) {
    pendingFilter_.reset();
    ++pageGeneration_;
    announce();
  }
  if (callback) callback();
}

void WorkspaceNavigator::toggleSection(const QString& sectionId) {
  // QSet::remove() answers false when the id was absent, which is the closed case.
  if (!expanded_.remove(sectionId)) expanded_.insert(sectionId);
  announce();
}

void WorkspaceNavigator::rebuildPage() {
  ++pageGeneration_;
  announce();
}

// From 1.3 a step of 0.1 gives 1.4, which is held at 1.35.
void WorkspaceNavigator::changeZoom(double step) {
  zoom_ = std::clamp(zoom_ + step, minZoom, maxZoom);
  announce();
}

void WorkspaceNavigator::resetZoom() {
  zoom_ = 1.0;
  announce();
}

}  // namespace desktop_workspace
