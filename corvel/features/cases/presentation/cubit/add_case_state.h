#pragma once
// The states of the add-case holder.

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

#include "corvel/features/cases/data/models/add_case_model.h"
#include "corvel/features/settlement_request/domain/settlement_file_data.h"

namespace corvel {

struct AddCaseInitial {
  bool operator==(const AddCaseInitial&) const = default;
};

// A field changed; the time (to the microsecond where the clock has it) makes every change a new
// state.
struct AddCaseFormUpdated {
  QDateTime changedAt;
  bool operator==(const AddCaseFormUpdated&) const = default;
};

struct AddCaseSubmitting {
  bool operator==(const AddCaseSubmitting&) const = default;
};

// The case was written or queued. `synced`: the write reached the server. `failedUploads`: the
// chosen documents and the settlement file that did not reach the case and were not queued for it.
struct AddCaseSubmitted {
  AddCaseModel model;
  std::optional<QString> caseId;
  std::optional<QString> settlementFilePath;
  // Keeps the settlement file for printing; the last copy's release removes it.
  std::shared_ptr<TemporaryFile> settlementFile;
  bool synced = false;
  int failedUploads = 0;
  bool operator==(const AddCaseSubmitted&) const = default;
};

struct AddCaseError {
  QString message;
  bool operator==(const AddCaseError&) const = default;
};

// The sentence a page shows for a saved new case: queued, saved with attachments missing, or saved.
QString savedCaseMessage(const AddCaseSubmitted& submitted);

using AddCaseState = std::variant<AddCaseInitial, AddCaseFormUpdated, AddCaseSubmitting, AddCaseSubmitted, AddCaseError>;

}  // namespace corvel
