#pragma once

namespace corvel {

class HomeCacheService {
 public:
  // Removes the home screen's cached keys from the key-value store.
  static void clearAllCache();

  HomeCacheService() = delete;
};

}  // namespace corvel
