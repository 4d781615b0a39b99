#pragma once
// The AI assistant's page: the UI package's chat screen bound to the assistant's use cases for
// one mode ("assistant" the office's data, "legalAssistant" legal consultation).

#include <QWidget>
#include <functional>
#include <memory>

#include "corvel/core/navigation/page_arguments.h"
#include "desktop_workspace/src/catalog_page/conversation_design.h"

namespace corvel {

class AssistantUseCases;

// Chooses files to send with a question; the application's is the open-file dialog.
using AssistantFilePicker = std::function<QFuture<QStringList>()>;

// The chat screen's bundle over the use cases for one mode.
desktop_workspace::ConversationActions assistantActions(std::shared_ptr<AssistantUseCases> useCases,
                                                        AssistantMode mode, AssistantFilePicker pickFiles);

class AssistantPage : public QWidget {
  Q_OBJECT
 public:
  // useCases: the registry's when none is given; pickFiles: the open-file dialog when none is given.
  explicit AssistantPage(AssistantMode mode, std::shared_ptr<AssistantUseCases> useCases = nullptr,
                         AssistantFilePicker pickFiles = {}, QWidget* parent = nullptr);

  AssistantMode mode() const { return mode_; }
  desktop_workspace::ConversationDesign* design() const { return design_; }

 private:
  AssistantMode mode_;
  desktop_workspace::ConversationDesign* design_;
};

}  // namespace corvel
