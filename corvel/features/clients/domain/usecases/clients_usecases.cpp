/*
 * Stands between the client screens and the repositories. Most operations follow one path: trim
 * and check the input, answer a problem with `refusedInput`, and otherwise run the repository call
 * inside `guardApi`, which supplies the `ApiResult`. Adding a phone, an address or a power of
 * attorney also marks the client's record as changed once the write has succeeded. Permission
 * checks and saved details swallow exceptions and fall back to a default value.
 */
#include "corvel/features/clients/domain/usecases/clients_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/repositories/delete_request_repository.h"
#include "corvel/features/clients/data/add_address_repository.h"
#include "corvel/features/clients/data/add_phone_repository.h"
#include "corvel/features/clients/data/add_poa_repository.h"

namespace corvel {

// A failed load is not reported: the caller gets default-constructed permissions and cannot tell
// the two cases apart.
QCoro::Task<ResourcePermissions> ClientsUseCases::permissions() const {
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    co_return loaded.clients;
  } catch (...) {
  }
  co_return ResourcePermissions();
}

// Any exception reads as "not allowed", so a failed check does not open account management.
QCoro::Task<bool> ClientsUseCases::canManageAccounts() const {
  try {
    const bool allowed = co_await EmployeePermissions::canManageClientUserAccounts();
    co_return allowed;
  } catch (...) {
  }
  co_return false;
}

// This function is not a coroutine, so its parameters are gone once the task is returned; the
// lambda therefore captures copies, as the others below do.
QCoro::Task<ApiResult<Json>> ClientsUseCases::details(ClientKind kind, QString id) const {
  return guardApi([kind, id] { return ClientRecordsRepository().details(kind, id); });
}

// Runs synchronously, without a task. An exception gives the same empty result as having nothing
// saved.
std::optional<Json> ClientsUseCases::savedDetails(ClientKind kind, const QString& id) const {
  try {
    return ClientRecordsRepository().savedDetails(kind, id);
  } catch (...) {
    return std::nullopt;
  }
}

// The presence of `id` alone chooses the update: an empty string inside the optional still counts
// as an id.
QCoro::Task<ApiResult<ClientSaveResult>> ClientsUseCases::saveIndividual(IndividualClientDraft draft,
                                                                         std::optional<QString> id) const {
  if (auto problem = draft.problem()) return refusedInput<ClientSaveResult>(*problem);
  return guardApi([draft, id] {
    return id ? ClientWriteRepository().updateIndividual(*id, draft) : ClientWriteRepository().addIndividual(draft);
  });
}

QCoro::Task<ApiResult<ClientSaveResult>> ClientsUseCases::saveCompany(CompanyClientDraft draft,
                                                                      std::optional<QString> id) const {
  if (auto problem = draft.problem()) return refusedInput<ClientSaveResult>(*problem);
  return guardApi([draft, id] {
    return id ? ClientWriteRepository().updateCompany(*id, draft) : ClientWriteRepository().addCompany(draft);
  });
}

QCoro::Task<ApiResult<ClientsUseCases::Nothing>> ClientsUseCases::addPhone(ClientKind kind, QString id, QString phone,
                                                                          QString type) const {
  // Trimmed before the check and the capture, so the texts that are checked are also the ones
  // sent.
  phone = phone.trimmed();
  type = type.trimmed();
  if (phone.isEmpty() || type.isEmpty()) return refusedInput<Nothing>(QStringLiteral("يرجى إدخال رقم الهاتف ونوعه"));
  // This lambda is itself a coroutine and reads its captures from the closure, so the closure has
  // to live until the returned task has finished.
  return guardApi([kind, id, phone, type]() -> QCoro::Task<void> {
    co_await AddPhoneRepository::addPhone(id, typeLabel(kind), phone, type);
    // Skipped when the add throws, so a failed write does not mark the record as changed.
    ClientRecordsRepository::noteChanged(kind, id);
  });
}

QCoro::Task<ApiResult<ClientsUseCases::Nothing>> ClientsUseCases::addAddress(ClientKind kind, QString id,
                                                                            QString address, QString type) const {
  address = address.trimmed();
  type = type.trimmed();
  if (address.isEmpty() || type.isEmpty()) return refusedInput<Nothing>(QStringLiteral("يرجى إدخال العنوان ونوعه"));
  return guardApi([kind, id, address, type]() -> QCoro::Task<void> {
    // The address comes before the id here, while `addPhone` takes the id first. Both are
    // `QString`, so swapping them would still compile.
    co_await AddAddressRepository::addAddress(address, id, typeLabel(kind), type);
    ClientRecordsRepository::noteChanged(kind, id);
  });
}

