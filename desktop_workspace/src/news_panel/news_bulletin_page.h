#pragma once
// The legal news bulletin page. Until its own screen is built it shows its banner.

#include <QWidget>
#include <memory>

#include "desktop_workspace/src/repository/desktop_repository.h"

namespace desktop_workspace {

class NewsBulletinPage : public QWidget {
  Q_OBJECT
 public:
  explicit NewsBulletinPage(std::shared_ptr<DesktopRepository> content, QWidget* parent = nullptr);
  const std::shared_ptr<DesktopRepository>& content() const { return content_; }

 private:
  std::shared_ptr<DesktopRepository> content_;
};

}  // namespace desktop_workspace
