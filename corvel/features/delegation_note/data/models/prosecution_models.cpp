/*
 * Reads the token and the code's lifetime from the first step's answer; an absent or unreadable
 * lifetime becomes 300 seconds.
 */
#include "corvel/features/delegation_note/data/models/prosecution_models.h"

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

OtpInitiateResult OtpInitiateResult::fromJson(const Json& json) {
  return OtpInitiateResult{delegation::read::text(json, "token"), delegation::read::wholeNumberOr(json, "expires_in", 300)};
}

}  // namespace corvel
