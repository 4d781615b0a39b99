#pragma once
// What the administrative-works and officer-reports pages may offer on their records.

namespace corvel {

struct RecordPermissions {
  bool canAdd = false;
  bool canEdit = false;
  bool canDelete = false;

  bool operator==(const RecordPermissions&) const = default;
};

}  // namespace corvel
