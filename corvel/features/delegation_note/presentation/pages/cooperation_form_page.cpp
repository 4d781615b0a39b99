/*
 * Builds the one form its kind asks for and owns the state holders that form draws. The
 * constructor creates the holders from the registry, starts the court loading for the session and
 * lawsuit forms, and passes the form raw pointers, so the holders have to outlive it. The
 * destructor keeps that order by deleting the form before closing the holders.
 */
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_page.h"

#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"
#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_forms.h"

namespace corvel {

namespace dw = desktop_workspace;

CooperationFormPage::CooperationFormPage(CooperationForm form, CooperationFormDone done, QString backLabel,
                                         di::Registry& registry, CooperationPage* page, const dw::Metrics& metrics,
                                         QWidget* parent)
    : QWidget(parent), form_(std::move(form)) {
  setObjectName(QStringLiteral("cooperation-form"));
  // Readable through the plain QWidget pointer the factory returns.
  setProperty("formKind", static_cast<int>(form_.kind));
  setProperty("subtypeKey", form_.subtypeKey);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* shown = nullptr;
  // Only the chosen kind's holders are created; the rest stay null. A new kind needs its own case,
  // since `shown` starts as null.
  switch (form_.kind) {
    case CooperationForm::Kind::session:
      courts_ = registry.create<CourtsPickerCubit>();
      async::runDetached(courts_->loadCourts());
      addSession_ = registry.create<AddSessionRequestCubit>();
      sessions_ = registry.create<SessionPickerCubit>();
      shown = new SessionRequestForm(courts_.get(), addSession_.get(), sessions_.get(), page,
                                     registry.get<GetPaymentConfig>(), std::move(done), std::move(backLabel), metrics);
      break;
    case CooperationForm::Kind::civil:
    case CooperationForm::Kind::signature:
      lawsuitCourts_ = registry.create<LawsuitCourtsPickerCubit>();
      async::runDetached(lawsuitCourts_->loadPrimary());
      addLawsuit_ = registry.create<AddLawsuitCubit>();
      // One form class serves both kinds; the first argument is true for civil and false for
      // signature.
      shown = new LawsuitForm(form_.kind == CooperationForm::Kind::civil, lawsuitCourts_.get(), addLawsuit_.get(),
                              std::move(done), metrics);
      break;
    case CooperationForm::Kind::prosecution:
      prosecution_ = registry.create<ProsecutionCubit>();
      shown = new ProsecutionForm(form_.subtypeKey, prosecution_.get(), std::move(done), metrics);
      break;
  }
  column->addWidget(shown);
}

// ~QWidget would delete the children too, but only after the unique_ptr members are gone, leaving
// the form with dangling holder pointers in between.
CooperationFormPage::~CooperationFormPage() {
  // The forms go first: they listen to the holders.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  // Holders of the other kinds are null here; the rest are closed while still alive, as the
  // members are destroyed after this body.
  for (StateHolder* holder : std::initializer_list<StateHolder*>{
           courts_.get(), addSession_.get(), sessions_.get(), lawsuitCourts_.get(), addLawsuit_.get(), prosecution_.get()}) {
    if (holder) holder->close();
  }
}

QWidget* makeCooperationFormPage(const CooperationForm& form, CooperationFormDone done, const QString& backLabel,
                                 di::Registry& registry, CooperationPage* page, const dw::Metrics& metrics) {
  return new CooperationFormPage(form, std::move(done), backLabel, registry, page, metrics);
}

}  // namespace corvel
