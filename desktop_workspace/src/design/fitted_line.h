#pragma once
// One line of parts joined by a separator ("مكتب سالم • ahmed@office.example • دخول بضغطة"),
// fitted to its width. One part may be a value read in its own direction (an e-mail, a phone):
// it is isolated, and when the line runs over it gives way first, elided at its own end, down to
// two fifths of the line, so that the words around it stay whole and its start still tells it
// apart; the other parts then give way in order, each elided at its end. The tooltip holds the
// whole line whenever any of it is cut.

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

namespace desktop_workspace {

// The line as fitted to `width`; `value` is the index of the part read in its own direction, -1
// for none.
QString fittedLine(const QFontMetrics& metrics, const QStringList& parts, qsizetype value, int width,
                   const QString& separator = QStringLiteral(" • "));

class FittedLine : public QLabel {
  Q_OBJECT
 public:
  explicit FittedLine(QWidget* parent = nullptr);

  void setParts(const QStringList& parts, qsizetype value = -1);
  // The line unfitted.
  QString wholeText() const;

  // As wide as the whole line; as narrow as the layout needs, the line then fitted.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();

  QStringList parts_;
  qsizetype value_ = -1;
};

}  // namespace desktop_workspace
