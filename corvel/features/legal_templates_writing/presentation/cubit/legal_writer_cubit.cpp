/*
 * Drives the legal writer's steps, from the office check through category, document, data source
 * and input to the preview. One state object holds the current step and all choices so far;
 * methods publish a busy status, ask the repository, then publish either the next step or an
 * error. Most single-request steps share awaitAnswer, while flows with several requests or special
 * failure handling await by themselves. After a suspension the cubit may be gone, so the owner
 * guard is tested before the state is touched. Stepping back is worked out from the state itself,
 * with no history kept.
 */
#include "corvel/features/legal_templates_writing/presentation/cubit/legal_writer_cubit.h"

#include <exception>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {

// Texts for errorMessage. kNoDocuments and kNoVariant refuse an answer that arrived but holds
// nothing to continue with; the others stand for a call that threw.
const QString kLoadFailed = QStringLiteral("تعذّر تحميل البيانات. تأكد من الاتصال بالإنترنت.");
const QString kNoDocuments = QStringLiteral("لا توجد مستندات متاحة لهذا القسم.");
const QString kDocumentsFailed = QStringLiteral("تعذّر تحميل المستندات.");
const QString kNoVariant = QStringLiteral("لا توجد نسخ منشورة لهذا المستند.");
const QString kVariantFailed = QStringLiteral("تعذّر اختيار نموذج.");
const QString kClientsFailed = QStringLiteral("تعذّر تحميل قائمة الموكلين.");
const QString kEmptyFailed = QStringLiteral("تعذّر إنشاء النموذج الفارغ.");
const QString kCasesFailed = QStringLiteral("تعذّر تحميل قضايا الموكل.");
const QString kGenerateFailed = QStringLiteral("تعذّر إنشاء النموذج.");

// An answer with nothing in it to refuse.
const auto acceptAny = [](const auto&) { return std::optional<QString>(); };

// A rendered document, shown in the preview.
void showPreview(LegalWriterState& s, const QString& content) {
  s.status = LwStatus::preview;
  s.renderedContent = content;
}

}  // namespace

// Derives the step before the current one from the status, the data source and the loaded lists.
// An empty result means there is no way back from here.
std::optional<LwStatus> LegalWriterState::previousStep() const {
  switch (status) {
    case LwStatus::documentSelection:
      if (!categories.isEmpty()) return LwStatus::categorySelection;
      return std::nullopt;
    case LwStatus::dataSourceSelection:
      return LwStatus::documentSelection;
    case LwStatus::clientSelection:
      return LwStatus::dataSourceSelection;
    case LwStatus::clientLinkInput:
      return LwStatus::clientSelection;
    // The form is reached by two routes: chosen directly, or after a client fill that left
    // variables open. The data source tells them apart.
    case LwStatus::manualInput:
      if (dataSource == LwDataSource::manual) return LwStatus::dataSourceSelection;
      if (dataSource == LwDataSource::client) return LwStatus::clientLinkInput;
      if (!documents.isEmpty()) return LwStatus::documentSelection;
      return std::nullopt;
    case LwStatus::preview:
      // The empty template is tested first because choosing it does not clear pendingVariables, so
      // leftovers from an earlier client fill must not lead to the form.
      if (dataSource == LwDataSource::empty) return LwStatus::dataSourceSelection;
      if (dataSource == LwDataSource::manual) return LwStatus::manualInput;
      // With 2 variables left open by the client fill, the user came through the form and returns
      // to it; with 0 the preview followed the client link step directly.
      if (dataSource == LwDataSource::client)
        return pendingVariables.isEmpty() ? LwStatus::clientLinkInput : LwStatus::manualInput;
      if (!pendingVariables.isEmpty()) return LwStatus::manualInput;
      if (!documents.isEmpty()) return LwStatus::documentSelection;
      return std::nullopt;
    // Loading, checking and error statuses land here too, so an unsaved document cannot be stepped
    // back while a request is running.
    default:
      return std::nullopt;
  }
}

LegalWriterCubit::LegalWriterCubit(std::shared_ptr<LegalWriterRepository> repository, QObject* parent)
    : SafeCubit<LegalWriterState>(LegalWriterState(), parent), repository_(std::move(repository)) {}

