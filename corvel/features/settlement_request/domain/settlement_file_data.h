#pragma once
// A family-dispute settlement request as entered: two parties and the dispute. Every text is kept
// exactly as typed (the empty text stands for "not given"); counts and dates are free texts.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace corvel {

struct SettlementParty {
  QString name;
  QString dob;
  QString job;
  QString qualification;
  QString address;
  QString status;
  QString marriageDate;
  QString childrenCurrent;
  QString prevMarriages;
  QString divorces;
  QString childrenPrev;
  QString contact;

  bool operator==(const SettlementParty&) const = default;
};

struct SettlementFileData {
  SettlementParty first;   // the applicant (claimant)
  SettlementParty second;  // the other party (defendant)
  QString disputeType;
  QString disputeReasons;
  QString settlementPurpose;
  QString settlementSuggestions;
  QString proofEvidence;
  QString attachedDocuments;

  // The labels of the required fields left blank: both names and both addresses, in that order.
  // Everything else may print as blanks.
  QStringList missingRequiredFields() const;

  bool operator==(const SettlementFileData&) const = default;
};

// A file that exists while its handle does: releasing the last copy removes it. Family data must not
// outlive the step that needed it.
class TemporaryFile {
 public:
  virtual ~TemporaryFile() = default;
  virtual QString path() const = 0;
};

// Writes the request as a PDF in a private temporary folder and answers the file's handle; raises on
// any failure. The documents feature registers it; a flow that finds none goes on without a file.
struct SettlementFileWriter {
  std::function<std::shared_ptr<TemporaryFile>(const SettlementFileData&)> saveToTemporaryFile;
};

}  // namespace corvel
