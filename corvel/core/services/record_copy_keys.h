#pragma once
// The keys under which a record's stored copies of details are kept (LocalKeyValueStorage), one
// place for the pages that store and read them and for the outbox, which must know what a queued
// change of the record keeps as the office left it.

#include <QString>

namespace corvel::copy_keys {

// A client's or a company's details: "client_record:<user>:<individual|company>:<id>".
QString client(bool company, const QString& id);
// A case's file (the case with its sessions and works): "case_record:<user>:<id>".
QString caseFile(const QString& id);
// An opponent's details: "opponent_details:<user>:<id>".
QString opponent(const QString& id);

}  // namespace corvel::copy_keys
