#pragma once
// The text controllers of a settlement request's entry form: one per field of each party and one
// per dispute text. Whoever creates the set owns it; dispose() (or destruction) frees them all.

#include <QList>
#include <memory>

#include "corvel/features/settlement_request/domain/settlement_file_data.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

using desktop_workspace::TextController;

class SettlementPartyControllers {
 public:
  SettlementPartyControllers();
  ~SettlementPartyControllers();
  SettlementPartyControllers(const SettlementPartyControllers&) = delete;
  SettlementPartyControllers& operator=(const SettlementPartyControllers&) = delete;

  TextController* name() const { return at(0); }
  TextController* dob() const { return at(1); }
  TextController* job() const { return at(2); }
  TextController* qualification() const { return at(3); }
  TextController* address() const { return at(4); }
  TextController* status() const { return at(5); }
  TextController* marriageDate() const { return at(6); }
  TextController* childrenCurrent() const { return at(7); }
  TextController* prevMarriages() const { return at(8); }
  TextController* divorces() const { return at(9); }
  TextController* childrenPrev() const { return at(10); }
  TextController* contact() const { return at(11); }

  // The twelve, in the party's field order.
  QList<TextController*> all() const;
  SettlementParty toParty() const;
  void dispose();

 private:
  TextController* at(int index) const { return controllers_.at(index).get(); }
  std::vector<std::unique_ptr<TextController>> controllers_;
};

class SettlementFormControllers {
 public:
  SettlementFormControllers();
  ~SettlementFormControllers();
  SettlementFormControllers(const SettlementFormControllers&) = delete;
  SettlementFormControllers& operator=(const SettlementFormControllers&) = delete;

  SettlementPartyControllers& firstParty() { return first_; }
  SettlementPartyControllers& secondParty() { return second_; }
  TextController* disputeType() const { return dispute_.at(0).get(); }
  TextController* disputeReasons() const { return dispute_.at(1).get(); }
  TextController* settlementPurpose() const { return dispute_.at(2).get(); }
  TextController* settlementSuggestions() const { return dispute_.at(3).get(); }
  TextController* proofEvidence() const { return dispute_.at(4).get(); }
  TextController* attachedDocuments() const { return dispute_.at(5).get(); }

  // The record of the current texts, untrimmed.
  SettlementFileData toData() const;
  // Frees every controller; the set must not be used afterwards.
  void dispose();

 private:
  SettlementPartyControllers first_;
  SettlementPartyControllers second_;
  std::vector<std::unique_ptr<TextController>> dispute_;
};

}  // namespace corvel