// Awaits one started request and publishes its outcome. refuse returns a message to reject an
// answer or nothing to accept it; apply writes an accepted answer into the state. The callbacks
// are taken by value, so they live in the coroutine frame after the calling method has returned.
template <typename T, typename Refuse, typename Apply>
QCoro::Task<void> LegalWriterCubit::awaitAnswer(QCoro::Task<T> answer, Refuse refuse, Apply apply,
                                                QString failureMessage) {
  const OwnerGuard owner(this);
  std::optional<QString> failure;
  try {
    const T value = co_await std::move(answer);
    if (!owner) co_return;
    failure = refuse(value);
    // Still inside the try, so an exception thrown while applying the answer also ends as
    // failureMessage.
    if (!failure) update([&](LegalWriterState& s) { apply(s, value); });
  } catch (...) {
    failure = failureMessage;
  }
  // The guard is tested again because the exception path arrives here without having checked it.
  if (failure && owner) fail(*failure);
}

// Touches the three error fields only, so the choices and typed values stay in the state. The
// refused flag is written every time and cannot linger from an earlier failure.
void LegalWriterCubit::fail(const QString& message, bool refused) {
  update([&](LegalWriterState& s) {
    s.status = LwStatus::error;
    s.errorMessage = message;
    s.refused = refused;
  });
}

// The client's id is text, so a selected client can still yield no id; requests then go out
// without one.
std::optional<qint64> LegalWriterCubit::clientIdToSend() const {
  if (!state().selectedClient) return std::nullopt;
  return lw::decimalId(state().selectedClient->id);
}

std::optional<qint64> LegalWriterCubit::caseIdToSend() const {
  if (!state().selectedCase) return std::nullopt;
  return state().selectedCase->id;
}

// Loads in strict order: office check, letterhead, categories. An incomplete office stops the
// chain before the later requests, and skipOfficeCheck is the way past it.
QCoro::Task<void> LegalWriterCubit::init() {
  update([](LegalWriterState& s) {
    s.status = LwStatus::checkingOffice;
    s.errorMessage.reset();
  });
  const OwnerGuard owner(this);
  // A local share keeps the repository alive across the awaits even if the cubit is destroyed
  // meanwhile.
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  bool failed = false;
  bool refused = false;
  try {
    const OfficeDataCheckModel check = co_await repository->checkOfficeData();
    if (!owner) co_return;
    if (!check.isComplete) {
      update([&](LegalWriterState& s) {
        s.status = LwStatus::officeIncomplete;
        s.officeCheck = check;
      });
      co_return;
    }
    const OfficeDataModel office = co_await repository->getOfficeData();
    if (!owner) co_return;
    const QList<LwCategoryModel> categories = co_await repository->getCategories();
    if (!owner) co_return;
    // All three answers are published in one update, so no listener sees categories without their
    // letterhead.
    update([&](LegalWriterState& s) {
      s.status = LwStatus::categorySelection;
      s.officeCheck = check;
      s.officeData = office;
      s.categories = categories;
    });
  } catch (...) {
    failed = true;
    // The exception must be examined inside the handler; once it ends, current_exception would
    // return null.
    refused = refusedToAccount(std::current_exception());
  }
  if (failed && owner) fail(kLoadFailed, refused);
}

// Goes on to the categories without a complete office. A failing letterhead request is tolerated,
// but a failing category request ends in the error status.
QCoro::Task<void> LegalWriterCubit::skipOfficeCheck() {
  update([](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.errorMessage.reset();
  });
  const OwnerGuard owner(this);
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  std::optional<OfficeDataModel> office;
  try {
    office = co_await repository->getOfficeData();
  } catch (...) {
    office.reset();  // the letterhead is optional here
  }
  if (!owner) co_return;
  std::exception_ptr failure;
  try {
    const QList<LwCategoryModel> categories = co_await repository->getCategories();
    if (!owner) co_return;
    update([&](LegalWriterState& s) {
      s.status = LwStatus::categorySelection;
      // A letterhead already in the state survives when this fetch failed.
      if (office) s.officeData = office;
      s.categories = categories;
    });
  } catch (...) {
    // The pointer keeps the exception alive beyond the handler, so it can be described and logged
    // below.
    failure = std::current_exception();
  }
  if (!failure || !owner) co_return;
  const ErrorInfo info = describe(failure);
  consoleLine(QStringLiteral("❌ skipOfficeCheck failed: ") + info.message + u'\n' + info.stackTrace);
  fail(kLoadFailed);
}

