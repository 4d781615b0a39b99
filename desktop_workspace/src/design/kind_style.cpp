/*
 * Maps task and library kinds to the colour and icon that stand for them. The functions are
 * stateless lookups; colour and icon are chosen separately, so a new kind needs a case in both
 * functions of its pair.
 */
#include "desktop_workspace/src/design/kind_style.h"

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {

// Only the administrative kind looks at linked; the others ignore it.
QColor taskColor(TaskKind kind, bool linked) {
  // Without a default label, a compiler that warns about unhandled enumerators can point out a
  // kind added later.
  switch (kind) {
    case TaskKind::session:
      return QColor::fromRgba(tokens::taskSession);
    case TaskKind::expertSession:
      return QColor::fromRgba(tokens::taskExpertSession);
    case TaskKind::administrative:
      return QColor::fromRgba(linked ? tokens::taskAdministrativeLinked : tokens::taskAdministrative);
    case TaskKind::report:
      return QColor::fromRgba(tokens::taskReport);
    case TaskKind::reminder:
      return QColor::fromRgba(tokens::taskReminder);
  }
  // Reached by a value that matches no case, for instance one cast from an integer; it gets a
  // neutral colour, and taskIcon gives it the plain event icon.
  return QColor::fromRgba(tokens::neutralIcon);
}

MaterialIcon taskIcon(TaskKind kind) {
  switch (kind) {
    case TaskKind::session:
      return icons::gavel;
    case TaskKind::expertSession:
      return icons::psychologyAlt;
    case TaskKind::administrative:
      return icons::assignment;
    case TaskKind::report:
      return icons::markunreadMailbox;
    case TaskKind::reminder:
      return icons::alarm;
  }
  return icons::event;
}

QColor libraryAccent(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::laws:
      return QColor::fromRgba(tokens::libraryLaws);
    case LibraryKind::cassation:
      return QColor::fromRgba(tokens::libraryCassation);
    case LibraryKind::pdfs:
      return QColor::fromRgba(tokens::libraryPdfs);
    case LibraryKind::constitutional:
      return QColor::fromRgba(tokens::libraryConstitutional);
    case LibraryKind::deadlines:
      return QColor::fromRgba(tokens::libraryDeadlines);
    case LibraryKind::administrative:
      return QColor::fromRgba(tokens::libraryAdministrative);
  }
  // An unmatched library kind looks like laws, here and in libraryIcon.
  return QColor::fromRgba(tokens::libraryLaws);
}

MaterialIcon libraryIcon(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::laws:
      return icons::menuBook;
    case LibraryKind::cassation:
      // Task sessions use this icon too, so it does not identify a kind by itself.
      return icons::gavel;
    case LibraryKind::pdfs:
      return icons::pictureAsPdf;
    case LibraryKind::constitutional:
      return icons::accountBalance;
    case LibraryKind::deadlines:
      return icons::eventAvailable;
    case LibraryKind::administrative:
      return icons::balance;
  }
  return icons::menuBook;
}

}  // namespace desktop_workspace
