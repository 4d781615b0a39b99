#pragma once
// Driving widgets as a user would: typing any text key by key (QTest::keyClicks only knows
// Latin-1 keys), and letting pending layout passes run before looking at geometry.

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace corvel::testing {

inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// A layout change can ask its parent for another pass: let a few rounds run.
inline void settleLayouts() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace corvel::testing
