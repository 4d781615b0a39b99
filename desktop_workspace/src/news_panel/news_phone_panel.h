#pragma once
// The home page's compact news panel: a phone-shaped frame paging through the first six stories,
// with a link to the full bulletin.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/news.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace desktop_workspace {

class NewsPhonePanel : public QWidget {
  Q_OBJECT
 public:
  NewsPhonePanel(std::shared_ptr<DesktopRepository> content, std::function<void()> openAll, int height = 600,
                 QWidget* parent = nullptr);

  const std::vector<LegalNewsEntry>& kept() const { return kept_; }
  int page() const { return page_; }
  QScrollArea* pager() const { return pager_; }
  // Shows the page (clamped), animated unless told otherwise; the pager never wraps.
  void goToPage(int page, bool animated = true);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reload();
  void redraw();
  void updateNavigation();
  void followScroll(int value);
  void snap();
  int pageWidth() const;

  std::shared_ptr<DesktopRepository> content_;
  std::function<void()> openAll_;
  QPointer<QObject> stream_;
  std::optional<std::vector<LegalNewsEntry>> list_;
  std::vector<LegalNewsEntry> kept_;
  bool failed_ = false;
  bool refused_ = false;  // the failure was the server refusing the bulletin to the account
  int page_ = 0;
  bool animating_ = false;

  QPushButton* all_ = nullptr;
  QVBoxLayout* bodyColumn_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* nav_ = nullptr;
  QScrollArea* pager_ = nullptr;
  QWidget* pagerCanvas_ = nullptr;
  std::vector<QWidget*> pages_;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  std::vector<QWidget*> dots_;
  QPropertyAnimation* animation_ = nullptr;
};

}  // namespace desktop_workspace
