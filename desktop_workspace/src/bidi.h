#pragma once
// Right-to-left pages show user data that mixes directions (numbers, paths, Latin names).
// Wrapping such a run in a first-strong isolate keeps the surrounding Arabic from reordering it.

#include <QString>

namespace desktop_workspace {

QString isolate(const QString& text);

}  // namespace desktop_workspace
