#pragma once
// The catalog screens whose body is a page of its own, picked by screen id: the assistant services
// hub, the analysis preview, and the preview modes of the employees' permission editor and of a
// client's login card, and the settlement request form without its host.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QPushButton;

namespace desktop_workspace {

using OpenScreen = std::function<void(const QString& screenOrLink)>;

class SpecialPage : public QWidget {
  Q_OBJECT
 public:
  // Ids are compared exactly; an id without a page gives an empty page of no size.
  SpecialPage(const QString& id, OpenScreen navigate, const Metrics& metrics = {}, QWidget* parent = nullptr);
  // The page drawn for the id; nullptr when there is none.
  QWidget* body() const { return body_; }

 private:
  QWidget* body_ = nullptr;
};

// The hub of the assistant services: three service cards and the (empty) earlier work.
class AiHubDesign : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowFrom = 640;  // frame units: three cards to a row from here
  static constexpr int kGap = 14;

  explicit AiHubDesign(OpenScreen navigate, const Metrics& metrics = {}, QWidget* parent = nullptr);
  int cardsPerRow() const { return perRow_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeCards();

  OpenScreen navigate_;
  Metrics metrics_;
  QWidget* cards_ = nullptr;
  QList<QWidget*> cardList_;
  int perRow_ = 1;
};

// A design preview of the analysis screen: a sample document and sample results, shown and hidden
// on screen only; nothing is read or sent.
class AnalysisDesign : public QWidget {
  Q_OBJECT
 public:
  struct Flags {
    bool sample = false;
    bool results = false;
    bool operator==(const Flags&) const = default;
  };
  enum class Action { toggleSample, closeSample, toggleResults };
  // The flags after an action; an action the table does not hold for these flags changes nothing.
  static Flags next(Flags from, Action action);

  AnalysisDesign(const QString& title, const QColor& accent, const Metrics& metrics = {}, QWidget* parent = nullptr);
  Flags flags() const { return flags_; }
  void apply(Action action);

 private:
  void render();

  Flags flags_;
  QPushButton* sampleToggle_ = nullptr;
  QWidget* sampleRow_ = nullptr;
  QPushButton* resultsToggle_ = nullptr;
  QWidget* results_ = nullptr;
  QColor accent_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