// Stops at the first gap, in the order type, number, year, attribute.
std::optional<QString> ClientsUseCases::poaProblem(const PowerOfAttorney& poa) {
  if (poa.type.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال نوع التوكيل");
  if (poa.number.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال رقم التوكيل");
  if (poa.year.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال سنة التوكيل");
  // Only the attribute "بشخصه" needs no further details. A missing attribute is read as an empty
  // text, so it also requires a filled `customAttribute`.
  if (poa.poaAttribute.value_or(QString()) != QStringLiteral("بشخصه") &&
      poa.customAttribute.value_or(QString()).trimmed().isEmpty())
    return QStringLiteral("يرجى إدخال تفاصيل الصفة");
  return std::nullopt;
}

QCoro::Task<ApiResult<ClientsUseCases::Nothing>> ClientsUseCases::addPoa(ClientKind kind, QString id,
                                                                        PowerOfAttorney poa) const {
  // The check trims only for its own comparison; the record handed to the repository keeps its
  // text as typed.
  if (auto problem = poaProblem(poa)) return refusedInput<Nothing>(*problem);
  return guardApi([kind, id, poa]() -> QCoro::Task<void> {
    QList<PowerOfAttorney> poas{poa};
    co_await AddPoaRepository::addPoa(id, typeLabel(kind), std::move(poas));
    // After the copy the answer gave was stored.
    ClientRecordsRepository::noteChanged(kind, id);
  });
}

// Only the name is checked here; the path goes to the repository as given.
QCoro::Task<ApiResult<QList<Json>>> ClientsUseCases::uploadDocument(ClientKind kind, QString id, QString name,
                                                                    QString path) const {
  name = name.trimmed();
  if (name.isEmpty()) return refusedInput<QList<Json>>(QStringLiteral("يرجى إدخال اسم المستند"));
  return guardApi([kind, id, name, path] { return ClientRecordsRepository().uploadDocument(kind, id, name, path); });
}

QCoro::Task<ApiResult<QList<Json>>> ClientsUseCases::deleteDocument(ClientKind kind, QString id,
                                                                    QString documentId) const {
  return guardApi([kind, id, documentId] { return ClientRecordsRepository().deleteDocument(kind, id, documentId); });
}

QCoro::Task<ApiResult<ClientsUseCases::Nothing>> ClientsUseCases::remove(ClientKind kind, QString id) const {
  return guardApi([kind, id] { return ClientRecordsRepository().remove(kind, id); });
}

// Files a request under the kind's request type through a separate repository, whereas `remove`
// calls the removal on the client records. The id is numeric here, not text.
QCoro::Task<ApiResult<ClientsUseCases::Nothing>> ClientsUseCases::requestDeletion(ClientKind kind, qint64 id) const {
  return guardApi([kind, id] { return DeleteRequestRepository().request(deleteRequestType(kind), id); });
}

// Returned without `guardApi`, so no `ApiResult` is built and the caller gets the repository's
// optional directly.
QCoro::Task<std::optional<ClientDeletionImpact>> ClientsUseCases::deletionImpact(ClientKind kind, QString id) const {
  return ClientRecordsRepository().deletionImpact(kind, id);
}

QCoro::Task<ApiResult<ClientCredentials>> ClientsUseCases::createAccount(ClientKind kind, QString id,
                                                                         QString mobile) const {
  // A mobile number of only spaces is refused like an empty one, before any account is requested.
  mobile = mobile.trimmed();
  if (mobile.isEmpty()) return refusedInput<ClientCredentials>(QStringLiteral("أدخل رقم الموبايل"));
  return guardApi([kind, id, mobile] { return ClientRecordsRepository().createAccount(kind, id, mobile); });
}

QCoro::Task<ApiResult<std::optional<ManagedLogin>>> ClientsUseCases::resetAccount(qint64 userId) const {
  return guardApi([userId] { return ManagedAccountsRepository().reset(userId); });
}

// Like `deletionImpact`, this passes on the repository's own task, unlike `resetAccount`, whose
// outcome is wrapped in an `ApiResult`.
QCoro::Task<std::optional<ManagedLogin>> ClientsUseCases::revealAccount(qint64 userId) const {
  return ManagedAccountsRepository().reveal(userId);
}

}  // namespace corvel
