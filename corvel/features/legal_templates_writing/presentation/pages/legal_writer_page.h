#pragma once
// The legal document writer: it draws the writer's current step, hands the user's choices to its
// holder, and itself copies a finished document, saves it as a Word file or on the server.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/features/legal_templates_writing/domain/legal_writer_usecases.h"
#include "corvel/features/legal_templates_writing/presentation/cubit/legal_writer_cubit.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QVBoxLayout;

namespace desktop_workspace {
class ListSearchField;
}

namespace corvel {

class LegalWriterPage : public QWidget {
  Q_OBJECT
 public:
  // The holder and the use cases from the registry.
  explicit LegalWriterPage(QWidget* parent = nullptr);
  LegalWriterPage(std::unique_ptr<LegalWriterCubit> cubit, std::shared_ptr<LegalWriterUseCases> useCases,
                  QWidget* parent = nullptr);
  ~LegalWriterPage() override;

  LegalWriterCubit* cubit() const { return cubit_.get(); }
  // What the preview, the copy, the Word file and the server save use.
  QString content() const;
  bool isEditing() const { return editing_; }
  // Whether the manual form shows the paper beside it.
  bool showsFormPaper() const { return formPaper_; }
  // The form has room for the paper from 820 frame units of body width.
  static bool roomForFormPaper(double frameWidth) { return frameWidth >= 820; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onState();
  void rebuildBody();
  void updateInPlace();
  QWidget* buildBody();
  QWidget* progressBody();
  QWidget* errorBody();
  QWidget* officeBody();
  QWidget* categoriesBody();
  QWidget* searchableList(const QList<std::pair<QString, QString>>& items, std::function<void(int)> choose);
  QWidget* sourcesBody();
  QWidget* caseBody();
  QWidget* manualBody();
  QWidget* previewBody();
  void refilter();
  bool wideEnough() const;
  QString documentName() const;
  std::optional<QString> categoryName() const;
  void open(const QString& screen);

  QCoro::Task<void> saveWord();
  QCoro::Task<void> saveToCase();

  std::unique_ptr<LegalWriterCubit> cubit_;
  std::shared_ptr<LegalWriterUseCases> useCases_;
  desktop_workspace::Metrics metrics_;

  // The view's values, kept for the life of the page.
  QString editText_;
  QString searchText_;
  std::optional<QString> editedContent_;
  std::optional<QString> lastRendered_;
  bool editing_ = false;
  bool saving_ = false;

  std::optional<LwStatus> shownStatus_;
  bool formPaper_ = false;
  QPushButton* back_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* bodyHost_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* body_ = nullptr;
  // In-place parts of the current body.
  desktop_workspace::ListSearchField* search_ = nullptr;
  QListView* list_ = nullptr;
  QStandardItemModel* listModel_ = nullptr;
  QWidget* noResults_ = nullptr;
  QList<std::pair<QString, QString>> listItems_;
  std::function<void(int)> choose_;
  QList<QRadioButton*> caseRows_;
  QPushButton* clearCase_ = nullptr;
  QHash<QString, QLineEdit*> fields_;
  QPushButton* saveCase_ = nullptr;
};

}  // namespace corvel
