#pragma once
// The cooperation page's form slot: one request form at a time, with the holders it needs.

#include <QWidget>
#include <memory>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/page_arguments.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_parts.h"
#include "desktop_workspace/src/design/metrics.h"

namespace corvel {

class CooperationPage;
class CourtsPickerCubit;
class AddSessionRequestCubit;
class SessionPickerCubit;
class LawsuitCourtsPickerCubit;
class AddLawsuitCubit;
class ProsecutionCubit;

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
