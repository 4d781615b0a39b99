#pragma once
// The legal forms saved to a client's file: the stored list first, then the live one; a Word
// export and a delete for each.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/clients/domain/client_work_sources.h"
#include "corvel/features/clients/presentation/widgets/client_work_tab.h"

namespace corvel {

class ClientFormsTab : public ClientWorkTab {
  Q_OBJECT
 public:
  // sources: the registry's when none is given.
  explicit ClientFormsTab(qint64 clientId, std::shared_ptr<ClientWorkSources> sources = nullptr, QWidget* parent = nullptr);

  // The file name offered for a form's Word file.
  static QString wordFileName(const QString& title);
  const std::optional<QString>& exporting() const { return exporting_; }

  QCoro::Task<void> deleteForm(SavedLegalDocument document);
  QCoro::Task<void> exportWord(SavedLegalDocument document);

 protected:
  void retry() override { load(); }
  void showEvent(QShowEvent* event) override;

 private:
  void load();
  void draw();

  qint64 clientId_;
  std::shared_ptr<ClientWorkSources> sources_;
  bool started_ = false;
  quint64 loads_ = 0;
  std::optional<ApiResult<QList<SavedLegalDocument>>> latest_;
  std::optional<QString> exporting_;
};

}  // namespace corvel
