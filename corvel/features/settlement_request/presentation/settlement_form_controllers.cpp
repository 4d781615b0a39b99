/*
 * Creates the form's text controllers in fixed-order lists and copies their current texts into
 * plain records. A controller is known by its position alone, so the counts here, the header's
 * indexed accessors and the field list in toParty must agree. Disposing empties the lists, after
 * which the named accessors throw std::out_of_range.
 */
#include "corvel/features/settlement_request/presentation/settlement_form_controllers.h"

namespace corvel {

namespace {
std::vector<std::unique_ptr<TextController>> emptyControllers(int count) {
  std::vector<std::unique_ptr<TextController>> list;
  for (int i = 0; i < count; ++i) list.push_back(std::make_unique<TextController>());
  return list;
}
}  // namespace

SettlementPartyControllers::SettlementPartyControllers() : controllers_(emptyControllers(12)) {}
SettlementPartyControllers::~SettlementPartyControllers() = default;

QList<TextController*> SettlementPartyControllers::all() const {
  // Borrowed pointers: they dangle once this set is disposed or destroyed.
  QList<TextController*> list;
  for (const auto& controller : controllers_) list << controller.get();
  return list;
}

SettlementParty SettlementPartyControllers::toParty() const {
  SettlementParty party;
  // The order must match the header's indexes: entry 6 is marriageDate, as in at(6). A swapped
  // pair would compile and put texts in the wrong fields.
  QString* fields[] = {&party.name,     &party.dob,         &party.job,
                       &party.qualification, &party.address, &party.status,
                       &party.marriageDate,  &party.childrenCurrent, &party.prevMarriages,
                       &party.divorces,      &party.childrenPrev,    &party.contact};
  for (size_t i = 0; i < controllers_.size(); ++i) *fields[i] = controllers_[i]->text();
  return party;
}

void SettlementPartyControllers::dispose() { controllers_.clear(); }

// Six, matching the accessors' indexes 0 to 5.
SettlementFormControllers::SettlementFormControllers() : dispute_(emptyControllers(6)) {}
SettlementFormControllers::~SettlementFormControllers() = default;

SettlementFileData SettlementFormControllers::toData() const {
  SettlementFileData data;
  data.first = first_.toParty();
  data.second = second_.toParty();
  data.disputeType = disputeType()->text();
  data.disputeReasons = disputeReasons()->text();
  data.settlementPurpose = settlementPurpose()->text();
  data.settlementSuggestions = settlementSuggestions()->text();
  data.proofEvidence = proofEvidence()->text();
  data.attachedDocuments = attachedDocuments()->text();
  return data;
}

void SettlementFormControllers::dispose() {
  first_.dispose();
  second_.dispose();
  dispute_.clear();
}

}  // namespace corvel
