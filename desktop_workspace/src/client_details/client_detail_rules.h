#pragma once
// What the client views say, apart from how they draw it: the value reader, the profile's field
// lists, the grid's columns, the degree chains of the cases tab and the contents of its cards.

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

// A value as the client views show it: a midnight ISO time reads as its day; lists, maps, flags
// and null give nothing; other values their trimmed text, with "" and "null" giving nothing.
std::optional<QString> clientValue(const Json& value);

struct ClientField {
  QString label;
  QString value;
  QString copyKey;
  bool leftToRight = false;
  friend bool operator==(const ClientField&, const ClientField&) = default;
};

bool isCompanyRow(const Json& row);
// The identity fields that have a value, in the profile's order.
QList<ClientField> profileFields(const Json& row);
// The directors, numbered after dropping the blank ones; nothing when `directors` is not a list.
std::optional<QList<ClientField>> directorFields(const Json& row);
// Phones, the main phone unless already listed, and the e-mail.
QList<ClientField> contactFields(const Json& row);
struct AddressFields {
  bool anyEntry = false;  // `addresses` holds at least one map
  QList<ClientField> fields;
};
AddressFields addressFields(const Json& row);
std::optional<ClientField> notesField(const Json& row);

// Columns of the field grid for a width in design units and the user's text scale.
int fieldGridColumns(double widthUnits, double textScale);

// --- Related records ----------------------------------------------------------------------------

// A present text that is more than blanks, zeros, hyphens, slashes, colons and dots.
std::optional<QString> clientMeaningfulText(const Json& value);
// The day of a meaningful text: cut before its first blank, then before its first "T".
std::optional<QString> clientDayText(const Json& value);
bool clientIsDone(const Json& value);
std::optional<QString> clientDoneText(const Json& value);

// A case's parent degree; "0" and "null" in any case mean none.
std::optional<QString> parentDegreeOf(const Json& record);

struct CaseChain {
  Json record;
  std::vector<Json> earlier;  // nearest first
};
// The latest degrees, active ones first, each with its earlier degrees.
std::vector<CaseChain> caseChains(const std::vector<Json>& cases);

CaseRecordCardContent caseCardContent(const Json& record, int index);
QString earlierDegreeText(const Json& record);
QString poaReference(const Json& record);
QString poaCopyText(const Json& record);
CaseRecordCardContent poaCardContent(const Json& record, int index);
CaseRecordCardContent workCardContent(const Json& record, int index);
CaseRecordCardContent reportCardContent(const Json& record, int index);

struct RelatedField {
  const char* key;
  QString label;
};
// The fields of the documents and forms tabs; empty for the card tabs.
QList<RelatedField> relatedFieldList(const QString& title);
// The fields of one record that have a value; copy keys are title-index-key.
QList<ClientField> relatedFields(const QString& title, const Json& record, int index);

}  // namespace desktop_workspace
