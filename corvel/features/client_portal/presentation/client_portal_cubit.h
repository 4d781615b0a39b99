#pragma once
// The portal's state: the stored copy first, the live answer next. Data on screen is replaced
// only by newer data, never by an error or by the spinner.

#include <QCoro/QCoroTask>
#include <memory>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/client_portal/domain/client_portal_use_cases.h"

namespace corvel {

class ClientPortalCubit : public SafeCubit<client_portal::ClientPortalState> {
  Q_OBJECT
 public:
  explicit ClientPortalCubit(std::shared_ptr<const ClientPortalUseCases> useCases, QObject* parent = nullptr);

  // Loads may overlap (a refresh during a load, a retry): only the newest one started publishes,
  // so an older answer arriving last cannot replace newer data.
  QCoro::Task<void> load();

 private:
  void take(const ApiResult<client_portal::ClientPortalSnapshot>& result);

  std::shared_ptr<const ClientPortalUseCases> useCases_;
  quint64 loadsStarted_ = 0;
};

}  // namespace corvel
