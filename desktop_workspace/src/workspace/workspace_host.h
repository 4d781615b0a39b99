#pragma once
// What the host hands the workspace: the root's configuration, the bundle of host callbacks and
// streams, and who is signed in. The values are plain; the host builds a new configuration
// whenever its own state changes and passes it to DesktopWorkspaceApp::update.
//
// Every callback is optional (an empty function is a missing one) unless marked required. Host
// work answers through a QFuture; a failure is an exception in it, as a rule a
// WorkspaceActionException carrying the Arabic sentence to show.

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

class QWidget;

namespace desktop_workspace {

// A host-owned stream of texts (screen ids or deep links to open).
class TextStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void add(const QString& text) { Q_EMIT received(text); }
 Q_SIGNALS:
  void received(const QString& text);
};

// A host-owned stream of events without payload (data changed).
class SignalStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void add() { Q_EMIT received(); }
 Q_SIGNALS:
  void received();
};

using Navigate = std::function<void(const QString& target)>;

struct WorkspaceIdentity {
  QString displayName;
  std::optional<QString> teamName;
  std::optional<QString> degreeOfRestriction;  // handed to catalog pages only
  std::optional<QString> photo;                // address of the office logo
};

struct WorkspaceConnection {
  QSet<QString> allowedScreens;
  QString footerText;
  std::function<QFuture<void>()> logout;
  std::function<QFuture<Json>(const QString& screenId, const Json& row)> details;
  std::function<QFuture<QList<Json>>(const QString& screenId)> savedScreenRows;
  // The host's own page for an id (owned by the caller from then on), or nullptr.
  std::function<QWidget*(const QString& screenId, const QDateTime& selectedDate,
                         const std::optional<QString>& filter, const Navigate& navigate)>
      page;
  std::function<void(const QString& screenId)> pageOpened;
  std::function<QFuture<void>()> refreshAll;
  QPointer<TextStream> navigationRequests;
  std::function<QFuture<void>(const QString& name, const QString& link)> addJudicialAgenda;
  // Present only when the account may open "officeProfile"; answers a message or none.
  std::function<QFuture<std::optional<QString>>()> changeOfficeLogo;
  std::function<QFuture<void>(const QString& text)> shareText;
  QPointer<SignalStream> dataChanges;
  std::function<QFuture<DaySnapshot>(const QDate& date)> worksheetDay;
  std::function<QFuture<std::vector<AgendaEntry>>(TaskKind kind)> worksheetAllOf;
  std::function<QFuture<void>(const QDate& date, const QList<Json>& items)> saveWorksheet;
};

struct WorkspaceAppConfig {
  std::shared_ptr<DesktopRepository> content;  // required
  WorkspaceIdentity identity;
  // Consulted first whenever the frame looks up the action of a screen id.
  QHash<QString, std::function<void()>> actionOverrides;
  std::function<QFuture<void>(const QString& address)> openLink;
  std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)> pickFiles;
  std::function<QFuture<QList<Json>>(const QString& screenId)> screenRows;
  std::function<QFuture<ActionRequiredSnapshot>(const QDate& date)> actionRequired;
  bool hasUnreadNotifications = false;
  bool hasNewActivity = false;
  bool darkMode = false;    // read once, when the root starts
  double textScale = 1.0;   // read once, clamped to 0.85..1.25
  WorkspaceConnection connection;
  // Required: wraps the frame once, when the root is built (the host's phone-number gate); the
  // answer takes ownership of the frame.
  std::function<QWidget*(QWidget* frame)> wrapHome;
  std::function<void(bool)> setDarkMode;      // after the root applied the change
  std::function<void(double)> setTextScale;   // after the root applied the change
};

// Loads the picture at an outside address (the avatar's photo, news pictures). Set once by the host
// at start; the package itself reaches no network. A decode width above 0 asks for the picture
// scaled to that width as it is decoded. Unset, or a failing load, gives the fallback.
using ImageLoader = std::function<QFuture<QImage>(const QUrl& address, int decodeWidth)>;
void setImageLoader(ImageLoader loader);
const ImageLoader& imageLoader();

}  // namespace desktop_workspace
