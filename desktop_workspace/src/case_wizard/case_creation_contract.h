#pragma once
// What the case creation wizard takes from its host and hands back: its seven inputs, the data of
// a submitted case, the host's answer, and the one-shot slot through which another screen names
// the client a new case starts with. The wizard never reaches the server: it acts only through
// these callbacks.

#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

struct CaseWizardDocument {
  QString path;
  QString name;  // the typed name, or the file's name when none was typed
  bool operator==(const CaseWizardDocument&) const = default;
};

// The wizard's result. Field texts are trimmed; a field never drawn is absent from `fields`.
struct CaseWizardData {
  QString caseType;
  QString degree;  // a degree key ("first", "settlement"...), empty when none was chosen
  QMap<QString, QString> fields;
  QList<Json> clients;    // copies of the chosen rows with "role" and "fees"
  QList<Json> opponents;  // copies of the chosen rows with "role"
  QList<CaseWizardDocument> documents;
  std::optional<QString> reportType;
  std::optional<QString> settlementAction;  // "writeFile" or "session"
  std::optional<QString> appealFromId;
};

// The host's answer to a submitted case.
struct CaseWizardSaved {
  std::optional<QString> message;  // the wizard says "تم حفظ القضية بنجاح" when none is given
  std::optional<QString> settlementFilePath;
  bool operator==(const CaseWizardSaved&) const = default;
};

struct CaseCreationInputs {
  // Called with "clients" or "opponents".
  std::function<QFuture<QList<Json>>(const QString& kind)> loadRows;
  // Present when the wizard saves for real; fails with a WorkspaceActionException to refuse.
  std::function<QFuture<CaseWizardSaved>(const CaseWizardData& data)> onSubmit;
  std::optional<Json> appealFrom;
  bool showFees = false;
  std::function<QFuture<void>(const QString& path)> openFile;
  std::function<void()> onClose;
  std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)> pickFiles;
};

// A process-wide slot for one client row ({"id", "name", "type"}), stored by the clients screen just
// before it opens the new-case screen. Every new wizard takes it, which empties it.
namespace case_creation {
void setPendingClient(std::optional<Json> client);
std::optional<Json> takePendingClient();
}  // namespace case_creation

}  // namespace desktop_workspace
