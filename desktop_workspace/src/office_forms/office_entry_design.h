#pragma once
// The screen catalog's preview of the record-entry forms: a structured form drawn from a fixed
// table for each record kind, with a review that only says which required fields are blank. It
// saves and sends nothing; the real entry forms are the app's own pages.

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/case_wizard/case_creation_contract.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class CaseCreationDesign;
class EntryFormLayout;
class TextController;
struct EntryFieldSpec;
struct EntryFormSpec;

struct OfficeEntryInputs {
  QString screenId;  // the catalog screen's id
  std::function<QFuture<QList<Json>>(const QString& kind)> loadRows;
  std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)> pickFiles;
  std::optional<Metrics> metrics;  // outside a frame; inside one the frame's are used
};

class OfficeEntryDesign : public QWidget {
  Q_OBJECT
 public:
  explicit OfficeEntryDesign(OfficeEntryInputs inputs, QWidget* parent = nullptr);

  // The screen ids drawn from the table of forms.
  static QStringList formIds();

  // The case wizard's inputs in preview form: the host's loader and file picker only, no fees and
  // no submit, so the wizard confirms instead of saving.
  CaseCreationInputs casePreviewInputs() const;

  // The one text value of a field (choices included); null before the field was drawn.
  TextController* controller(const QString& key) const { return values_.value(key); }
  EntryFormLayout* form() const { return form_; }
  // The wizard drawn in preview form for "caseCreate"; null for the other forms.
  CaseCreationDesign* caseWizard() const { return caseWizard_; }

 private:
  QWidget* fieldView(const EntryFieldSpec& field);
  TextController* valueOf(const QString& key);
  void review();
  void openSmartImport();
  void showDialog(const QString& name, bool ready, const QString& title, const QString& text);

  OfficeEntryInputs inputs_;
  QHash<QString, TextController*> values_;  // owned by this view
  EntryFormLayout* form_ = nullptr;
  CaseCreationDesign* caseWizard_ = nullptr;
  const EntryFormSpec* spec_ = nullptr;
};

}  // namespace desktop_workspace
