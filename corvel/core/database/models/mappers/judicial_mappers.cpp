/*
 * Converts court agenda and court distribution models to rows and back, and the detailed form of a
 * distribution to a row only. Rows made by the toCollection functions take their cache time from
 * the clock, and that time is not carried back into a model. A distribution can be written in two
 * ways, as a row record or as a plain list of values to bind, and the two must agree on fields and
 * on how absent texts are treated. A field added to a distribution therefore has to be added to
 * both, and to the way back.
 */
#include "corvel/core/database/models/mappers/judicial_mappers.h"

namespace corvel {

JudicialAgendaCollection JudicialAgendaMapper::toCollection(const JudicialAgendaModel& m) {
  JudicialAgendaCollection row;
  row.serverId = m.id;
  row.name = m.name;
  row.link = m.link;
  row.type = m.type;
  row.createdAt = m.createdAt;
  row.updatedAt = m.updatedAt;
  row.cachedAt = appClock().now();
  return row;
}

JudicialAgendaModel JudicialAgendaCollectionMapper::toModel(const JudicialAgendaCollection& row) {
  JudicialAgendaModel m;
  m.id = row.serverId;
  m.name = row.name;
  m.link = row.link;
  // Only an absent type gets the default word. Once such a model is stored again the word is
  // written as its type, and the absence is gone.
  m.type = row.type.value_or(QStringLiteral("عام"));
  m.createdAt = row.createdAt;
  m.updatedAt = row.updatedAt;
  return m;
}

JudicialDistributionCollection JudicialDistributionMapper::toCollection(const JudicialDistributionModel& m) {
  JudicialDistributionCollection row;
  row.serverId = m.id;
  row.courtNumber = m.courtNumber;
  row.courtType = m.courtType;
  row.caseType = m.caseType;
  row.meetingDays = m.meetingDays;
  row.courtName = m.courtName;
  row.week = m.week;
  row.role = m.role;
  row.meetingPlace = m.meetingPlace;
  row.courtDegree = m.courtDegree;
  row.judgeName = m.judgeName;
  row.updatedAt = m.updatedAt;
  row.hallNumber = m.hallNumber;
  row.period = m.period;
  row.numericJurisdiction = m.numericJurisdiction;
  row.qualitativeJurisdiction = m.qualitativeJurisdiction;
  row.cachedAt = appClock().now();
  return row;
}

// Gives the same fields as toCollection, in the same order as its assignments, without building
// the row record. The cache time comes from the caller as finished text, so many rows can share
// one value and the clock is not read for each.
QVariantList JudicialDistributionMapper::toWrittenValues(const JudicialDistributionModel& m, const QString& cachedAt) {
  // A null QString binds SQL null; the row record writes an absent required text as "".
  auto required = [](const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); };
  // Only a value that is absent becomes an invalid QVariant, which binds as SQL null. One that is
  // present but holds a null string goes through required and is written as "", so absence and
  // emptiness stay distinct in the table.
  auto optional = [&required](const std::optional<QString>& text) { return text ? required(*text) : QVariant(); };
  // The values are matched by position, seventeen in all from the id to the cache time. The
  // statement they are bound to must list its columns in exactly this order, since nothing here
  // carries a column name.
  return {QVariant(m.id),
          required(m.courtNumber),
          required(m.courtType),
          required(m.caseType),
          optional(m.meetingDays),
          required(m.courtName),
          optional(m.week),
          optional(m.role),
          required(m.meetingPlace),
          optional(m.courtDegree),
          required(m.judgeName),
          required(m.updatedAt),
          optional(m.hallNumber),
          optional(m.period),
          optional(m.numericJurisdiction),
          optional(m.qualitativeJurisdiction),
          QVariant(cachedAt)};
}

// Optional fields are copied without defaults, so a value absent in the row stays absent in the
// model.
JudicialDistributionModel JudicialDistributionCollectionMapper::toModel(const JudicialDistributionCollection& row) {
  JudicialDistributionModel m;
  m.id = row.serverId;
  m.courtNumber = row.courtNumber;
  m.courtType = row.courtType;
  m.caseType = row.caseType;
  m.meetingDays = row.meetingDays;
  m.courtName = row.courtName;
  m.week = row.week;
  m.role = row.role;
  m.meetingPlace = row.meetingPlace;
  m.courtDegree = row.courtDegree;
  m.judgeName = row.judgeName;
  m.updatedAt = row.updatedAt;
  m.hallNumber = row.hallNumber;
  m.period = row.period;
  m.numericJurisdiction = row.numericJurisdiction;
  m.qualitativeJurisdiction = row.qualitativeJurisdiction;
  return m;
}

// Holds each field of the plain distribution row and adds the secretary, the two side members, the
// notes and the additions.
JudicialDistributionDetailsCollection JudicialDistributionDetailsMapper::toCollection(
    const JudicialDistributionDetailsModel& m) {
  JudicialDistributionDetailsCollection row;
  row.serverId = m.id;
  row.caseType = m.caseType;
  row.meetingDays = m.meetingDays;
  row.courtName = m.courtName;
  row.courtType = m.courtType;
  row.courtNumber = m.courtNumber;
  row.meetingPlace = m.meetingPlace;
  row.hallNumber = m.hallNumber;
  row.role = m.role;
  row.week = m.week;
  row.period = m.period;
  row.secretaryName = m.secretaryName;
  row.secretaryOffice = m.secretaryOffice;
  row.judgeName = m.judgeName;
  row.rightMemberName = m.rightMemberName;
  row.leftMemberName = m.leftMemberName;
  row.numericJurisdiction = m.numericJurisdiction;
  row.qualitativeJurisdiction = m.qualitativeJurisdiction;
  row.courtDegree = m.courtDegree;
  row.notes = m.notes;
  row.additions = m.additions;
  row.updatedAt = m.updatedAt;
  row.cachedAt = appClock().now();
  return row;
}

}  // namespace corvel
