#pragma once
// Right-to-left pages show user data that mixes directions (numbers, paths, Latin names).
// Wrapping such a run in a first-strong isolate keeps the surrounding Arabic from reordering it.

#include <QFontMetrics>
#include <QString>

namespace desktop_workspace {

QString isolate(const QString& text);
// Every run of digits joined by "-", "/", ":", "." or "," (dates, times, amounts), with a leading
// minus, isolated: a bare "2026-12-15" inside Arabic would otherwise be shown back to front.
QString isolateNumbers(const QString& text);
// The value (an e-mail, a phone, a Latin name inside Arabic) isolated and, when wider than `width`,
// elided at its own end: the start, which tells one value from another, stays.
QString elidedIsolate(const QFontMetrics& metrics, const QString& value, int width);

}  // namespace desktop_workspace
