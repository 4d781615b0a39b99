#pragma once
// The parts both session panels are built from: a text box that grows with its lines, a read-only
// line that opens a picker, a tinted choice card, a framed group, and how days and times are
// written (by hand, with Western digits).

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTime>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QVBoxLayout;

namespace desktop_workspace {

// "2025-03-07".
QString writtenDay(const QDate& day);
// "2025-03-07T00:00:00.000", written from the day itself: the local midnight may not exist (Cairo
// moves its clocks at midnight).
QString midnightIso(const QDate& day);
// "09:05", 24 hours.
QString writtenTime(const QTime& time);

// Starts `minLines` high and grows with its text up to `maxLines`, then scrolls.
class GrowingTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  GrowingTextEdit(int minLines, int maxLines, QWidget* parent = nullptr);
  int shownLines() const { return shown_; }

 private:
  void fit();
  int minLines_;
  int maxLines_;
  int shown_ = 0;
};

// A read-only line that asks for its value through a picker: a click, Enter or Space.
class PickerLine : public QLineEdit {
  Q_OBJECT
 public:
  explicit PickerLine(QWidget* parent = nullptr);

 signals:
  void activated();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A choice: an icon, a bold title and an optional line under it; tinted and framed more thickly
// in its colour while chosen.
class ChoiceCard : public QAbstractButton {
  Q_OBJECT
 public:
  ChoiceCard(MaterialIcon icon, const QString& title, const QString& description, const QColor& color,
             const Metrics& metrics, QWidget* parent = nullptr);
  void setChosen(bool chosen);
  bool chosen() const { return chosen_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  Metrics metrics_;
  bool chosen_ = false;
};

// A framed box with an icon and a bold title; fields go into body().
class FramedGroup : public QWidget {
  Q_OBJECT
 public:
  FramedGroup(const QString& title, MaterialIcon icon, const Metrics& metrics, QWidget* parent = nullptr);
  QVBoxLayout* body() const { return body_; }
  void setTitle(const QString& title);
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_;
  QVBoxLayout* body_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
