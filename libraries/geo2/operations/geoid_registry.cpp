/*
 * Finds the evaluator for a geoid model by name and hands out an opened copy of it. A model's key
 * is drawn from its interpolation name, format or file extension, the prototype stored under that
 * key is cloned, and the clone takes over the model's data and folder before it is opened. The one
 * registry is made and filled on first use, and one mutex guards its making, its destruction and
 * the filler pointer.
 */
#include "libraries/geo2/operations/geoid_registry.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/geoid_models.h"

namespace Rux::geo2
{

namespace
{

std::mutex registry_mutex;
std::unique_ptr<geoid_evaluator_registry> registry_instance;
geoid_evaluator_registry::filler registry_filler = nullptr;

std::string lower_text(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

constexpr int32_t geoid_directory = 1;

} // namespace

size_t geoid_name_hash::operator()(std::string_view name) const noexcept
{
  // Unsigned 32-bit arithmetic wraps modulo 2^32, as the hash needs, and the unsigned char keeps
  // bytes above 127 from being sign-extended into the high bits.
  uint32_t h = 2166136261u;
  for (unsigned char c : name)
  {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

geoid_evaluator_registry::geoid_evaluator_registry() : prototypes_(8)
{
  prototypes_.max_load_factor(1.0f);
}

geoid_evaluator_registry& geoid_evaluator_registry::instance()
{
  // Shut-down destroys the registry and a later use makes it again, so a once-flag cannot serve.
  std::lock_guard<std::mutex> lock(registry_mutex);
  if (!registry_instance)
  {
    registry_instance.reset(new geoid_evaluator_registry());
    // The filler runs with registry_mutex held, so it must work through the reference it is given;
    // a call to instance() from inside it would lock the same mutex again.
    if (registry_filler)
      registry_filler(*registry_instance);
  }
  return *registry_instance;
}

void geoid_evaluator_registry::destroy_registry()
{
  std::lock_guard<std::mutex> lock(registry_mutex);
  // References handed out by instance() and pointers from find_prototype end here; clones belong
  // to their callers and live on.
  registry_instance.reset();
}

void geoid_evaluator_registry::set_filler(filler f)
{
  std::lock_guard<std::mutex> lock(registry_mutex);
  // Takes effect when a registry is next made; one that already exists is not filled again.
  registry_filler = f;
}

void geoid_evaluator_registry::register_evaluator(const std::string& name, geoid* prototype)
{
  // The name is stored as given, while clone_prototype looks up in lower case, so a prototype
  // meant for cloning must be registered in lower case.
  prototypes_[name].reset(prototype);
}

void geoid_evaluator_registry::clear_evaluators()
{
  prototypes_.clear();
  prototypes_.rehash(8);
}

const geoid* geoid_evaluator_registry::find_prototype(const std::string& name) const
{
  auto it = prototypes_.find(name);
  return it == prototypes_.end() ? nullptr : it->second.get();
}

std::unique_ptr<geoid> geoid_evaluator_registry::clone_prototype(const std::string& name) const
{
  std::string key = lower_text(name);
  if (key == "pro")
    key = "tin";
  const geoid* prototype = find_prototype(key);
  return prototype ? prototype->clone() : nullptr;
}

std::string geoid_evaluator_registry::evaluator_key(const grid_model_item& item)
{
  // An explicit interpolation name wins over format and file, and keeps its case here because
  // clone_prototype lowers it.
  std::string key = item.interpolation_text();
  if (!key.empty())
    return key;
  const std::string format = lower_text(item.grid_format_text());
  if (format.find("ylm") != std::string::npos || format.find("pro") != std::string::npos)
    return "tin";
  const std::string file = lower_text(item.model_file());
  // The extension is sought anywhere in the name, so "area.pro.bak" counts as a TIN too.
  for (const char* extension : {".ylmvom", ".ylm", ".pro"})
    if (file.find(extension) != std::string::npos)
      return "tin";
  return {};
}

std::unique_ptr<geoid> geoid_evaluator_registry::create_geoid_evaluator(const grid_model_item& item) const
{
  if (item.model_code() == -1)
    return nullptr;
  std::unique_ptr<geoid> evaluator = clone_prototype(evaluator_key(item));
  if (!evaluator)
    return nullptr;
  // Assigns just the grid_model_item part of the clone; what the evaluator adds of its own stays
  // as the prototype had it.
  static_cast<grid_model_item&>(*evaluator) = item;

  if (redirect_pro_model(*evaluator))
  {
    // A TIN's network is read from the geometry block file beside the project file.
    const std::string folder = settings::find_folder(evaluator->model_file(), geoid_directory);
    if (!folder.empty())
      evaluator->set_model_folder(folder, false);
  }
  else if (const std::string file = evaluator->model_file(); !file.empty() && evaluator->model_folder().empty())
  {
    const std::string folder = settings::find_folder(file, geoid_directory);
    if (!folder.empty())
      evaluator->set_model_folder(folder, false);
  }
  // Opened last, once the model data, a possible redirection and the folder are settled.
  evaluator->open();
  return evaluator;
}

} // namespace Rux::geo2
