#pragma once
// Conversions between the judicial reference models and the rows of the global database.

#include <QVariantList>

#include "corvel/core/database/models/judicial_agenda_collection.h"
#include "corvel/core/database/models/judicial_distribution_collection.h"
#include "corvel/core/database/models/judicial_distribution_details_collection.h"
#include "corvel/core/models/judicial_agenda_model.h"
#include "corvel/core/models/judicial_distribution_model.h"

namespace corvel {

struct JudicialAgendaMapper {
  static JudicialAgendaCollection toCollection(const JudicialAgendaModel& model);
};
struct JudicialAgendaCollectionMapper {
  static JudicialAgendaModel toModel(const JudicialAgendaCollection& row);
};
struct JudicialDistributionMapper {
  static JudicialDistributionCollection toCollection(const JudicialDistributionModel& model);
  // The values of the row toCollection makes, in JudicialDistributionCollection::writtenColumns()
  // order, written at the given time: a batch reads the clock once, not twice per row.
  static QVariantList toWrittenValues(const JudicialDistributionModel& model, const QString& cachedAt);
};
struct JudicialDistributionCollectionMapper {
  static JudicialDistributionModel toModel(const JudicialDistributionCollection& row);
};
struct JudicialDistributionDetailsMapper {
  static JudicialDistributionDetailsCollection toCollection(const JudicialDistributionDetailsModel& model);
};

}  // namespace corvel
