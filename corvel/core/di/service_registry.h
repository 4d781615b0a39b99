#pragma once
// The typed service registry through which pages and services find their collaborators.
//
// A type is bound to a recipe once, with one of three lifetimes: a lazy singleton (built at the
// first lookup, then shared), a factory (a new object, owned by the caller, at every lookup) or a
// factory with one parameter. Recipes receive the registry and look up their own dependencies
// when they run, so nothing is built before it is first needed. UI thread only.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvel/core/utils/errors.h"

namespace corvel::di {

enum class Lifetime { lazySingleton, factory, factoryWithParameter };

// One registration as the registry describes it (for checks and diagnostics).
struct RegistrationInfo {
  QString type;       // demangled name of the registered type
  Lifetime lifetime;
  QString parameter;  // demangled parameter type of a factory with one parameter, else empty
  bool operator==(const RegistrationInfo&) const = default;
};

class Registry {
 public:
  Registry();
  // Drops the singletons in the reverse order of their creation, so a service goes before the
  // services it was built from.
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The one registry of the process. Its singletons are dropped while the QApplication is
  // being torn down, before the application object itself is gone.
  static Registry& instance();

  // recipe: (Registry&) -> std::shared_ptr<U> or std::unique_ptr<U>, U being T or a subclass.
  template <typename T, typename Recipe>
  void registerLazySingleton(Recipe recipe) {
    using Out = std::invoke_result_t<Recipe&, Registry&>;
    static_assert(std::is_convertible_v<Out, std::shared_ptr<T>>, "the recipe must give a pointer to T");
    auto stored = std::make_shared<SingletonRecipe<T>>(
        [recipe = std::move(recipe)](Registry& registry) -> std::shared_ptr<T> { return recipe(registry); });
    add(typeid(T), Lifetime::lazySingleton, nullptr, std::move(stored));
  }

  // recipe: (Registry&) -> std::unique_ptr<U>.
  template <typename T, typename Recipe>
  void registerFactory(Recipe recipe) {
    using Out = std::invoke_result_t<Recipe&, Registry&>;
    static_assert(std::is_convertible_v<Out, std::unique_ptr<T>>, "the recipe must give a std::unique_ptr to T");
    auto stored = std::make_shared<FactoryRecipe<T>>(
        [recipe = std::move(recipe)](Registry& registry) -> std::unique_ptr<T> { return recipe(registry); });
    add(typeid(T), Lifetime::factory, nullptr, std::move(stored));
  }

  // recipe: (Registry&, P) -> std::unique_ptr<U>. Lookups must pass a P exactly.
  template <typename T, typename P, typename Recipe>
  void registerFactoryParam(Recipe recipe) {
    static_assert(std::is_same_v<P, std::decay_t<P>>, "the parameter is passed by value");
    using Out = std::invoke_result_t<Recipe&, Registry&, P>;
    static_assert(std::is_convertible_v<Out, std::unique_ptr<T>>, "the recipe must give a std::unique_ptr to T");
    auto stored = std::make_shared<ParamRecipe<T, P>>(
        [recipe = std::move(recipe)](Registry& registry, P parameter) -> std::unique_ptr<T> {
          return recipe(registry, std::move(parameter));
        });
    add(typeid(T), Lifetime::factoryWithParameter, &typeid(P), std::move(stored));
  }

  template <typename T>
  bool isRegistered() const {
    return isRegistered(std::type_index(typeid(T)));
  }
  bool isRegistered(std::type_index type) const { return entries_.count(type) > 0; }

  // The shared instance of a lazy singleton, built by this call when it is the first. A recipe
  // that raises leaves the singleton unbuilt: the next lookup runs the recipe again.
  template <typename T>
  std::shared_ptr<T> get() {
    Entry& entry = entryFor(typeid(T), Lifetime::lazySingleton, nullptr);
    if (entry.instance) return std::static_pointer_cast<T>(entry.instance);
    auto recipe = std::static_pointer_cast<SingletonRecipe<T>>(entry.recipe);
    std::shared_ptr<T> built;
    {
      Resolving resolving(*this, typeid(T));
      built = (*recipe)(*this);
    }
    if (!built) throw StateError(emptyRecipeMessage(typeid(T)));
    keepSingleton(typeid(T), built);
    return built;
  }

  // A new product of a factory; the caller owns it.
  template <typename T>
  std::unique_ptr<T> create() {
    Entry& entry = entryFor(typeid(T), Lifetime::factory, nullptr);
    auto recipe = std::static_pointer_cast<FactoryRecipe<T>>(entry.recipe);
    Resolving resolving(*this, typeid(T));
    std::unique_ptr<T> product = (*recipe)(*this);
    if (!product) throw StateError(emptyRecipeMessage(typeid(T)));
    return product;
  }

  // A new product of a factory with one parameter; the parameter's type must be the registered
  // one (no conversions), so a wrong argument is caught here instead of inside the recipe.
  template <typename T, typename P>
  std::unique_ptr<T> create(P parameter) {
    Entry& entry = entryFor(typeid(T), Lifetime::factoryWithParameter, &typeid(P));
    auto recipe = std::static_pointer_cast<ParamRecipe<T, P>>(entry.recipe);
    Resolving resolving(*this, typeid(T));
    std::unique_ptr<T> product = (*recipe)(*this, std::move(parameter));
    if (!product) throw StateError(emptyRecipeMessage(typeid(T)));
    return product;
  }

  // Every registration, in the order it was made.
  std::vector<RegistrationInfo> registrations() const;
  // The type registered first, if any.
  std::optional<std::type_index> firstRegistered() const;

 private:
  template <typename T>
  using SingletonRecipe = std::function<std::shared_ptr<T>(Registry&)>;
  template <typename T>
  using FactoryRecipe = std::function<std::unique_ptr<T>(Registry&)>;
  template <typename T, typename P>
  using ParamRecipe = std::function<std::unique_ptr<T>(Registry&, P)>;

  struct Entry {
    const std::type_info* type = nullptr;
    Lifetime lifetime = Lifetime::lazySingleton;
    const std::type_info* parameter = nullptr;
    std::shared_ptr<void> recipe;    // one of the recipe types above, chosen by the lifetime
    std::shared_ptr<void> instance;  // a built lazy singleton
  };

  // Marks a type as being built for as long as its recipe runs; meeting it again on the way
  // is a cycle among recipes, reported with the chain instead of recursing without end.
  class Resolving {
   public:
    Resolving(Registry& registry, const std::type_info& type);
    ~Resolving();
    Resolving(const Resolving&) = delete;
    Resolving& operator=(const Resolving&) = delete;

   private:
    Registry& registry_;
  };

  void add(const std::type_info& type, Lifetime lifetime, const std::type_info* parameter,
           std::shared_ptr<void> recipe);
  Entry& entryFor(const std::type_info& type, Lifetime lifetime, const std::type_info* parameter);
  void keepSingleton(const std::type_info& type, std::shared_ptr<void> instance);
  void releaseSingletons();
  static QString emptyRecipeMessage(const std::type_info& type);

  std::unordered_map<std::type_index, Entry> entries_;
  std::vector<std::type_index> order_;      // registration order
  std::vector<std::type_index> created_;    // singleton creation order
  std::vector<const std::type_info*> resolving_;
};

}  // namespace corvel::di
