#pragma once
// The legal news list, live or from the stored copies, as use-case results.

#include <QCoro/QCoroTask>
#include <memory>
#include <vector>

#include "corvel/core/network/api_result.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace corvel {

class NewsUseCases {
 public:
  explicit NewsUseCases(std::shared_ptr<desktop_workspace::DesktopRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<ApiResult<std::vector<desktop_workspace::LegalNewsEntry>>> news() const;
  QCoro::Task<ApiResult<std::vector<desktop_workspace::LegalNewsEntry>>> savedNews() const;

 private:
  std::shared_ptr<desktop_workspace::DesktopRepository> repository_;
};

}  // namespace corvel
