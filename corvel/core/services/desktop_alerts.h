#pragma once
// Desktop notifications with a click action. On Linux they go to the desktop's notification
// server over the session bus; without one the application simply shows none.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace corvel {

class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  // body is plain text; onClick may be empty.
  virtual void notify(const QString& title, const QString& body, std::function<void()> onClick) = 0;
};

// org.freedesktop.Notifications on a bus. Calls are asynchronous; the click action of a
// notice is kept until the server reports it clicked (it then runs) or closed.
class FreedesktopNotifications final : public QObject, public NotificationBackend {
  Q_OBJECT
 public:
  static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
  static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
  static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

  // Nothing when the bus is not connected or no server is registered or can be started on
  // it. Only the bus itself is asked, so a server that hangs cannot hold up the start.
  static std::shared_ptr<FreedesktopNotifications> connectTo(const QDBusConnection& bus);

  void notify(const QString& title, const QString& body, std::function<void()> onClick) override;
  int pendingActions() const { return static_cast<int>(actions_.size()); }
  int callsInFlight() const { return callsInFlight_; }

  // & < > written as entities, for servers that read the body as markup.
  static QString escapeMarkup(const QString& text);

 private slots:
  void onActionInvoked(uint id, const QString& actionKey);
  void onNotificationClosed(uint id, uint reason);

 private:
  explicit FreedesktopNotifications(const QDBusConnection& bus);
  void send(const QString& title, const QString& body, std::function<void()> onClick);

  QDBusConnection bus_;
  QHash<uint, std::function<void()>> actions_;
  int callsInFlight_ = 0;
};

class DesktopAlerts {
 public:
  static inline const QString kAppName = QStringLiteral("كورفيل");

  // Connects to the session bus's notification server; never raises.
  static void setup();
  // The backend every DesktopAlerts shows through; nullptr switches notifications off.
  static void setBackend(std::shared_ptr<NotificationBackend> backend);
  static bool isReady();

  // Nothing while not ready; never raises.
  void show(const QString& title, const std::optional<QString>& body = std::nullopt,
            std::function<void()> onClick = {}) const;
};

}  // namespace corvel
