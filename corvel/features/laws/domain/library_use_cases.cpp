#include "corvel/features/laws/domain/library_use_cases.h"

#include <QCoro/QCoroFuture>

#include "corvel/core/network/api_guard.h"
#include "corvel/features/home/domain/agenda_use_cases.h"

namespace corvel {

namespace dw = desktop_workspace;

QCoro::Task<ApiResult<dw::LibrarySnapshot>> LibraryUseCases::library() const {
  return guardApi([repository = repository_]() -> QCoro::Task<dw::LibrarySnapshot> {
    co_return co_await repository->library();
  });
}

QCoro::Task<ApiResult<dw::LibrarySnapshot>> LibraryUseCases::savedLibrary() const {
  return guardApi([repository = repository_]() -> QCoro::Task<dw::LibrarySnapshot> {
    co_return co_await savedCopyOf(*repository)->library();
  });
}

QCoro::Task<ApiResult<dw::DocumentDetails>> LibraryUseCases::details(dw::LibraryEntry entry) const {
  return guardApi([repository = repository_, entry]() -> QCoro::Task<dw::DocumentDetails> {
    co_return co_await repository->details(entry);
  });
}

QCoro::Task<ApiResult<dw::DocumentDetails>> LibraryUseCases::savedDetails(dw::LibraryEntry entry) const {
  return guardApi([repository = repository_, entry]() -> QCoro::Task<dw::DocumentDetails> {
    co_return co_await savedCopyOf(*repository)->details(entry);
  });
}

}  // namespace corvel
