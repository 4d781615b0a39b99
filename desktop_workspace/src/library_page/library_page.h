#pragma once
// The legal library page. Until its own screen is built it shows its banner.

#include <QFuture>
#include <QWidget>
#include <functional>
#include <memory>

#include "desktop_workspace/src/repository/desktop_repository.h"

namespace desktop_workspace {

class LibraryPage : public QWidget {
  Q_OBJECT
 public:
  LibraryPage(std::shared_ptr<DesktopRepository> content, std::function<QFuture<void>(const QString&)> openLink,
              QWidget* parent = nullptr);
  const std::shared_ptr<DesktopRepository>& content() const { return content_; }

 private:
  std::shared_ptr<DesktopRepository> content_;
  std::function<QFuture<void>(const QString&)> openLink_;
};

}  // namespace desktop_workspace
