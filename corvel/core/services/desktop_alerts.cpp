/*
 * Sends desktop notifications through one process-wide backend slot, which setup fills with the
 * D-Bus client or leaves empty. The client makes two asynchronous calls for each notification:
 * GetCapabilities decides how the body is written, then Notify sends it. The id in the second
 * reply is the key under which the click action is stored, and the two signal slots use that id to
 * run or drop it.
 */
#include "corvel/core/services/desktop_alerts.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

namespace corvel {
namespace {

std::shared_ptr<NotificationBackend>& currentBackend() {
  // Never destroyed: a bus object must not outlive the application in a static destructor.
  static auto* backend = new std::shared_ptr<NotificationBackend>();
  return *backend;
}

}  // namespace

// Works in one pass over the source, so an ampersand it has just written is not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c".
QString FreedesktopNotifications::escapeMarkup(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('&')) escaped += QStringLiteral("&amp;");
    else if (c == QLatin1Char('<')) escaped += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>')) escaped += QStringLiteral("&gt;");
    else escaped += c;
  }
  return escaped;
}

std::shared_ptr<FreedesktopNotifications> FreedesktopNotifications::connectTo(const QDBusConnection& bus) {
  if (!bus.isConnected()) return nullptr;
  QDBusConnectionInterface* daemon = bus.interface();
  if (daemon == nullptr) return nullptr;
  const QDBusReply<bool> registered = daemon->isServiceRegistered(kService);
  bool available = registered.isValid() && registered.value();
  if (!available) {
    // A server that is not running yet is enough if the bus can start it on demand. A failed reply
    // to either question counts as no.
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    available = activatable.isValid() && activatable.value().contains(kService);
  }
  if (!available) return nullptr;
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<FreedesktopNotifications>(new FreedesktopNotifications(bus));
}

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection& bus) : bus_(bus) {
  // Signals are taken only from the owner of the notification service's name.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifications::notify(const QString& title, const QString& body, std::function<void()> onClick) {
  // Whether the body is read as markup is the server's choice, and a server can be replaced
  // while the application runs: ask each time.
  const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  // The count cannot touch zero between the two calls, because send raises it before the handler
  // below lowers it: 1 here, 2 in send, 1 after it, 0 when Notify is answered.
  ++callsInFlight_;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
  // With this as the context object, the handler is dropped if the backend is destroyed before the
  // reply arrives.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, title, body, onClick = std::move(onClick)](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QStringList> reply = *call;
            // An error reply counts as no markup support, and the body then goes out as written.
            const bool markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
            send(title, markup ? escapeMarkup(body) : body, onClick);
            --callsInFlight_;
          });
}

void FreedesktopNotifications::send(const QString& title, const QString& body, std::function<void()> onClick) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  QStringList actions;
  // Actions are listed as key and label pairs; "default" is the key onActionInvoked looks for.
  if (onClick) actions << QStringLiteral("default") << QStringLiteral("فتح");
  // The order and types must match the signature of Notify, hence uint(0) rather than a plain 0.
  // That zero means no earlier notification is replaced, and -1 leaves the display time to the
  // server.
  call << DesktopAlerts::kAppName << uint(0) << QString() << title << body << actions << QVariantMap() << int(-1);
  ++callsInFlight_;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, onClick = std::move(onClick)](QDBusPendingCallWatcher* pending) {
            pending->deleteLater();
            --callsInFlight_;
            const QDBusPendingReply<uint> reply = *pending;
            // The server assigns the id, so the action can be stored only once a valid reply is
            // in.
            if (reply.isError() || !onClick) return;
            actions_.insert(reply.value(), onClick);
          });
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& actionKey) {
  if (actionKey != QLatin1String("default")) return;
  // This is a copy, so the action stays whole while it runs even if its entry is removed
  // meanwhile. An unknown id gives an empty function.
  const auto action = actions_.value(id);
  if (!action) return;
  // Qt does not support exceptions leaving a slot, so whatever the action throws stops here.
  try {
    action();
  } catch (...) {
  }
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint) { actions_.remove(id); }

void DesktopAlerts::setup() {
  try {
    setBackend(FreedesktopNotifications::connectTo(QDBusConnection::sessionBus()));
  } catch (...) {
    setBackend(nullptr);
  }
}

void DesktopAlerts::setBackend(std::shared_ptr<NotificationBackend> backend) { currentBackend() = std::move(backend); }

bool DesktopAlerts::isReady() { return currentBackend() != nullptr; }

void DesktopAlerts::show(const QString& title, const std::optional<QString>& body, std::function<void()> onClick) const {
  // The local shared_ptr keeps the backend alive through the call even if setBackend replaces it
  // meanwhile.
  const std::shared_ptr<NotificationBackend> backend = currentBackend();
  if (!backend) return;
  try {
    backend->notify(title, body.value_or(QString()), std::move(onClick));
  } catch (...) {
  }
}

}  // namespace corvel
