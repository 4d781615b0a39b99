#pragma once
// The one save of both client forms: editing, saving, saved. A second save while one runs is
// ignored, so a double press writes once.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/network/api_result.h"
#include "corvel/features/clients/data/client_write_repository.h"
#include "corvel/features/clients/domain/entities/client_draft.h"

namespace corvel {

class ClientsUseCases;

struct ClientFormEditing {
  std::optional<QString> error;
};
struct ClientFormSaving {};
struct ClientFormSaved {
  ClientSaveResult result;
  bool edit = false;
  // The sentence shown after the save.
  QString message() const;
};

using ClientFormState = std::variant<ClientFormEditing, ClientFormSaving, ClientFormSaved>;

class ClientFormCubit final : public SafeCubit<ClientFormState> {
 public:
  explicit ClientFormCubit(std::shared_ptr<ClientsUseCases> useCases, QObject* parent = nullptr);

  bool saving() const { return std::holds_alternative<ClientFormSaving>(state()); }

  QCoro::Task<void> saveIndividual(IndividualClientDraft draft, std::optional<QString> id = std::nullopt);
  QCoro::Task<void> saveCompany(CompanyClientDraft draft, std::optional<QString> id = std::nullopt);

 private:
  QCoro::Task<void> save(QCoro::Task<ApiResult<ClientSaveResult>> pending, bool edit);

  std::shared_ptr<ClientsUseCases> useCases_;
};

}  // namespace corvel
