#pragma once
// The legal studio inside the workspace: three track cards and the user's stored jobs
// («أعمالي»), and one work at a time in the chosen track (gather papers, upload, fill the
// contract's fields, read, copy, edit and save the result).

#include <QCoro/QCoroTask>
#include <QModelIndex>
#include <QRect>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/navigation/page_arguments.h"
#include "corvel/features/legal_studio/presentation/cubit/studio_cubits.h"
#include "desktop_workspace/src/design/metrics.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;

namespace desktop_workspace {
class ProgressLine;
}

namespace corvel::studio {

class StudioJobsModel;
class TrackCard;

class LegalStudioPage : public QWidget {
  Q_OBJECT
 public:
  // The model role holding a job row's key ("studio-job-" + id).
  static constexpr int kJobKeyRole = Qt::UserRole + 1;

  explicit LegalStudioPage(std::optional<StudioTrack> track = std::nullopt,
                           std::optional<qint64> recordId = std::nullopt, QWidget* parent = nullptr);
  ~LegalStudioPage() override;

  std::optional<StudioTrack> openTrack() const { return track_; }
  // The holders, made on first use.
  LegalStudioHubCubit& hubHolder();
  StudioJobsCubit& jobsHolder();
  StudioWorkCubit& workHolder();
  QListView* jobsView() const { return jobsView_; }
  // Where the delete button of a job row is drawn, in the list's viewport.
  QRect deleteRectOf(const QModelIndex& index) const;
  // Whether the cards stand in one row.
  bool cardsInRow() const { return cardsInRow_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class View { none, spinner, failure, hub, work };

  desktop_workspace::Metrics metrics() const;
  void refresh();
  void clearBody();
  void buildSpinner();
  void buildFailure();
  void buildHub();
  void buildCards();
  void arrangeCards();
  void updateJobs();
  void buildWork();
  void updateWork();
  void fillContractTypes();
  void rebuildFileRows();
  void rebuildFieldBoxes();
  void fillResult();

  void openTrackView(std::optional<StudioTrack> track);
  void openJob(const StudioJob& job);
  void confirmDelete(qint64 id);
  QCoro::Task<void> deleteJob(qint64 id);
  QCoro::Task<void> pickFiles();
  void submit();
  void copyResult();
  QCoro::Task<void> saveEdit();

  std::optional<StudioTrack> track_;
  std::optional<qint64> recordId_;
  std::optional<qint64> chosenType_;

  std::unique_ptr<LegalStudioHubCubit> hub_;
  std::unique_ptr<StudioJobsCubit> jobs_;
  std::unique_ptr<StudioWorkCubit> work_;

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  View view_ = View::none;
  std::optional<StudioConfig> lastConfig_;
  quint64 configStamp_ = 0;
  quint64 shownStamp_ = 0;

  // The hub.
  QWidget* cardsHolder_ = nullptr;
  QGridLayout* cardsGrid_ = nullptr;
  QList<TrackCard*> cards_;
  bool cardsInRow_ = false;
  QStackedWidget* jobsStack_ = nullptr;
  QListView* jobsView_ = nullptr;
  StudioJobsModel* jobsModel_ = nullptr;

  // The work panel.
  QPushButton* allTracks_ = nullptr;
  QLabel* failure_ = nullptr;
  QWidget* pickingStep_ = nullptr;
  QComboBox* contractType_ = nullptr;
  QLabel* filesCount_ = nullptr;
  QWidget* fileRows_ = nullptr;
  QStringList shownFiles_;
  QPushButton* submit_ = nullptr;
  QWidget* workingStep_ = nullptr;
  QLabel* busy_ = nullptr;
  desktop_workspace::ProgressLine* progress_ = nullptr;
  QWidget* fieldsStep_ = nullptr;
  QWidget* fieldBoxes_ = nullptr;
  QLabel* missing_ = nullptr;
  QWidget* resultStep_ = nullptr;
  QLabel* resultTitle_ = nullptr;
  QWidget* outputFrame_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  QTextEdit* analysisText_ = nullptr;
  QPushButton* saveEdit_ = nullptr;
  QPushButton* backToFields_ = nullptr;
  std::optional<qint64> lastJobId_;
  std::optional<StudioWorkPhase> lastPhase_;
  bool workShown_ = false;
};

}  // namespace corvel::studio
