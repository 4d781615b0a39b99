#pragma once
// The cooperation page's form slot: one request form at a time, with the holders it needs, and
// the small pieces the forms share (the file block, the file picker, the minimum-length check).

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/page_arguments.h"
#include "desktop_workspace/src/design/metrics.h"

namespace corvel {

class CooperationPage;
class CourtsPickerCubit;
class AddSessionRequestCubit;
class SessionPickerCubit;
class LawsuitCourtsPickerCubit;
class AddLawsuitCubit;
class ProsecutionCubit;

using CooperationFormDone = std::function<void(std::optional<qint64>)>;

// A block of attached files: the add button (its label counts the files) and one row per path
// with the file's name and a remove button.
QWidget* cooperationFilesTile(const QString& label, const QStringList& paths, std::function<void()> onAdd,
                              std::function<void(int)> onRemove, const desktop_workspace::Metrics& metrics);

// The open-files dialog, several files, one group: images, or images and PDF. The chosen paths in
// the dialog's order; empty when cancelled.
QCoro::Task<QStringList> pickCooperationFiles(QPointer<QWidget> parent, bool imagesOnly = false);

// The refusal of a text shorter than 5 characters after trimming.
std::optional<QString> minCharsProblem(const std::optional<QString>& text);

// Whole amounts round halves up: 350.5 is 351.
QString wholeAmount(double amount);

class CooperationFormPage : public QWidget {
  Q_OBJECT
 public:
  // done: the created request's id, or none when the user goes back.
  CooperationFormPage(CooperationForm form, CooperationFormDone done, QString backLabel, di::Registry& registry,
                      CooperationPage* page, const desktop_workspace::Metrics& metrics = {}, QWidget* parent = nullptr);
  ~CooperationFormPage() override;

  const CooperationForm& form() const { return form_; }

 private:
  CooperationForm form_;
  std::unique_ptr<CourtsPickerCubit> courts_;
  std::unique_ptr<AddSessionRequestCubit> addSession_;
  std::unique_ptr<SessionPickerCubit> sessions_;
  std::unique_ptr<LawsuitCourtsPickerCubit> lawsuitCourts_;
  std::unique_ptr<AddLawsuitCubit> addLawsuit_;
  std::unique_ptr<ProsecutionCubit> prosecution_;
};

// Kept for the page's one call site.
QWidget* makeCooperationFormPage(const CooperationForm& form, CooperationFormDone done, const QString& backLabel,
                                 di::Registry& registry, CooperationPage* page,
                                 const desktop_workspace::Metrics& metrics);

}  // namespace corvel
