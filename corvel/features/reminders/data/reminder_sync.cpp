/*
 * Turns a reminder id into its endpoint and endpoints back into ids, so that writes queued under
 * an endpoint can be matched with reminders.
 */
#include "corvel/features/reminders/data/reminder_sync.h"

#include <QUrl>

#include "corvel/core/utils/path_segment.h"

namespace corvel::reminder_sync {

QSet<QString> reminderIdsFromEndpoints(const QSet<QString>& endpoints) {
  QSet<QString> ids;
  for (const QString& endpoint : endpoints) {
    const QString path = endpoint.section(QLatin1Char('?'), 0, 0);
    const QString segment = path.section(QLatin1Char('/'), -1);
    // Decoding follows the split, so an encoded slash stays part of the id: "/reminders/a%2Fb?x=1"
    // gives "a/b".
    ids.insert(QUrl::fromPercentEncoding(segment.toUtf8()));
  }
  return ids;
}

QString reminderEndpoint(const QString& id) { return ApiPath(u"/reminders").segment(id).orRefuse(); }

}  // namespace corvel::reminder_sync
