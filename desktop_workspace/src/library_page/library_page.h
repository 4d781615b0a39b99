#pragma once
// The legal library page: six sections with their counters, search with scopes, year and facet
// filters, the results as cards or a list, law cards for deadlines, the recent row and the shelf;
// any entry opens in the reading view. Reads only through the content source it is given.

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "desktop_workspace/src/library_page/library_state.h"
#include "desktop_workspace/src/library_page/reading_view.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

class QComboBox;
class QLabel;
class QListView;
class QScrollArea;
class QVBoxLayout;

namespace desktop_workspace {

class BoardChip;
class EntryCardDelegate;
class EntryCardModel;
class FlowLayout;
class ListSearchField;
class PageHero;

class LibraryPage : public QWidget {
  Q_OBJECT
 public:
  LibraryPage(std::shared_ptr<DesktopRepository> content, std::function<QFuture<void>(const QString&)> openLink,
              QWidget* parent = nullptr);
  const std::shared_ptr<DesktopRepository>& content() const { return content_; }

  // What the page shows, for tests and tools.
  ListSearchField* searchField() const { return search_; }
  QListView* resultsView() const { return resultsView_; }
  const LibraryChoices& choices() const { return choices_; }
  const LibraryLists& lists() const { return lists_; }
  bool failed() const { return failed_; }
  const LibrarySnapshot* snapshot() const { return corpus_ ? &corpus_->snapshot() : nullptr; }
  ReadingDialog* readingDialog() const { return reading_; }
  int perRow() const { return perRow_; }
  // Where a result's card, pin and copy stand in the results view's viewport.
  QRect resultRect(int result, int part /* 0 card, 1 pin, 2 copy */) const;

  void load();
  void select(std::optional<LibraryKind> section);
  void open(const LibraryEntry& entry);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showSnapshot(const LibrarySnapshot& snapshot);
  void redraw();
  void rebuildTop();
  void rebuildBottom();
  // What the bottom's widgets are built from; the counts and results a keystroke changes are not.
  QString bottomShape() const;
  // Brings the counts, facet chips and results of a bottom of the same shape up to date.
  void updateBottom();
  QWidget* counters();
  QWidget* shelfPanel();
  QWidget* headingRow();
  QWidget* homeContent();
  QWidget* lawCards();
  QWidget* resultsContent();
  QWidget* toolbar();
  QWidget* facetPanel();
  struct FacetChips;
  BoardChip* facetChip(const QString& key, const QString& value);
  void syncFacetChips(FacetChips& held, const FacetOffer& offer);
  std::pair<QString, QString> headingTexts() const;
  int resultsGridWidth() const;
  void showResults();
  void copy(const QString& text, const QString& message);
  void togglePin(const LibraryEntry& entry);
  int availableWidth() const;

  std::shared_ptr<DesktopRepository> content_;
  std::function<QFuture<void>(const QString&)> openLink_;

  std::unique_ptr<LibraryCorpus> corpus_;
  LibraryChoices choices_;
  LibraryLists lists_;
  bool cardsView_ = true;
  bool failed_ = false;
  bool refused_ = false;  // every section of the last answer was refused to the account
  bool started_ = false;
  int generation_ = 0;
  int perRow_ = 1;
  QString topKey_;
  bool redrawQueued_ = false;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* top_ = nullptr;
  QWidget* bottom_ = nullptr;
  ListSearchField* search_ = nullptr;
  std::vector<BoardChip*> scopeChips_;
  QListView* resultsView_ = nullptr;
  EntryCardModel* resultsModel_ = nullptr;
  EntryCardDelegate* resultsDelegate_ = nullptr;
  QPointer<ReadingDialog> reading_;

  // The parts of the bottom that follow the query in place.
  QString bottomShape_;
  QPointer<QLabel> headingSubtitle_;
  QPointer<QComboBox> yearCombo_;
  QPointer<QWidget> facetPanel_;
  struct FacetChips {
    QString key;
    FlowLayout* flow = nullptr;
    QHash<QString, BoardChip*> chips;  // by value
  };
  std::vector<FacetChips> facetChips_;
};

}  // namespace desktop_workspace
