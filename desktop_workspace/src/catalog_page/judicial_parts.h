#pragma once
// What the judicial agendas and distributions screens draw alike: their labels, the turning bar
// while rows load, and the panel of a load that failed.

#include <QString>
#include <functional>

#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QStackedWidget;
class QWidget;

namespace desktop_workspace {

class StatePanel;

namespace judicial_parts {

// A word-wrapped label in one of the theme's text styles.
QLabel* label(const QString& text, const char* style, const QString& name);

// A box of the given height around a turning progress bar.
QWidget* loadingBlock(int height, const QString& name, const Metrics& m);

// The failed load's panel under `title`; its button runs retry.
StatePanel* failedPanel(const QString& title, const QString& name, std::function<void()> retry, const Metrics& m);

// The screen's stack of pages (loading, failed, content...), filling it from the top.
QStackedWidget* pagesOf(QWidget* screen);

}  // namespace judicial_parts

}  // namespace desktop_workspace
