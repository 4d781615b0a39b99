#pragma once
// A client's jobs in the legal studio (contract analysis, case analysis, contract drafting): the
// stored list first, then the live one; a tap opens the job.

#include <QList>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/clients/domain/client_work_sources.h"
#include "corvel/features/clients/presentation/widgets/client_work_tab.h"

namespace corvel {

class ClientStudioTab : public ClientWorkTab {
  Q_OBJECT
 public:
  // sources: the registry's when none is given.
  ClientStudioTab(qint64 clientId, bool company, std::shared_ptr<ClientWorkSources> sources = nullptr,
                  QWidget* parent = nullptr);

  // The lane's name, then " • " and the day d/m/yyyy when the job has a creation time.
  static QString subtitleOf(const StudioJob& job);

 protected:
  void retry() override { load(); }
  void showEvent(QShowEvent* event) override;

 private:
  void load();
  void draw();

  qint64 clientId_;
  bool company_;
  std::shared_ptr<ClientWorkSources> sources_;
  bool started_ = false;
  quint64 loads_ = 0;
  std::optional<ApiResult<QList<StudioJob>>> latest_;
};

}  // namespace corvel
