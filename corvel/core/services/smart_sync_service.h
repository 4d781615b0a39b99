#pragma once
// Turns "a record of this kind changed" into the refresh events every screen concerned needs, and
// keeps the in-memory guard that stops the same court session from being added twice in one run.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class SmartSyncService {
 public:
  // Publishes the events of the kind and, per related id, of the related kinds. A case or client
  // change also drops the stored clients-with-cases list of the signed-in user first.
  static void notifyRelatedEntities(const QString& entityType, const std::optional<QStringList>& relatedCaseIds = std::nullopt,
                                    const std::optional<QStringList>& relatedClientIds = std::nullopt);

  // The decimal hash of "field:value|" for every given field whose value is present and not null,
  // in the given order.
  static QString generateEntityHash(const Json& data, const QStringList& fields);
  static void storeEntityHash(const Json& data, const QString& id, const QString& entityType, const QStringList& fields);
  // Whether a session with the same case, date and time was remembered in this run.
  static bool isDuplicate(const Json& sessionData);
  static void removeEntityHash(const QString& sessionId);

  // Forgets every remembered hash, as a restart would (tests only).
  static void clearForTesting();

  SmartSyncService() = delete;
};

}  // namespace corvel
