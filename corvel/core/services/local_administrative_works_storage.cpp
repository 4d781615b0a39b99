/*
 * Saves and deletes administrative works in the local store through one shared repository object.
 * Each outcome goes to the console, and a std::exception becomes a console line instead of
 * reaching the caller.
 */
#include "corvel/core/services/local_administrative_works_storage.h"

#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"

namespace corvel {

namespace {
AdministrativeWorkRepositoryIsar& worksTable() {
  // Built on first use, inside the caller's try block; if construction throws, the next call tries
  // again.
  static AdministrativeWorkRepositoryIsar adapter;
  return adapter;
}
}  // namespace

void LocalAdministrativeWorksStorage::addOrUpdateWork(const AdministrativeWorkModel& work) {
  try {
    worksTable().save(work);
    consoleLine(QStringLiteral("✅ Stored administrative work %1").arg(work.id));
  } catch (const std::exception& error) {
    consoleLine(
        QStringLiteral("❌ Error storing administrative work %1: %2").arg(work.id).arg(local_store::failureText(error)));
  }
}

void LocalAdministrativeWorksStorage::removeWorkFromList(qint64 id) {
  try {
    // A false result means no row had this id, which is reported as a warning rather than an
    // error.
    consoleLine(worksTable().deleteByServerId(QString::number(id))
                    ? QStringLiteral("✅ Removed administrative work %1").arg(id)
                    : QStringLiteral("⚠️ No local administrative work %1 to remove").arg(id));
  } catch (const std::exception& error) {
    consoleLine(
        QStringLiteral("❌ Error removing administrative work %1: %2").arg(id).arg(local_store::failureText(error)));
  }
}

}  // namespace corvel
