#pragma once
// The application's page for preparing files for the government portal: the preparation screen with
// the application's file picker, and a conversion that asks for a folder and writes the outputs
// into a new folder inside it.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/document_preparation/data/desktop_document_converter.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/document_prep_page/document_prep_model.h"

namespace desktop_workspace {
class DocumentPrepDesign;
}

namespace corvel {

namespace di {
class Registry;
}

// What the page does through the rest of the application; the registry's by default, fakes in tests.
struct DocumentPreparationServices {
  std::function<QCoro::Task<QList<desktop_workspace::PickedFile>>(QStringList extensions, bool multiple)> pickFiles;
  std::function<QCoro::Task<std::optional<QString>>()> chooseFolder;
  std::function<QCoro::Task<ApiResult<ConvertedDocuments>>(QList<OutputEntry> entries, QString folder)> convert;

  static DocumentPreparationServices fromRegistry(di::Registry& registry);
};

class DocumentPreparationPage : public QWidget {
  Q_OBJECT
 public:
  explicit DocumentPreparationPage(DocumentPreparationServices services, QWidget* parent = nullptr);
  explicit DocumentPreparationPage(di::Registry& registry, QWidget* parent = nullptr);

  desktop_workspace::DocumentPrepDesign* design() const { return design_; }

  // The sentence the screen shows, none when the folder dialog was cancelled; a failure raises
  // WorkspaceActionException with its Arabic message.
  static QCoro::Task<std::optional<QString>> convert(DocumentPreparationServices services,
                                                     QList<desktop_workspace::PrepOutputEntry> entries);

 private:
  desktop_workspace::DocumentPrepDesign* design_ = nullptr;
};

}  // namespace corvel
