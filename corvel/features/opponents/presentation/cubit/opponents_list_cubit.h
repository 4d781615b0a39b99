#pragma once
// The opponents screen's list: the local table at once, then the table refreshed from the server.

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <memory>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/models/opponent_details_model.h"

namespace corvel {

class OpponentsListRepository;

struct OpponentsListInitial {};
struct OpponentsListLoading {};
// One immutable list per publication: the screen tells a new list from the one it shows by pointer.
struct OpponentsListLoaded {
  std::shared_ptr<const QList<OpponentDetailsModel>> opponents;
};
struct OpponentsListError {
  QString message;
  bool refused = false;  // the server refuses the list to the account: published over stored rows too
};

using OpponentsListState = std::variant<OpponentsListInitial, OpponentsListLoading, OpponentsListLoaded, OpponentsListError>;

class OpponentsListCubit : public SafeCubit<OpponentsListState> {
 public:
  explicit OpponentsListCubit(std::shared_ptr<OpponentsListRepository> repository, QObject* parent = nullptr);

  // Loads may overlap; only the newest one started writes the table or publishes after an await.
  QCoro::Task<void> fetchOpponents();
  void close() override;

 private:
  void publishCurrent();

  std::shared_ptr<OpponentsListRepository> repository_;
  QList<OpponentDetailsModel> current_;
  QMetaObject::Connection subscription_;
  quint64 loadsStarted_ = 0;
};

}  // namespace corvel
