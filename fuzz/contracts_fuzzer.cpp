// libFuzzer entry: every input goes through the contract readers (see contracts_fuzz_input.h).
#include <cstddef>
#include <cstdint>

#include "tests/desktop_workspace/contracts_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  desktop_workspace::fuzzing::feedContracts(data, size);
  return 0;
}
