#pragma once
// The legal news bulletin: the stored bulletin at once and the server's when it comes, a search
// over headlines, category chips, the server's or a newest-first order, and the stories as a
// carousel of tall cards or a list of headlines; any story opens the article reader.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/news.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

class QVBoxLayout;

namespace desktop_workspace {

class ListSearchField;

class NewsBulletinPage : public QWidget {
  Q_OBJECT
 public:
  explicit NewsBulletinPage(std::shared_ptr<DesktopRepository> content, QWidget* parent = nullptr);
  const std::shared_ptr<DesktopRepository>& content() const { return content_; }

  // What the page shows, for tests.
  ListSearchField* searchField() const { return search_; }
  // The stories in the order shown, and the current one.
  const std::vector<LegalNewsEntry>& shown() const { return shown_; }
  int position() const { return position_; }
  bool failed() const { return failed_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void reload();
  void redraw();
  QWidget* chipRow(const QStringList& categories);
  QWidget* carousel();
  QWidget* headlines();
  QWidget* storyCard(const LegalNewsEntry& item, double width, double height, bool current);
  void moveTo(int index);

  std::shared_ptr<DesktopRepository> content_;
  QPointer<QObject> stream_;
  std::optional<std::vector<LegalNewsEntry>> list_;
  bool failed_ = false;
  bool refused_ = false;  // the failure was the server refusing the bulletin to the account
  std::optional<QString> category_;
  bool latest_ = false;
  bool allList_ = false;
  int index_ = 0;
  std::vector<LegalNewsEntry> shown_;
  int position_ = 0;
  int lastWidth_ = -1;

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  ListSearchField* search_ = nullptr;
};

}  // namespace desktop_workspace
