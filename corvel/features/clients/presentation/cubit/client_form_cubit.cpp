/*
 * Turns a client draft into one tracked save and reports its course through the cubit's state.
 * Both public methods start the matching use case and hand its pending task to save, which
 * publishes Saving, waits, then publishes Saved or goes back to Editing with an error text.
 * Whether an id was given decides between the wording for an edit and for a new client.
 */
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"

namespace corvel {

QString ClientFormSaved::message() const {
  // The first matching case wins: an unsynced save gives no count of documents. A synced save with
  // failedDocuments at 2 names the 2, even for an edit.
  if (!result.synced) return QStringLiteral("تم حفظ الموكل محلياً وسيُرفع تلقائياً عند عودة الاتصال");
  if (result.failedDocuments > 0) {
    return QStringLiteral("تم حفظ الموكل، لكن تعذّر رفع ") + QString::number(result.failedDocuments) +
           QStringLiteral(" مستند");
  }
  if (edit) return QStringLiteral("تم تحديث بيانات الموكل بنجاح");
  return QStringLiteral("تم حفظ الموكل بنجاح");
}

ClientFormCubit::ClientFormCubit(std::shared_ptr<ClientsUseCases> useCases, QObject* parent)
    : SafeCubit<ClientFormState>(ClientFormEditing{}, parent), useCases_(std::move(useCases)) {}

QCoro::Task<void> ClientFormCubit::saveIndividual(IndividualClientDraft draft, std::optional<QString> id) {
  if (saving()) return async::finished();
  const bool edit = id.has_value();
  QCoro::Task<ApiResult<ClientSaveResult>> pending = useCases_->saveIndividual(std::move(draft), std::move(id));
  return save(std::move(pending), edit);
}

QCoro::Task<void> ClientFormCubit::saveCompany(CompanyClientDraft draft, std::optional<QString> id) {
  if (saving()) return async::finished();
  const bool edit = id.has_value();
  QCoro::Task<ApiResult<ClientSaveResult>> pending = useCases_->saveCompany(std::move(draft), std::move(id));
  return save(std::move(pending), edit);
}

QCoro::Task<void> ClientFormCubit::save(QCoro::Task<ApiResult<ClientSaveResult>> pending, bool edit) {
  const OwnerGuard owner(this);
  publish(ClientFormSaving{});
  const ApiResult<ClientSaveResult> result = co_await std::move(pending);
  // The cubit may be gone after the wait, so no member is touched before this check.
  if (!owner) co_return;
  if (result.isSuccess()) {
    ClientFormSaved saved;
    saved.result = result.data();
    saved.edit = edit;
    publish(saved);
    co_return;
  }
  ClientFormEditing editing;
  const FailureRef& failure = result.failure();
  // A failure without a user message falls back to its own text, and a null one to empty text.
  editing.error = userMessageFor(failure).value_or(failure ? failure->message() : QString());
  publish(editing);
}

}  // namespace corvel
