#pragma once
// The steps of the legal writer: the office check, a category, a document, the data source, the
// client and optional case, the values the server left to the user, and the rendered document.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/legal_templates_writing/data/repositories/legal_writer_repository.h"

namespace corvel {

enum class LwStatus {
  initial,
  checkingOffice,
  officeIncomplete,
  categorySelection,
  documentSelection,
  dataSourceSelection,
  clientSelection,
  clientLinkInput,
  manualInput,
  preview,
  loading,
  error,
};

enum class LwDataSource { manual, client, empty };

struct LegalWriterState {
  LwStatus status = LwStatus::initial;
  std::optional<QString> errorMessage;
  bool refused = false;  // the error: the server refuses the writer's data to the account
  std::optional<OfficeDataCheckModel> officeCheck;
  std::optional<OfficeDataModel> officeData;
  QList<LwCategoryModel> categories;
  QList<LwDocumentModel> documents;
  std::optional<LwCategoryModel> selectedCategory;
  std::optional<LwDocumentModel> selectedDocument;
  std::optional<LwVariantModel> variant;
  std::optional<LwDataSource> dataSource;
  QList<ClientModel> clients;
  std::optional<ClientModel> selectedClient;
  QList<Case> clientCases;
  std::optional<Case> selectedCase;
  TextValues manualValues;
  TextValues smartValues;
  QList<LwVariableModel> pendingVariables;
  std::optional<QString> renderedContent;
  bool saved = false;

  // The step "back" leads to from this state, if any.
  std::optional<LwStatus> previousStep() const;
};

class LegalWriterCubit : public SafeCubit<LegalWriterState> {
  Q_OBJECT
 public:
  explicit LegalWriterCubit(std::shared_ptr<LegalWriterRepository> repository, QObject* parent = nullptr);

  QCoro::Task<void> init();
  QCoro::Task<void> skipOfficeCheck();
  QCoro::Task<void> selectCategory(LwCategoryModel category);
  QCoro::Task<void> selectDocument(LwDocumentModel document);
  QCoro::Task<void> chooseClientLinking();
  void chooseManualInput();
  QCoro::Task<void> chooseEmptyTemplate();
  QCoro::Task<void> selectClient(ClientModel client);
  void selectClientCase(const Case& chosen);
  void clearClientCase();
  QCoro::Task<void> generateFromClient();
  void updateManualValue(const QString& key, const QString& value);
  QCoro::Task<void> generateFromManual();
  void markSaved();
  // Immediate, unless no categories were ever loaded: then the whole start runs again.
  QCoro::Task<void> resetToCategories();
  bool goBack();
  bool canGoBack() const;

  // The ids sent with the smart fill and the rendering.
  std::optional<qint64> clientIdToSend() const;
  std::optional<qint64> caseIdToSend() const;

 private:
  // Waits for the repository's answer: `refuse` may find a message to show for it, else `apply`
  // puts it into the state; a failure shows failureMessage. A holder gone by then changes nothing.
  template <typename T, typename Refuse, typename Apply>
  QCoro::Task<void> awaitAnswer(QCoro::Task<T> answer, Refuse refuse, Apply apply, QString failureMessage);
  // Publishes the current state changed by `change`.
  template <typename Change>
  void update(Change change) {
    LegalWriterState next = state();
    change(next);
    publish(std::move(next));
  }
  // refused: the server refuses the writer's data to the account.
  void fail(const QString& message, bool refused = false);

  std::shared_ptr<LegalWriterRepository> repository_;
};

}  // namespace corvel
