#pragma once
// The application-support directory, under which the start-up log, the databases and the
// outbox's file copies live. Tests point it at a temporary folder.

#include <QString>
#include <optional>

namespace corvel::app_paths {

// The folder, created when missing; nullopt when it cannot be found or made.
std::optional<QString> supportDir();

// Replaces the platform's folder (tests); an empty optional restores the platform's.
// Setting the override to an empty QString makes the folder unavailable.
void overrideSupportDir(std::optional<QString> path);

}  // namespace corvel::app_paths