// Not a coroutine itself: it publishes loading, starts the request and returns the task of
// awaitAnswer. Loading has to come first, or a request finishing at once would have its result
// overwritten.
QCoro::Task<void> LegalWriterCubit::selectCategory(LwCategoryModel category) {
  update([&](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.selectedCategory = category;
    s.errorMessage.reset();
  });
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  QCoro::Task<QList<LwDocumentModel>> documents = repository->getDocuments(category.id);
  auto refuse = [](const QList<LwDocumentModel>& answer) {
    return answer.isEmpty() ? std::optional<QString>(kNoDocuments) : std::nullopt;
  };
  auto apply = [](LegalWriterState& s, const QList<LwDocumentModel>& answer) {
    s.status = LwStatus::documentSelection;
    s.documents = answer;
  };
  return awaitAnswer(std::move(documents), refuse, apply, kDocumentsFailed);
}

QCoro::Task<void> LegalWriterCubit::selectDocument(LwDocumentModel document) {
  update([&](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.selectedDocument = document;
    s.errorMessage.reset();
    // Dropping the old variant makes the generating methods do nothing until a new one arrives, so
    // a text of the previous document cannot be rendered under this one.
    s.variant.reset();
  });
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  QCoro::Task<std::optional<LwVariantModel>> variant = repository->pickRandomVariant(document.id);
  auto refuse = [](const std::optional<LwVariantModel>& answer) {
    return answer ? std::nullopt : std::optional<QString>(kNoVariant);
  };
  auto apply = [](LegalWriterState& s, const std::optional<LwVariantModel>& answer) {
    s.status = LwStatus::dataSourceSelection;
    s.variant = answer;
  };
  return awaitAnswer(std::move(variant), refuse, apply, kVariantFailed);
}

QCoro::Task<void> LegalWriterCubit::chooseClientLinking() {
  update([](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.dataSource = LwDataSource::client;
    s.errorMessage.reset();
  });
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  QCoro::Task<QList<ClientModel>> clients = repository->getClients();
  auto apply = [](LegalWriterState& s, const QList<ClientModel>& answer) {
    s.status = LwStatus::clientSelection;
    s.clients = answer;
  };
  return awaitAnswer(std::move(clients), acceptAny, apply, kClientsFailed);
}

void LegalWriterCubit::chooseManualInput() {
  if (!state().variant) return;
  TextValues blank;
  // Every variable gets an empty entry, so one left untouched is still sent, as empty text.
  for (const LwVariableModel& variable : state().variant->variables) blank.set(variable.key, QString());
  update([&](LegalWriterState& s) {
    s.status = LwStatus::manualInput;
    s.dataSource = LwDataSource::manual;
    s.manualValues = blank;
    // Values and open variables of an earlier client fill are dropped; otherwise
    // generateFromManual would merge them in and the preview's step back would misread them.
    s.smartValues = TextValues();
    s.pendingVariables.clear();
  });
}

QCoro::Task<void> LegalWriterCubit::chooseEmptyTemplate() {
  if (!state().variant) return async::finished();
  const qint64 variantId = state().variant->id;
  update([](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.dataSource = LwDataSource::empty;
    s.errorMessage.reset();
  });
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  // The "dotted" rendering is asked for with the variant alone: no values and no client or case.
  QCoro::Task<QString> content = repository->renderVariant(QStringLiteral("dotted"), variantId);
  return awaitAnswer(std::move(content), acceptAny, showPreview, kEmptyFailed);
}

QCoro::Task<void> LegalWriterCubit::selectClient(ClientModel client) {
  update([&](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.selectedClient = client;
    s.errorMessage.reset();
    // A case chosen for the previous client must not be sent with the new one.
    s.selectedCase.reset();
  });
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  QCoro::Task<QList<Case>> cases = repository->getClientCases(client.id);
  auto apply = [](LegalWriterState& s, const QList<Case>& answer) {
    s.status = LwStatus::clientLinkInput;
    s.clientCases = answer;
  };
  // An empty case list is accepted, since the document can be generated without a case.
  return awaitAnswer(std::move(cases), acceptAny, apply, kCasesFailed);
}

void LegalWriterCubit::selectClientCase(const Case& chosen) {
  update([&](LegalWriterState& s) { s.selectedCase = chosen; });
}

void LegalWriterCubit::clearClientCase() {
  update([](LegalWriterState& s) { s.selectedCase.reset(); });
}

