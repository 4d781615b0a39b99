#pragma once
// The catalog page's rules apart from its widgets: which body a screen gets, which screens carry
// the page's own hero and related cards, how the generic records view reads and lays out rows, and
// the texts of the pending screen.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace desktop_workspace {

enum class CatalogBody {
  none,               // a hub whose related cards are the whole content
  dailyServices,
  settings,
  judicialDistributions,
  judicialAgendas,
  activityTimeline,
  employees,
  officeRecords,
  genericRecords,
  portfolio,
  employeeForm,
  officeEntry,
  draftForm,
  conversation,
  preferences,
  pending,
  documentPrep,
  special,
};

// The body of a screen: by its layout first, then by its id, first matching row wins.
CatalogBody catalogBodyFor(ScreenLayout layout, QStringView id);

bool isCatalogRecordsId(QStringView id);  // the screens of the records board and the employees
bool isCatalogEditId(QStringView id);     // the record-entry forms
// Screens drawn by a design that brings its own header: no hero and no related cards.
bool isEmbeddedCatalogId(QStringView id);

enum class RelatedCardsForm { none, office, community, generic };

struct RelatedCards {
  RelatedCardsForm form = RelatedCardsForm::none;
  QStringList featured;  // generic cards painted as featured services
  bool large = false;
};

// The related-screen cards above a screen's body.
RelatedCards relatedCardsFor(const ScreenSpec& spec);

// The subtitle of a screen's hero: its description, else the general line.
QString catalogHeroSubtitle(const ScreenSpec& spec);

// Columns of the generic records view at a width in design units.
int recordColumns(double designWidth, bool cardsMode);

// Add, edit and delete are offered only for a screen with a creation screen, never for cases and
// sessions, whose boards are their own pages.
bool supportsManagement(const ScreenSpec& spec);

struct LabelledValue {
  QString label;
  QString value;
};

// The spec's fields whose value in the row is present, in the spec's order.
QList<LabelledValue> presentFields(const ScreenSpec& spec, const Json& row);

// Whether a row passes the search: some field of the spec holds the query, ignoring case (an
// absent value reads as empty, so every row passes an empty query when the spec has a field).
bool recordMatches(const ScreenSpec& spec, const Json& row, const QString& query);

// The name the delete confirmation asks about: the first present field value, else the title.
QString recordName(const ScreenSpec& spec, const Json& row);

struct PendingTexts {
  QString title;
  QString message;
  bool offersLink = false;  // "فتح " + title, whenever the spec has an outside address
};

PendingTexts pendingTextsFor(const ScreenSpec& spec);

}  // namespace desktop_workspace
