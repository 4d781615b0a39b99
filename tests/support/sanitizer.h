#pragma once
// Whether this build runs under AddressSanitizer (scripts/sanitize): its allocator keeps freed
// memory in quarantine and maps its own heap, so what a test measures of the process's memory
// means nothing there.

namespace corvel::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace corvel::testing
