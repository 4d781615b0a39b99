/*
 * Builds the display preferences from the two values it is handed and reports each change through
 * the two setters. The text size exists in two forms, a scale and a slider stop, and the free
 * functions convert between them and into the percentage shown. Each handler compares with the
 * stored value, stores the new one and only then calls the setter, so an unchanged value is not
 * reported and an empty setter is skipped.
 */
#include "desktop_workspace/src/catalog_page/preferences_design.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

QLabel* preferenceLabel(const QString& text, const char* style) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Rounds to the nearest stop before clamping: 1.05 gives 0.20 / 0.1 = 2, while 2.0 gives about
// 11.5 and ends at 4. Truncating instead could turn a quotient just below 2 into 1.
int textScaleStop(double scale) { return std::clamp(int(std::lround((scale - 0.85) / 0.1)), 0, 4); }

double textScaleAt(int stop) { return 0.85 + 0.1 * std::clamp(stop, 0, 4); }

// Rounded because a product such as 1.15 × 100 can come out just under 115 in floating point.
QString textScalePercent(double scale) { return QString::number(qRound(scale * 100)) + QStringLiteral("٪"); }

PreferencesDesign::PreferencesDesign(bool darkMode, double textScale, std::function<void(bool)> setDarkMode,
                                     std::function<void(double)> setTextScale, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      darkMode_(darkMode),
      textScale_(textScale),
      setDarkMode_(std::move(setDarkMode)),
      setTextScale_(std::move(setTextScale)) {
  setObjectName(QStringLiteral("preferences-design"));
  const Metrics& m = metrics;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(m.px(16));
  column->addWidget(new SectionHeading(QStringLiteral("تفضيلات العرض"),
                                       QStringLiteral("تُطبّق اختياراتك مباشرة على كل صفحات نسخة الديسك توب."), nullptr, m));

  auto* switchRow = new QHBoxLayout;
  auto* switchTexts = new QVBoxLayout;
  switchTexts->addWidget(preferenceLabel(QStringLiteral("الوضع الداكن"), "strong"));
  // Worded once from the value handed in. The toggle handler leaves this line alone, so it changes
  // only when the widget is built again.
  switchTexts->addWidget(preferenceLabel(darkMode ? QStringLiteral("مفعّل على التطبيق") : QStringLiteral("الوضع الفاتح مفعّل"),
                                         "muted"));
  switchRow->addLayout(switchTexts, 1);
  dark_ = new QCheckBox;
  dark_->setObjectName(QStringLiteral("preference-dark-mode"));
  dark_->setChecked(darkMode);
  // Connected after setChecked, so showing the initial value does not call the setter.
  connect(dark_, &QCheckBox::toggled, this, [this](bool on) {
    if (on == darkMode_) return;
    darkMode_ = on;
    if (setDarkMode_) setDarkMode_(on);
  });
  switchRow->addWidget(dark_);
  column->addLayout(switchRow);

  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(preferenceLabel(QStringLiteral("حجم النص"), "strong"), 1);
  percent_ = preferenceLabel(textScalePercent(textScale), "strong");
  percent_->setObjectName(QStringLiteral("preference-text-percent"));
  percent_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(rgba(tokens::gold).name()));
  sizeRow->addWidget(percent_);
  column->addLayout(sizeRow);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("preference-text-scale"));
  slider_->setRange(0, 4);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setValue(textScaleStop(textScale));
  slider_->setToolTip(textScalePercent(textScale));
  // With the slider's default tracking this runs at each stop crossed during a drag, not only on
  // release. The percentage and the tooltip are updated before the comparison, so they follow the
  // handle even when no change is reported.
  connect(slider_, &QSlider::valueChanged, this, [this](int stop) {
    const double scale = textScaleAt(stop);
    percent_->setText(textScalePercent(scale));
    slider_->setToolTip(textScalePercent(scale));
    // The tolerance absorbs floating-point differences between a scale handed in and the same stop
    // computed here.
    if (std::abs(scale - textScale_) < 1e-9) return;
    textScale_ = scale;
    if (setTextScale_) setTextScale_(scale);
  });
  column->addWidget(slider_);

  auto* sample = new QFrame;
  sample->setObjectName(QStringLiteral("preference-sample"));
  // The object-name selector keeps the background and the rounding off the label inside the frame.
  sample->setStyleSheet(QStringLiteral("#preference-sample { background: %1; border-radius: %2px; }")
                            .arg(rgba(tokensFor(this).inputFill).name())
                            .arg(m.px(12)));
  auto* sampleColumn = new QVBoxLayout(sample);
  sampleColumn->setContentsMargins(m.px(16), m.px(14), m.px(16), m.px(14));
  sampleColumn->addWidget(preferenceLabel(QStringLiteral("كورفيل — مساحة عملك القانونية"), "body"));
  column->addWidget(sample);
  column->addWidget(preferenceLabel(QStringLiteral("العربية • اتجاه من اليمين لليسار"), "muted"));
  column->addWidget(preferenceLabel(QStringLiteral("اللغة الأخرى والبصمة وإعدادات الأمان تُفعّل بعد مراجعة دعم ويندوز."),
                                    "muted"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new Surface(content, std::nullopt, std::nullopt, m));
}

}  // namespace desktop_workspace
