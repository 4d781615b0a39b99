#pragma once
// The kinds of request filed with the public prosecution through the cooperation service.

#include <QList>
#include <QString>

namespace corvel {

struct ProsecutionSubtype {
  QString key;
  QString label;

  // The fixed list, in the order the form offers them.
  static const QList<ProsecutionSubtype>& values();
  // The label of the subtype with that key; an unknown key is shown as it is.
  static QString labelFor(const QString& key);
};

}  // namespace corvel