// Fills the variant from the client's data, then either renders it at once or sends the user to
// the form for what is missing. The ids are read before the first await, so both requests use the
// same ones.
QCoro::Task<void> LegalWriterCubit::generateFromClient() {
  if (!state().variant || !state().selectedClient) co_return;
  const qint64 variantId = state().variant->id;
  const std::optional<qint64> clientId = clientIdToSend();
  const std::optional<qint64> caseId = caseIdToSend();
  update([](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.errorMessage.reset();
  });
  const OwnerGuard owner(this);
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  bool failed = false;
  try {
    const LwSmartFillResult filled = co_await repository->smartFill(variantId, clientId, caseId);
    if (!owner) co_return;
    if (filled.needsUser.isEmpty()) {
      const QString content =
          co_await repository->renderVariant(QStringLiteral("filled"), variantId, filled.values, clientId, caseId);
      if (!owner) co_return;
      update([&](LegalWriterState& s) {
        s.status = LwStatus::preview;
        s.renderedContent = content;
        s.smartValues = filled.values;
        s.pendingVariables.clear();
      });
    } else {
      // The form gets only the open variables. If 3 of 5 are filled, smartValues keeps those 3 and
      // manualValues starts with 2 blanks; generateFromManual joins them again.
      TextValues blank;
      for (const LwVariableModel& variable : filled.needsUser) blank.set(variable.key, QString());
      update([&](LegalWriterState& s) {
        s.status = LwStatus::manualInput;
        s.smartValues = filled.values;
        s.pendingVariables = filled.needsUser;
        s.manualValues = blank;
      });
    }
  } catch (...) {
    // Either request may have failed; both give the same message, and no partial fill is
    // published.
    failed = true;
  }
  if (failed && owner) fail(kGenerateFailed);
}

void LegalWriterCubit::updateManualValue(const QString& key, const QString& value) {
  update([&](LegalWriterState& s) { s.manualValues.set(key, value); });
}

// Renders from the form, for purely manual input and for completing a client fill alike.
QCoro::Task<void> LegalWriterCubit::generateFromManual() {
  if (!state().variant) return async::finished();
  const qint64 variantId = state().variant->id;
  TextValues values = state().smartValues;
  // Typed values go in second and win on a shared key: filled a=1, b=2 with typed b=3 sends a=1,
  // b=3. A blank typed value replaces a filled one too.
  for (const auto& [key, value] : state().manualValues.entries()) values.set(key, value);
  const std::optional<qint64> clientId = clientIdToSend();
  const std::optional<qint64> caseId = caseIdToSend();
  update([](LegalWriterState& s) {
    s.status = LwStatus::loading;
    s.errorMessage.reset();
  });
  const std::shared_ptr<LegalWriterRepository> repository = repository_;
  QCoro::Task<QString> content = repository->renderVariant(QStringLiteral("filled"), variantId, values, clientId, caseId);
  return awaitAnswer(std::move(content), acceptAny, showPreview, kGenerateFailed);
}

void LegalWriterCubit::markSaved() {
  // Repeated calls publish nothing. Once set, the flag makes goBack leave for the categories
  // instead of the previous step.
  if (state().saved) return;
  update([](LegalWriterState& s) { s.saved = true; });
}

// Starts a new document without asking the server again, unless no categories are loaded; then the
// whole initial load runs.
QCoro::Task<void> LegalWriterCubit::resetToCategories() {
  if (state().categories.isEmpty()) return init();
  // Starting from a default state clears every choice, text and the saved flag; only what belongs
  // to the office and the category list is carried over.
  LegalWriterState fresh;
  fresh.status = LwStatus::categorySelection;
  fresh.officeCheck = state().officeCheck;
  fresh.officeData = state().officeData;
  fresh.categories = state().categories;
  publish(std::move(fresh));
  return async::finished();
}

// Must agree with goBack: a saved document can be left from any status except the category list,
// an unsaved one only where previousStep has an answer.
bool LegalWriterCubit::canGoBack() const {
  if (state().saved) return state().status != LwStatus::categorySelection;
  return state().previousStep().has_value();
}

bool LegalWriterCubit::goBack() {
  if (state().saved) {
    if (!canGoBack()) return false;
    // goBack is synchronous, so the reset runs detached; with no categories it may still be
    // loading when true is returned.
    async::runDetached(resetToCategories());
    return true;
  }
  const std::optional<LwStatus> previous = state().previousStep();
  if (!previous) return false;
  // Only the step and the message change, so the earlier screen reappears with its lists, choices
  // and typed values and without a new request.
  update([&](LegalWriterState& s) {
    s.status = *previous;
    s.errorMessage.reset();
  });
  return true;
}

}  // namespace corvel
