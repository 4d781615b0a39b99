#pragma once
// One pass of the model fuzzer over some bytes: the bytes are parsed as JSON and the value (and,
// for a list, each of its items) goes to every model and row reader; the bytes themselves go to
// the readers of stored JSON columns. Readers may refuse a value only with JsonFormatError; a
// value that reads must give the same JSON form when read again, and the row mappers must carry
// it to a row and back without failing. Shared by the bounded test and the libFuzzer build.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace corvel::fuzz {

// Nothing when every reader behaved; otherwise what went wrong.
std::optional<std::string> checkModels(const uint8_t* data, size_t size);

}  // namespace corvel::fuzz
