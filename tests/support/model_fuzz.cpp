/*
 * Runs one input through two routes: its text goes into two mappers that read stored JSON columns,
 * and the JSON value parsed from it goes to a fixed list of model and row readers. The helpers
 * model, reader and rowRecord differ in how much they demand of a type, and readEverything pairs
 * each type with one of them. A broken rule is thrown as a Failure, which the step runners pass on
 * unchanged, so the first one ends the run and its text becomes the result. This code keeps no
 * state between calls.
 */
#include "tests/support/model_fuzz.h"

#include <QByteArray>
#include <functional>
#include <typeinfo>

#include "corvel/core/database/models/client_details_collection.h"
#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/models/mappers/judicial_mappers.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/activity_log_model.h"
#include "corvel/core/models/opponent_details_model.h"
#include "corvel/shared/models/client_details_models.h"
#include "corvel/shared/models/corporate_client_list_model.h"
#include "corvel/shared/models/reminder_model.h"
#include "corvel/core/models/user_model.h"

namespace corvel::fuzz {
namespace {

// Not derived from std::exception, so the std::exception handlers in the step runners cannot catch
// it by mistake.
struct Failure {
  std::string what;
};

// The noreturn mark matters to tolerated(), whose last two handlers end in this call and so need
// no return value.
[[noreturn]] void fail(const std::string& what) { throw Failure{what}; }

// Runs one step in which only JsonFormatError is an allowed refusal; false when it refused.
bool tolerated(const char* name, const std::function<void()>& step) {
  // The first matching handler wins, so the specific ones stand above the general ones. A Failure
  // raised inside the step would otherwise end in the catch-all and lose its message.
  try {
    step();
    return true;
  } catch (const JsonFormatError&) {
    // The caller takes false as the sign to skip the checks that need a value that was read.
    return false;
  } catch (const Failure&) {
    throw;
  } catch (const std::exception& error) {
    fail(std::string(name) + ": unexpected " + typeid(error).name() + ": " + error.what());
  } catch (...) {
    fail(std::string(name) + ": unexpected non-standard exception");
  }
}

// Runs a step that must not fail at all.
void mustHold(const char* name, const std::function<void()>& step) {
  // There is no handler for JsonFormatError here on purpose of the rule: once a value has been
  // accepted, a refusal of its own written form is a failure like any other exception.
  try {
    step();
  } catch (const Failure&) {
    throw;
  } catch (const std::exception& error) {
    fail(std::string(name) + ": " + typeid(error).name() + ": " + error.what());
  } catch (...) {
    fail(std::string(name) + ": non-standard exception");
  }
}

// Compares the dumped text, so two values differ only where json::dump shows it, and the message
// can quote both forms.
void sameForm(const char* name, const Json& first, const Json& second) {
  const QString a = json::dump(first);
  const QString b = json::dump(second);
  if (a != b) fail(std::string(name) + ": not stable: " + a.toStdString() + " then " + b.toStdString());
}

// How a model's own writer may differ from what it reads back, where both mean the same.
template <typename Model>
Json settled(Json written) {
  return written;
}
// A work whose case id was not a number is written with no case and read back as case 0: both
// mean "not linked to a case".
template <>
Json settled<AdministrativeWorkModel>(Json written) {
  // Example: the first write gives a null case_id, which is read back as 0 and written as 0.
  // Without this step null would be compared with 0 and a stable model reported as unstable.
  if (written["case_id"].is_null()) written["case_id"] = 0;
  return written;
}

// A model with a reader and a writer: what reads must read again to the same form.
template <typename Model>
void model(const char* name, const Json& value, const std::function<void(const Model&)>& mapped = {}) {
  // The optional lets a Model without a default constructor be used, and it is filled whenever the
  // code gets past the next line.
  std::optional<Model> read;
  if (!tolerated(name, [&] { read = Model::fromJson(value); })) return;
  mustHold(name, [&] {
    // The input is not compared with what is written, since a reader may drop or convert parts of
    // it. Only the form after the first write has to stay the same: value to once, then once to
    // twice, with once equal to twice.
    const Json once = settled<Model>(read->toJson());
    const Json twice = Model::fromJson(once).toJson();
    sameForm(name, once, twice);
    // Gets the model read from the raw input, not the one read again, so the mappers also meet
    // values that writing and rereading might have evened out.
    if (mapped) mapped(*read);
  });
}

// A reader without a writer: only the kind of its refusals is checked.
template <typename Model>
void reader(const char* name, const Json& value) {
  tolerated(name, [&] { (void)Model::fromJson(value); });
}

// The counterpart of model() for row types, with toMap and fromMap in place of toJson and
// fromJson. No settled() step applies, so a row's first written form must already be the stable
// one.
template <typename Row>
void rowRecord(const char* name, const Json& value) {
  std::optional<Row> read;
  if (!tolerated(name, [&] { read = Row::fromMap(value); })) return;
  mustHold(name, [&] {
    const Json once = read->toMap();
    sameForm(name, once, Row::fromMap(once).toMap());
  });
}

// A model carried to its row, through the table's column map, and back.
template <typename Row, typename Model, typename To, typename Back>
Model throughRow(const Model& model, To to, Back back) {
  // The row goes out to its column map and is rebuilt from it before the way back, so a column
  // that toMap and fromMap treat differently has an effect. Row must be named by the caller
  // because it cannot be deduced from the arguments. Exceptions are left to the mustHold() around
  // the call.
  const Row row = to(model);
  return back(Row::fromMap(row.toMap()));
}

// One value goes to unrelated types, so input shaped for one of them is also odd input for the
// others. Where the result of throughRow is dropped, the check is only that the trip does not
// throw; where it is kept, what must survive is compared as well.
void readEverything(const Json& v) {
  model<UserModel>("UserModel", v);
  model<CaseModel>("CaseModel", v, [](const CaseModel& m) {
    throughRow<CaseCollection>(m, CaseModelMapper::toCollection, CaseCollectionMapper::toModel);
  });
  model<ClientModel>("ClientModel", v, [](const ClientModel& m) {
    throughRow<ClientCollection>(m, ClientMapper::toCollection, ClientCollectionMapper::toModel);
  });
  model<ClientCorporate>("ClientCorporate", v, [](const ClientCorporate& m) {
    const ClientCorporate back =
        throughRow<CorporateClientCollection>(m, CorporateClientMapper::toCollection, CorporateClientCollectionMapper::toModel);
    // Both sides are mapped to a row again because the server id is compared as the row holds it.
    if (CorporateClientMapper::toCollection(back).serverId != CorporateClientMapper::toCollection(m).serverId)
      fail("ClientCorporate: the row's server id did not survive a round trip");
  });
  model<CorporateClientListModel>("CorporateClientListModel", v);
  model<ReminderModel>("ReminderModel", v, [](const ReminderModel& m) {
    // Goes further than the text comparison in model(): a field that toJson leaves out gives
    // stable JSON, yet the models differ here.
    if (!(ReminderModel::fromJson(m.toJson()) == m)) fail("ReminderModel: written and read back is not equal");
  });
  model<ClientCase>("ClientCase", v, [](const ClientCase& m) {
    // The mapper needs a second argument that throughRow does not pass, so the lambda fixes it at
    // "7". The mappers below that need more values are wrapped in the same way.
    throughRow<CaseCollection>(m, [](const ClientCase& c) { return ClientCaseMapper::toCaseCollection(c, "7"); },
                               ClientCaseCollectionMapper::toClientCaseModel);
  });
  model<ClientSession>("ClientSession", v, [](const ClientSession& m) {
    throughRow<SessionCollection>(m, [](const ClientSession& s) { return ClientSessionMapper::toSessionCollection(s, "7"); },
                                  ClientSessionCollectionMapper::toClientSessionModel);
  });
  model<ClientPOA>("ClientPOA", v, [](const ClientPOA& m) {
    throughRow<ClientPOACollection>(m, [](const ClientPOA& p) { return ClientPOAMapper::toPOACollection(p, "7", "1"); },
                                    ClientPOACollectionMapper::toPOAModel);
  });
  model<ClientPayment>("ClientPayment", v, [](const ClientPayment& m) {
    throughRow<ClientPaymentCollection>(
        m, [](const ClientPayment& p) { return ClientPaymentMapper::toPaymentCollection(p, "7", "1"); },
        ClientPaymentCollectionMapper::toPaymentModel);
  });
  model<ClientDocument>("ClientDocument", v, [](const ClientDocument& m) {
    throughRow<ClientDocumentCollection>(
        m, [](const ClientDocument& d) { return ClientDocumentMapper::toDocumentCollection(d, "7", "1"); },
        ClientDocumentCollectionMapper::toDocumentModel);
  });
  model<ClientFinance>("ClientFinance", v);
  model<ClientLastPayment>("ClientLastPayment", v);
  model<ClientFeeBreakdown>("ClientFeeBreakdown", v);
  reader<ClientDetailsData>("ClientDetailsData", v);
  reader<ClientInfo>("ClientInfo", v);
  reader<ClientPhone>("ClientPhone", v);
  reader<ClientAddress>("ClientAddress", v);
  model<SessionModel>("SessionModel", v, [](const SessionModel& m) {
    throughRow<SessionCollection>(m, SessionMapper::toCollection, SessionCollectionMapper::toModel);
  });
  model<AdministrativeWorkModel>("AdministrativeWorkModel", v, [](const AdministrativeWorkModel& m) {
    throughRow<AdministrativeWorkCollection>(m, AdministrativeWorkMapper::toCollection,
                                             AdministrativeWorkCollectionMapper::toModel);
  });
  model<ClientWithCasesModel>("ClientWithCasesModel", v, [](const ClientWithCasesModel& m) {
    const auto back = throughRow<ClientWithCasesCollection>(m, ClientWithCasesMapper::toCollection,
                                                            ClientWithCasesCollectionMapper::toModel);
    // The longer name in the message tells a loss in the row mapping from a reader that is
    // unstable by itself.
    sameForm("ClientWithCasesModel through its row", m.toJson(), back.toJson());
  });
  model<CourtOfficerReportModel>("CourtOfficerReportModel", v, [](const CourtOfficerReportModel& m) {
    throughRow<CourtOfficerReportCollection>(m, CourtOfficerReportMapper::toCollection,
                                             CourtOfficerReportCollectionMapper::toModel);
  });
  model<OpponentModel>("OpponentModel", v, [](const OpponentModel& m) {
    const auto back = throughRow<OpponentCollection>(m, OpponentMapper::toCollection, OpponentCollectionMapper::toModel);
    if (!(back == m)) fail("OpponentModel: changed through its row");
  });
  model<OpponentDetailsModel>("OpponentDetailsModel", v, [](const OpponentDetailsModel& m) {
    if (!(OpponentDetailsModel::fromJson(m.toJson()) == m)) fail("OpponentDetailsModel: written and read back is not equal");
  });
  // Must accept whatever parses, so even a JsonFormatError is a failure here.
  mustHold("LocalClientStorage::normalizeServerResponse", [&] {
    const Json canonical = LocalClientStorage::normalizeServerResponse(v);
    // The lists must exist whatever the input was: for the bare number 5, data.cases still has to
    // be an array, if only an empty one. The keys are matched exactly as spelled here.
    for (const char* list : {"cases", "sesstion", "document", "poa", "administrative_orders", "court_officer_reports"})
      if (!canonical["data"][list].is_array()) fail(std::string("normalizeServerResponse: no list under ") + list);
    if (!canonical["data"]["finance"]["payments"].is_array()) fail("normalizeServerResponse: no payments list");
  });
  model<EmployeeModel>("EmployeeModel", v, [](const EmployeeModel& m) {
    throughRow<EmployeeCollection>(m, EmployeeMapper::toCollection, EmployeeCollectionMapper::toModel);
  });
  reader<EmployeeDetailsData>("EmployeeDetailsData", v);
  reader<EmployeeDetailsResponse>("EmployeeDetailsResponse", v);
  reader<EmployeeInfo>("EmployeeInfo", v);
  tolerated("EmployeeFinance", [&] { (void)EmployeeFinance::fromJson(v); });
  model<ActivityLogModel>("ActivityLogModel", v);
  model<JudicialAgendaModel>("JudicialAgendaModel", v, [](const JudicialAgendaModel& m) {
    const auto back = throughRow<JudicialAgendaCollection>(m, JudicialAgendaMapper::toCollection,
                                                           JudicialAgendaCollectionMapper::toModel);
    if (!(back == m)) fail("JudicialAgendaModel: changed through its row");
  });
  model<JudicialDistributionModel>("JudicialDistributionModel", v, [](const JudicialDistributionModel& m) {
    const auto back = throughRow<JudicialDistributionCollection>(m, JudicialDistributionMapper::toCollection,
                                                                 JudicialDistributionCollectionMapper::toModel);
    sameForm("JudicialDistributionModel through its row", m.toJson(), back.toJson());
  });
  // Only the way to the row and its column map is run, so the check is that neither throws.
  model<JudicialDistributionDetailsModel>("JudicialDistributionDetailsModel", v,
                                          [](const JudicialDistributionDetailsModel& m) {
                                            (void)JudicialDistributionDetailsMapper::toCollection(m).toMap();
                                          });

  // From here the input itself serves as the column map, so the row readers meet columns that no
  // mapper would have written.
  rowRecord<CaseCollection>("CaseCollection", v);
  rowRecord<SessionCollection>("SessionCollection", v);
  rowRecord<SessionPersonCollection>("SessionPersonCollection", v);
  rowRecord<ClientCollection>("ClientCollection", v);
  rowRecord<CorporateClientCollection>("CorporateClientCollection", v);
  rowRecord<OpponentCollection>("OpponentCollection", v);
  rowRecord<AdministrativeWorkCollection>("AdministrativeWorkCollection", v);
  rowRecord<CourtOfficerReportCollection>("CourtOfficerReportCollection", v);
  rowRecord<EmployeeCollection>("EmployeeCollection", v);
  rowRecord<NotificationCollection>("NotificationCollection", v);
  rowRecord<ClientWithCasesCollection>("ClientWithCasesCollection", v);
  rowRecord<CaseEmbedded>("CaseEmbedded", v);
  rowRecord<ClientDetailsCollection>("ClientDetailsCollection", v);
  rowRecord<ClientDocumentCollection>("ClientDocumentCollection", v);
  rowRecord<ClientPaymentCollection>("ClientPaymentCollection", v);
  rowRecord<ClientPOACollection>("ClientPOACollection", v);
  rowRecord<JudicialAgendaCollection>("JudicialAgendaCollection", v);
  rowRecord<JudicialDistributionCollection>("JudicialDistributionCollection", v);
}

// The text need not be JSON at all. The employee mapper has to cope with that without throwing,
// while the notification mapper may refuse it with JsonFormatError, which ends the function
// quietly.
void readStoredColumns(const QString& text) {
  EmployeeCollection employee;
  employee.detailsJson = text;
  mustHold("EmployeeCollectionMapper::toDetailsModel", [&] { (void)EmployeeCollectionMapper::toDetailsModel(employee); });

  NotificationCollection notification;
  notification.dataJson = text;
  std::optional<NotificationEntity> entity;
  if (!tolerated("NotificationCollectionMapper::toEntity",
                 [&] { entity = NotificationCollectionMapper::toEntity(notification); }))
    return;
  mustHold("notification data through its row", [&] {
    // Only the three parts of data are compared, the parameters by their dumped text; other fields
    // may change unnoticed.
    const auto again = NotificationCollectionMapper::toEntity(NotificationEntityMapper::toCollection(*entity, "1"));
    if (again.data.action != entity->data.action || again.data.clickAction != entity->data.clickAction ||
        json::dump(again.data.parameters) != json::dump(entity->data.parameters))
      fail("notification data changed through its row");
  });
}

}  // namespace

std::optional<std::string> checkModels(const uint8_t* data, size_t size) {
  // The explicit length keeps zero bytes inside the input instead of ending it at the first one.
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    // Runs before parsing so that bytes that are not JSON still reach the column mappers. Invalid
    // UTF-8 becomes replacement characters here, while the parser gets the bytes unchanged.
    readStoredColumns(QString::fromUtf8(bytes));
    auto value = json::parse(bytes);
    // Input that does not parse is no failure, as there is no value to check.
    if (!value) return std::nullopt;
    readEverything(*value);
    // Goes one level down only: for [[1,2]] the whole list and [1,2] are read, but 1 and 2 are not
    // read by themselves.
    if (value->is_array())
      for (const Json& item : *value) readEverything(item);
  } catch (const Failure& failure) {
    return failure.what;
  }
  return std::nullopt;
}

}  // namespace corvel::fuzz
