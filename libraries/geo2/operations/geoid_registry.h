#pragma once
// The process-wide registry of geoid evaluators: an interpolation name ("bilinear", "spline",
// "tin") maps to a prototype whose clone reads a geoid model's file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Rux::geo2
{

class geoid;
class grid_model_item;

// 32-bit FNV-1a over the bytes of the name.
struct geoid_name_hash
{
  size_t operator()(std::string_view name) const noexcept;
};

class geoid_evaluator_registry
{
public:
  // Installs the standard prototypes into a newly made registry; set by the library that holds the
  // evaluators, before the first use.
  using filler = void (*)(geoid_evaluator_registry&);

  static geoid_evaluator_registry& instance();
  static void destroy_registry();
  static void set_filler(filler f);

  // A new evaluator for the model, owned by the caller; null when the model names none or has no
  // model code.
  std::unique_ptr<geoid> create_geoid_evaluator(const grid_model_item& item) const;
  // Takes ownership of the prototype; an existing entry of that name is replaced.
  void register_evaluator(const std::string& name, geoid* prototype);
  void clear_evaluators();
  const geoid* find_prototype(const std::string& name) const;
  // The name is taken in lower case and "pro" stands for "tin"; null when none is stored.
  std::unique_ptr<geoid> clone_prototype(const std::string& name) const;

  size_t bucket_count() const { return prototypes_.bucket_count(); }
  size_t size() const { return prototypes_.size(); }

  // The interpolation key of a model: its interpolation name, else "tin" for a TIN file.
  static std::string evaluator_key(const grid_model_item& item);

private:
  geoid_evaluator_registry();

  std::unordered_map<std::string, std::unique_ptr<geoid>, geoid_name_hash> prototypes_;
};

} // namespace Rux::geo2
