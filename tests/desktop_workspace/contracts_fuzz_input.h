#pragma once
// Feeds arbitrary bytes through JSON parsing and every reader, parser and factory of the
// contracts. Shared by the libFuzzer entry (fuzz/) and the test that replays the seed corpus.

#include <cstddef>
#include <cstdint>

namespace desktop_workspace::fuzzing {

void feedContracts(const std::uint8_t* data, std::size_t size);

}  // namespace desktop_workspace::fuzzing
