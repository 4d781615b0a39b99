#pragma once
// The state holder of the add-work form, and the client list of the report and expert-session
// forms: loads the clients with their cases (the stored list first), and creates a work online
// first or, without a server, as an optimistic local row queued in the outbox.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/client_with_cases_model.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class AddAdministrativeWorkRepository;

struct AddAdministrativeWorkInitial {};
struct AddAdministrativeWorkLoading {};
struct AddAdministrativeWorkLoaded {
  QList<ClientWithCasesModel> clients;
  std::optional<Json> selectedClient;
  bool isLinkedToCase = false;
  std::optional<Json> selectedCase;
};
struct AddAdministrativeWorkSubmitting {
  QList<ClientWithCasesModel> clients;
  std::optional<Json> selectedClient;
  bool isLinkedToCase = false;
  std::optional<Json> selectedCase;
};
struct AddAdministrativeWorkSuccess {
  QString message;
};
struct AddAdministrativeWorkError {
  QString message;
};

using AddAdministrativeWorkState =
    std::variant<AddAdministrativeWorkInitial, AddAdministrativeWorkLoading, AddAdministrativeWorkLoaded,
                 AddAdministrativeWorkSubmitting, AddAdministrativeWorkSuccess, AddAdministrativeWorkError>;

inline constexpr char16_t kSavedLocally[] = u"تم الحفظ محلياً وسيُرفع تلقائياً عند عودة الاتصال";

class AddAdministrativeWorkCubit : public SafeCubit<AddAdministrativeWorkState> {
  Q_OBJECT
 public:
  explicit AddAdministrativeWorkCubit(std::shared_ptr<AddAdministrativeWorkRepository> repository,
                                      QObject* parent = nullptr);

  QCoro::Task<void> loadInitialData();
  QCoro::Task<void> submitAdministrativeWork();

  // "5/3/2025" → "2025-03-05"; empty and any other text unchanged.
  static QString convertDueDate(const QString& text);

  // What the form sets before it submits.
  QList<ClientWithCasesModel> clients;
  std::optional<Json> selectedClient;  // {"id", "type", "name"}
  bool isLinkedToCase = false;
  std::optional<Json> selectedCase;  // {"id", "title"}
  std::optional<qint64> previousId;
  QString workType = QStringLiteral("procedural");

  desktop_workspace::TextController* const nameController;
  desktop_workspace::TextController* const executionDateController;
  desktop_workspace::TextController* const executionTimeController;
  desktop_workspace::TextController* const dueDateController;
  desktop_workspace::TextController* const dueTimeController;
  desktop_workspace::TextController* const requirementsController;
  desktop_workspace::TextController* const executionPlaceController;
  desktop_workspace::TextController* const notesController;

 private:
  AddAdministrativeWorkLoaded loadedState() const;
  Json requestBody() const;
  // The local row of a queued create, without its temporary id.
  Json optimisticRow(const std::optional<QString>& caseId, const QString& clientId) const;

  std::shared_ptr<AddAdministrativeWorkRepository> repository_;
};

}  // namespace corvel
