#pragma once
// The frame's navigation state: the page shown and its pending filter, the page generation that
// rebuilds it, the history behind the back button, the opened sidebar sections, the page memory,
// the page's inner back step and the zoom. Every way of changing the page ends in navigate(). Each
// state change is announced by one changed() signal; reads go through the accessors.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/workspace/page_back.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"

namespace desktop_workspace {

class WorkspaceNavigator : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void(const QString& screenId)> pageOpened;  // after a change of page, and after back
    std::function<void(const QString& message)> refuse;       // a screen outside the account's
    std::function<void()> closeDrawer;                        // a change of page closes the drawer
  };

  static constexpr double minZoom = 0.8;
  static constexpr double maxZoom = 1.35;

  explicit WorkspaceNavigator(QObject* parent = nullptr);

  void setAllowedScreens(QSet<QString> allowed) { allowed_ = std::move(allowed); }
  void setActionOverrides(QHash<QString, std::function<void()>> overrides) { overrides_ = std::move(overrides); }
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  const QSet<QString>& allowedScreens() const { return allowed_; }

  const QString& currentPage() const { return currentPage_; }
  const std::optional<QString>& pendingFilter() const { return pendingFilter_; }
  int pageGeneration() const { return pageGeneration_; }
  const QStringList& history() const { return history_; }
  const QSet<QString>& expandedSections() const { return expanded_; }
  double zoom() const { return zoom_; }
  PageMemory& pageMemory() { return *pageMemory_; }
  const std::shared_ptr<PageMemory>& sharedPageMemory() const { return pageMemory_; }
  PageBackHandler& backHandler() { return backHandler_; }
  // The content area's identity: a change of it replaces the page with a fresh one.
  QString contentIdentity() const { return currentPage_ + QLatin1Char('-') + QString::number(pageGeneration_); }

  // The sidebar section of a screen id, if it has one.
  static std::optional<QString> sectionForPage(const QString& screenId);
  static QString refusalMessage();

  // The action of a screen id: the host's override, else opening it fresh when the account may,
  // else none. Whatever offers a screen asks here first and hides the offer without one.
  std::function<void()> action(const QString& screenId);
  void openFresh(const QString& screenId);
  // A screen id, or a deep link: a screen id, "#" and a record reference.
  void navigate(const QString& target);
  void navigateFiltered(const QString& screenId, const QString& filter);
  // The header's back button: the page's inner step first, then the history.
  void back();

  // A sidebar item: forgets the screen's memory; the current page's own item rebuilds it without
  // its filter. Then runs the item's callback.
  void tapItem(const QString& screenId, const std::function<void()>& callback);
  void toggleSection(const QString& sectionId);
  // Rebuilds the current page from scratch.
  void rebuildPage();

  void changeZoom(double step);
  void resetZoom();

 Q_SIGNALS:
  void changed();

 private:
  void announce() { Q_EMIT changed(); }

  QSet<QString> allowed_;
  QHash<QString, std::function<void()>> overrides_;
  Hooks hooks_;

  QString currentPage_ = QStringLiteral("home");
  std::optional<QString> pendingFilter_;
  int pageGeneration_ = 0;
  QStringList history_;
  QSet<QString> expanded_;
  std::shared_ptr<PageMemory> pageMemory_ = std::make_shared<PageMemory>();
  PageBackHandler backHandler_;
  double zoom_ = 1.0;
};

}  // namespace desktop_workspace
