#pragma once
// The display preferences of the preferences screen: a dark-mode switch and a text-size slider
// that act at once through the frame's setters, and lines of information. It holds no state: the
// frame builds it again with the new values.

#include <QWidget>
#include <functional>

#include "desktop_workspace/src/design/metrics.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace desktop_workspace {

// The slider's stop for a scale: 0.85 + 0.1 × stop, stops 0 to 4.
int textScaleStop(double scale);
double textScaleAt(int stop);
// The scale as a percentage in Western digits: "100٪".
QString textScalePercent(double scale);

class PreferencesDesign : public QWidget {
  Q_OBJECT
 public:
  PreferencesDesign(bool darkMode, double textScale, std::function<void(bool)> setDarkMode,
                    std::function<void(double)> setTextScale, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QCheckBox* darkModeSwitch() const { return dark_; }
  QSlider* textScaleSlider() const { return slider_; }
  QLabel* percentLabel() const { return percent_; }

 private:
  bool darkMode_;
  double textScale_;
  std::function<void(bool)> setDarkMode_;
  std::function<void(double)> setTextScale_;
  QCheckBox* dark_;
  QSlider* slider_;
  QLabel* percent_;
};

}  // namespace desktop_workspace
