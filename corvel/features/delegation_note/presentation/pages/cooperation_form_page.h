#pragma once
// The cooperation page's form slot: one request form at a time, with its back button.

#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/page_arguments.h"
#include "desktop_workspace/src/design/metrics.h"

namespace corvel {

class CooperationPage;

// done: the created request's id, or none when the user goes back.
QWidget* makeCooperationFormPage(const CooperationForm& form, std::function<void(std::optional<qint64>)> done,
                                 const QString& backLabel, di::Registry& registry, CooperationPage* page,
                                 const desktop_workspace::Metrics& metrics);

}  // namespace corvel
