#pragma once
// The document preparation screen: add scanned papers and PDF files, merge images into one output
// (the front and back of a card), name the outputs, and have the host compress and save each as a
// PDF in a folder. It reads no file itself beyond thumbnails: the host picks and converts.

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/document_prep_page/document_prep_model.h"

class QLineEdit;
class QVBoxLayout;

namespace desktop_workspace {

class DocumentPrepDesign : public QWidget {
  Q_OBJECT
 public:
  // The host's picker: given extensions without dots and whether several files may be chosen.
  using PickFiles = std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)>;
  // Converts and saves; the text to show, none when the user gave up, or fails by throwing.
  using Convert = std::function<QFuture<std::optional<QString>>(const QList<PrepOutputEntry>& entries)>;

  // Without `convert` the last step only shows what would be produced.
  explicit DocumentPrepDesign(PickFiles pickFiles, Convert convert = {}, const Metrics& metrics = {},
                              QWidget* parent = nullptr);

  const DocumentPrepModel& model() const { return model_; }

  void pick();
  void start();
  void merge();
  void addToGroup(int group);
  void toggle(int id);
  void removeEntry(int id);
  void removeFromGroup(int group, int id);
  void ungroup(int group);
  // Opens the rename dialog of an output card ("g" + group or "f" + picking position).
  void rename(const DocumentPrepModel::Output& output);
  void clearAll();
  void goTo(DocumentPrepModel::Step step);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  QWidget* hero();
  QWidget* stepsBar();
  QWidget* hint(const QString& text);
  QWidget* addStep();
  QWidget* arrangeStep();
  QWidget* saveStep();
  QWidget* myFiles();
  QWidget* portalFiles();
  QWidget* panel(const QString& title, QWidget* content, QWidget* trailing = nullptr);
  QWidget* fileCard(int id);
  QWidget* outputCard(const DocumentPrepModel::Output& output, bool editable);
  QWidget* thumb(int id, int width, int height);
  QString cardId(const DocumentPrepModel::Output& output) const;
  void showMessage(const QString& text, bool error = false);

  PickFiles pickFiles_;
  Convert convert_;
  Metrics metrics_;
  DocumentPrepModel model_;
  QString mergeName_;
  QVBoxLayout* bodyHost_ = nullptr;
  QWidget* body_ = nullptr;
  bool wide_ = false;
  QHash<QString, QImage> thumbs_;  // by path; a null image when the file is no picture
};

}  // namespace desktop_workspace
