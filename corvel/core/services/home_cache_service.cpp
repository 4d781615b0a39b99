/*
 * Clears cached home data by passing five key fragments, one at a time, to the store's pattern
 * removal.
 */
#include "corvel/core/services/home_cache_service.h"

#include "corvel/core/services/local_key_value_storage.h"

namespace corvel {

void HomeCacheService::clearAllCache() {
  for (const char* fragment : {"home_data", "statistics_data", "day_details_", "last_ids_", "day_last_updated_"})
    LocalKeyValueStorage::clearPattern(QString::fromLatin1(fragment));
}

}  // namespace corvel
