/*
 * Hands the case file three things through the registry: a way to save a session's outcome and a
 * way to open the expert session form. Both are structs holding a function, so callers depend on
 * the struct and not on the page or the saver behind it.
 */
#include "corvel/app/di/session_forms_injection.h"

#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/sessions/presentation/pages/expert_session_form_page.h"
#include "corvel/features/sessions/presentation/session_outcome_saver.h"

namespace corvel {

using di::Registry;

void registerSessionFormServices(Registry& registry) {
  registry.registerLazySingleton<SessionOutcomeSaver>([](Registry&) {
    auto saver = std::make_shared<SessionOutcomeSaver>();
    saver->save = [](Json row, Json outcome) {
      return session_outcome_saver::saveSessionOutcome(std::move(row), std::move(outcome));
    };
    return saver;
  });
  registry.registerLazySingleton<ExpertSessionForm>([](Registry&) {
    auto form = std::make_shared<ExpertSessionForm>();
    form->make = [](const ExpertSession& session, RelatedFormDone done) -> QWidget* {
      std::optional<ExpertSession> edited;
      // A session with an empty id reaches the page as no session at all, so whatever else it
      // holds is dropped.
      if (!session.id.isEmpty()) edited = session;
      return new ExpertSessionFormPage(std::move(edited), std::move(done));
    };
    return form;
  });
}

}  // namespace corvel
