#pragma once
// Right-to-left pages show user data that mixes directions (numbers, paths, Latin names).
// Wrapping such a run in a first-strong isolate keeps the surrounding Arabic from reordering it.

#include <QString>

namespace desktop_workspace {

QString isolate(const QString& text);
// Every run of digits joined by "-", "/", ":", "." or "," (dates, times, amounts), with a leading
// minus, isolated: a bare "2026-12-15" inside Arabic would otherwise be shown back to front.
QString isolateNumbers(const QString& text);

}  // namespace desktop_workspace
