#pragma once
// The legal library and the reading content of one entry, live or from the stored copies, as
// use-case results.

#include <QCoro/QCoroTask>
#include <memory>

#include "corvel/core/network/api_result.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace corvel {

class LibraryUseCases {
 public:
  explicit LibraryUseCases(std::shared_ptr<desktop_workspace::DesktopRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<ApiResult<desktop_workspace::LibrarySnapshot>> library() const;
  QCoro::Task<ApiResult<desktop_workspace::LibrarySnapshot>> savedLibrary() const;
  QCoro::Task<ApiResult<desktop_workspace::DocumentDetails>> details(desktop_workspace::LibraryEntry entry) const;
  QCoro::Task<ApiResult<desktop_workspace::DocumentDetails>> savedDetails(desktop_workspace::LibraryEntry entry) const;

 private:
  std::shared_ptr<desktop_workspace::DesktopRepository> repository_;
};

}  // namespace corvel
