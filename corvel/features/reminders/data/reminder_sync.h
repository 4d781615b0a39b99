#pragma once
// The pure rules of a reminders sync: which copy of a reminder wins when the server's list meets
// what the device has not delivered yet, and which reminders the outbox still holds writes for.

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

namespace corvel::reminder_sync {

// The server's elements whose id is not kept, in server order, then the local elements whose id is
// kept, in local order. A kept id the device no longer has stays absent.
template <typename T>
QList<T> mergeServerWithUnsynced(const std::function<QString(const T&)>& idOf, const QList<T>& server,
                                 const QList<T>& local, const QSet<QString>& keptIds) {
  QList<T> merged;
  merged.reserve(server.size() + local.size());
  for (const T& item : server)
    if (!keptIds.contains(idOf(item))) merged.append(item);
  for (const T& item : local)
    if (keptIds.contains(idOf(item))) merged.append(item);
  return merged;
}

// The decoded last path segment of each endpoint, the query left out.
QSet<QString> reminderIdsFromEndpoints(const QSet<QString>& endpoints);

// "/reminders/" and the id as one URI component.
QString reminderEndpoint(const QString& id);

}  // namespace corvel::reminder_sync
