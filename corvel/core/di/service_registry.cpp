/*
 * Keeps the type-erased side of the registry, while the header's templates wrap each recipe and
 * cast it back at a lookup. A lookup passes through entryFor, whose checks make that cast valid,
 * then runs the recipe under a Resolving guard; a built singleton goes to keepSingleton. The order
 * of creation noted there is what releaseSingletons walks backwards.
 */
#include "corvel/core/di/service_registry.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace corvel::di {

namespace {

QString typeName(const std::type_info& type) { return demangle(type.name()); }

QString lifetimeName(Lifetime lifetime) {
  switch (lifetime) {
    case Lifetime::lazySingleton:
      return QStringLiteral("a lazy singleton");
    case Lifetime::factory:
      return QStringLiteral("a factory");
    case Lifetime::factoryWithParameter:
      return QStringLiteral("a factory with one parameter");
  }
  return {};
}

}  // namespace

Registry::Registry() = default;

Registry::~Registry() { releaseSingletons(); }

Registry& Registry::instance() {
  // Never deleted: a lookup made while static objects are destroyed must still find an object.
  // Its singletons go earlier, from the application's teardown, while Qt is still fully up.
  static Registry* const process = [] {
    auto* registry = new Registry;
    // The routine must be a plain function, so the lambda captures nothing and reaches the
    // registry through instance(), which is complete by the time the application is torn down.
    qAddPostRoutine([] { instance().releaseSingletons(); });
    return registry;
  }();
  return *process;
}

void Registry::add(const std::type_info& type, Lifetime lifetime, const std::type_info* parameter,
                   std::shared_ptr<void> recipe) {
  // A second registration of a type raises before anything is changed. Entries are not erased
  // later, so every key in order_ and created_ can be read with at().
  const std::type_index key(type);
  if (entries_.count(key)) {
    throw StateError(QStringLiteral("%1 is already registered").arg(typeName(type)));
  }
  Entry entry;
  entry.type = &type;
  entry.lifetime = lifetime;
  entry.parameter = parameter;
  entry.recipe = std::move(recipe);
  entries_.emplace(key, std::move(entry));
  order_.push_back(key);
}

Registry::Entry& Registry::entryFor(const std::type_info& type, Lifetime lifetime, const std::type_info* parameter) {
  auto found = entries_.find(std::type_index(type));
  if (found == entries_.end()) {
    throw StateError(QStringLiteral("%1 is not registered").arg(typeName(type)));
  }
  Entry& entry = found->second;
  // The stored recipe is a shared_ptr<void>, and the lifetime tells which function type it really
  // holds. A factory looked up with get() must therefore raise here, before the header casts its
  // recipe to the wrong type.
  if (entry.lifetime != lifetime) {
    throw StateError(QStringLiteral("%1 is registered as %2 but was looked up as %3")
                         .arg(typeName(type), lifetimeName(entry.lifetime), lifetimeName(lifetime)));
  }
  // Reading entry.parameter is valid here: a parameter is passed only with factoryWithParameter,
  // and such an entry has its own set at registration.
  if (parameter && *entry.parameter != *parameter) {
    throw StateError(QStringLiteral("%1 takes a parameter of type %2, not %3")
                         .arg(typeName(type), typeName(*entry.parameter), typeName(*parameter)));
  }
  return entry;
}

void Registry::keepSingleton(const std::type_info& type, std::shared_ptr<void> instance) {
  const std::type_index key(type);
  entries_.at(key).instance = std::move(instance);
  created_.push_back(key);
}

void Registry::releaseSingletons() {
  // One at a time from the back: a destructor may still look something up.
  while (!created_.empty()) {
    const std::type_index key = created_.back();
    created_.pop_back();
    // Moved out before it is destroyed, so a destructor that looks up its own type finds an
    // unbuilt entry, not an object half gone. A singleton built by such a lookup joins created_
    // and is dropped by a later pass.
    std::shared_ptr<void> dropped = std::move(entries_.at(key).instance);
    dropped.reset();
  }
}

QString Registry::emptyRecipeMessage(const std::type_info& type) {
  return QStringLiteral("the recipe of %1 gave no object").arg(typeName(type));
}

std::vector<RegistrationInfo> Registry::registrations() const {
  std::vector<RegistrationInfo> list;
  list.reserve(order_.size());
  for (const auto& key : order_) {
    const Entry& entry = entries_.at(key);
    list.push_back({typeName(*entry.type), entry.lifetime, entry.parameter ? typeName(*entry.parameter) : QString()});
  }
  return list;
}

std::optional<std::type_index> Registry::firstRegistered() const {
  if (order_.empty()) return std::nullopt;
  return order_.front();
}

Registry::Resolving::Resolving(Registry& registry, const std::type_info& type) : registry_(registry) {
  auto& chain = registry.resolving_;
  // With A needing B and B needing A, the chain holds A, B when A comes again, and the message
  // reads "A -> B -> A". Types that merely led to the cycle are left out, as the names start at
  // the first meeting.
  auto seen = std::find_if(chain.begin(), chain.end(), [&](const std::type_info* t) { return *t == type; });
  if (seen != chain.end()) {
    QStringList names;
    for (auto it = seen; it != chain.end(); ++it) names << typeName(**it);
    names << typeName(type);
    throw StateError(QStringLiteral("cycle among service recipes: %1").arg(names.join(QStringLiteral(" -> "))));
  }
  // Pushed only after the check: a constructor that raises gets no destructor call, so there must
  // be nothing to pop. Guards nest like the recipes, which makes the last element this guard's
  // own.
  chain.push_back(&type);
}

Registry::Resolving::~Resolving() { registry_.resolving_.pop_back(); }

}  // namespace corvel::di
