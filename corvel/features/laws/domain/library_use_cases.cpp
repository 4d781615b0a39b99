/*
 * Runs library and document reads through guardApi, so a caller gets an ApiResult for both the
 * live and the saved source. Live reads go to the repository itself, saved ones to whatever
 * savedCopyOf returns for it.
 */
#include "corvel/features/laws/domain/library_use_cases.h"

#include <QCoro/QCoroFuture>

#include "corvel/core/network/api_guard.h"
#include "corvel/features/home/domain/agenda_use_cases.h"

namespace corvel {

namespace dw = desktop_workspace;

QCoro::Task<ApiResult<dw::LibrarySnapshot>> LibraryUseCases::library() const {
  // The lambda holds its own share of the repository instead of this. Captures live in the lambda
  // object, not the coroutine frame, so that object has to last until the task ends.
  return guardApi([repository = repository_]() -> QCoro::Task<dw::LibrarySnapshot> {
    auto answer = repository->library();
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<dw::LibrarySnapshot>> LibraryUseCases::savedLibrary() const {
  return guardApi([repository = repository_]() -> QCoro::Task<dw::LibrarySnapshot> {
    auto answer = savedCopyOf(*repository)->library();
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<dw::DocumentDetails>> LibraryUseCases::details(dw::LibraryEntry entry) const {
  return guardApi([repository = repository_, entry]() -> QCoro::Task<dw::DocumentDetails> {
    auto answer = repository->details(entry);
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<dw::DocumentDetails>> LibraryUseCases::savedDetails(dw::LibraryEntry entry) const {
  return guardApi([repository = repository_, entry]() -> QCoro::Task<dw::DocumentDetails> {
    auto answer = savedCopyOf(*repository)->details(entry);
    co_return co_await answer;
  });
}

}  // namespace corvel
