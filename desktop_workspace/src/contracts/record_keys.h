#pragma once
// One reader per record kind. A record reaches the application under the server's keys, under the
// keys of the application's own create and update bodies (an edit is laid over the stored copies in
// those) and under a few spellings that older answers used. Each kind's keys are listed here once,
// the server's first: the application's model readers and edit forms and this package's pages and
// cards read a record's values through these lists, so that what one of them shows, all of them show.

#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

using RecordKeys = std::span<const std::string_view>;

// The value under the first of the keys that holds a text, a number or a flag reading as present
// (textValue); a shared null when none does. Lists and maps are no value of a field.
const Json& recordValue(const Json& record, RecordKeys keys);
// The text of recordValue.
std::optional<QString> recordText(const Json& record, RecordKeys keys);
// The first of the keys that holds anything but null, or nullptr: where a section's list is.
const Json* firstHeld(const Json& record, RecordKeys keys);

// A person client, in the details' "info" and, lifted, beside it.
namespace person_keys {
inline constexpr std::string_view name[] = {"name"};
inline constexpr std::string_view nationalId[] = {"nationalId", "national_id"};
inline constexpr std::string_view nationality[] = {"national", "nationality"};
inline constexpr std::string_view birthDate[] = {"birthDate", "birth_date"};
inline constexpr std::string_view gender[] = {"gender"};
inline constexpr std::string_view job[] = {"jop", "job"};
inline constexpr std::string_view company[] = {"company"};
inline constexpr std::string_view passportNumber[] = {"passPorNumber", "passport_number", "passportNumber",
                                                      "pass_port_number"};
}  // namespace person_keys

// A company client. The application's bodies send the end date as "company_stare".
namespace company_keys {
inline constexpr std::string_view name[] = {"name"};
inline constexpr std::string_view commercialRegistrationNumber[] = {"commercial_registration_number"};
inline constexpr std::string_view unifiedNumber[] = {"unifiedNumber"};
inline constexpr std::string_view taxCardNumber[] = {"tax_card_number"};
inline constexpr std::string_view activity[] = {"company_activity"};
inline constexpr std::string_view contract[] = {"contract"};
inline constexpr std::string_view law[] = {"law"};
inline constexpr std::string_view start[] = {"company_star"};
inline constexpr std::string_view end[] = {"date_end", "company_stare"};
}  // namespace company_keys

// An entry of a client's "phones": the application's bodies name the number "number".
namespace phone_keys {
inline constexpr std::string_view number[] = {"phone", "number"};
}  // namespace phone_keys

// A power of attorney, and where a client's details keep the list of them.
namespace poa_keys {
inline constexpr std::string_view list[] = {"poa", "poas", "powerOfAttorneys"};
inline constexpr std::string_view number[] = {"POA_Number", "poa_number", "poaNumber", "number"};
inline constexpr std::string_view year[] = {"POA_Year", "poa_year", "poaYear", "year"};
inline constexpr std::string_view type[] = {"type", "poa_type"};
inline constexpr std::string_view letter[] = {"File_Reference_Letter", "file_reference_letter", "fileReferenceLetter",
                                              "letter"};
inline constexpr std::string_view office[] = {"Authentication_Office", "authentication_office", "authenticationOffice",
                                              "office", "authentication"};
inline constexpr std::string_view attribute[] = {"poaAttribute", "poa_attribute", "attribute"};
inline constexpr std::string_view customAttribute[] = {"customAttribute", "custom_attribute", "custom_attr"};
inline constexpr std::string_view image[] = {"image", "image_path", "file_path", "url"};
}  // namespace poa_keys

// An administrative work: the works list's keys, then those of the case's details.
namespace work_keys {
inline constexpr std::string_view name[] = {"administrative_work_name", "title"};
inline constexpr std::string_view place[] = {"execution_place", "description"};
inline constexpr std::string_view type[] = {"work_type", "type"};
inline constexpr std::string_view date[] = {"work_date", "dueDate", "due_date"};
}  // namespace work_keys

// A court session: the sessions list's keys, then those of the case's details. A session of the
// case's details is named by its agenda, else by its type, as its stored row is.
namespace session_keys {
inline constexpr std::string_view title[] = {"session_title", "agenda", "title", "type"};
inline constexpr std::string_view date[] = {"session_date", "date"};
inline constexpr std::string_view time[] = {"session_time", "time"};
}  // namespace session_keys

}  // namespace desktop_workspace
