/*
 * Runs the repository's news call inside guardApi, which delivers the list as an ApiResult; the
 * two methods differ only in asking the repository itself or its saved copy.
 */
#include "corvel/features/news/domain/news_use_cases.h"

#include <QCoro/QCoroFuture>

#include "corvel/core/network/api_guard.h"
#include "corvel/features/home/domain/agenda_use_cases.h"

namespace corvel {

namespace dw = desktop_workspace;
using NewsList = std::vector<dw::LegalNewsEntry>;

QCoro::Task<ApiResult<NewsList>> NewsUseCases::news() const {
  // The captured pointer shares ownership of the repository.
  return guardApi([repository = repository_]() -> QCoro::Task<NewsList> {
    auto answer = repository->news();
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<NewsList>> NewsUseCases::savedNews() const {
  return guardApi([repository = repository_]() -> QCoro::Task<NewsList> {
    auto answer = savedCopyOf(*repository)->news();
    co_return co_await answer;
  });
}

}  // namespace corvel
