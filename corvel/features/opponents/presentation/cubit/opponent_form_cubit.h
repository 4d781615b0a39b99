#pragma once
// The opponent form's save: one save at a time, then saved (reaching the server or queued) or
// back to editing with the failure's Arabic message.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/models/add_opponent_model.h"

namespace corvel {

struct OpponentFormEditing {
  std::optional<QString> message;  // the last failed save
};
struct OpponentFormSaving {};
struct OpponentFormSaved {
  bool synced = false;  // the write reached the server
  bool isEdit = false;
};

using OpponentFormState = std::variant<OpponentFormEditing, OpponentFormSaving, OpponentFormSaved>;

class OpponentFormCubit : public SafeCubit<OpponentFormState> {
 public:
  explicit OpponentFormCubit(QObject* parent = nullptr);

  // Ignored while a save runs.
  QCoro::Task<void> save(AddOpponentModel payload, std::optional<qint64> editId);
};

}  // namespace corvel
