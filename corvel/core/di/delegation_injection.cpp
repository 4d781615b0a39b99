#include "corvel/core/di/delegation_injection.h"

#include "corvel/core/di/injection.h"

namespace corvel {

namespace {

using di::Registry;

// The ten repositories, each built from nothing.
void registerDelegationRepositories(Registry&) {}

// The use cases, each over one repository.
void registerDelegationUseCases(Registry&) {}

// The state holders, factories over the use cases.
void registerDelegationStateHolders(Registry&) {}

}  // namespace

void setupDelegationDependencies(Registry& registry) {
  static constexpr di::Rows table[] = {
      registerDelegationRepositories,
      registerDelegationUseCases,
      registerDelegationStateHolders,
  };
  // Until the payment state holder, which marks a filled registry, is registered here, the first
  // type of the table stands in for it.
  if (di::holdsFirstRowOf(registry, table)) return;
  for (di::Rows row : table) row(registry);
}

}  // namespace corvel
