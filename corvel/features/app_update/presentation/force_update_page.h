#pragma once
// What replaces the workspace when the server no longer accepts the installed version: one card
// that explains the update and offers the download, with no way back.

#include <QScrollArea>
#include <QWidget>

#include "corvel/features/app_update/data/update_info.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QPushButton;

namespace corvel {

class ForceUpdatePage : public QScrollArea {
  Q_OBJECT
 public:
  explicit ForceUpdatePage(UpdateInfo info, QWidget* parent = nullptr,
                           const desktop_workspace::Metrics& metrics = {});

  const UpdateInfo& info() const { return info_; }
  // Absent when the answer gave no usable address.
  QPushButton* downloadButton() const { return download_; }

 private:
  UpdateInfo info_;
  QPushButton* download_ = nullptr;
};

// The whole window's content in place of the workspace: light theme, right to left, the
// product's title, and the one page.
class ForceUpdateApp : public QWidget {
  Q_OBJECT
 public:
  explicit ForceUpdateApp(UpdateInfo info, QWidget* parent = nullptr);

  ForceUpdatePage* page() const { return page_; }

 private:
  ForceUpdatePage* page_;
};

}  // namespace corvel
