#pragma once
// The geoid and shift model lists. A list sits over one or two catalogue stores, each
// holding the entries of one type in loader order and loading them lazily. Lookups are
// linear scans under the store's shared lock and hand out shared pointers, so a caller
// keeps its entry alive after the store is reset or reloaded.
//
// Lock order: the only nesting is the geoid list's second store (exclusive, while its
// loader runs) followed by the first store (shared); nothing takes them the other way.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "libraries/geo2/epsg/model_entries.h"

namespace Rux::geo2
{

class epsg_dataset;

template <class T> class catalogue_store
{
public:
  using entry_ptr = std::shared_ptr<const T>;
  using entry_list = std::vector<entry_ptr>;
  using loader_type = std::function<entry_list()>;

  explicit catalogue_store(loader_type loader) : loader_(std::move(loader)) {}
  catalogue_store(const catalogue_store&) = delete;
  catalogue_store& operator=(const catalogue_store&) = delete;

  // Runs the loader once. A loader that throws leaves the store not loaded, so the next
  // use tries again instead of every model being silently gone until a reset.
  void load()
  {
    std::unique_lock lock(mutex_);
    if (loaded_)
      return;
    entry_list loaded = loader_ ? loader_() : entry_list{};
    entries_ = std::move(loaded);
    loaded_ = true;
  }
  bool loaded() const
  {
    std::shared_lock lock(mutex_);
    return loaded_;
  }
  entry_list entries() const
  {
    std::shared_lock lock(mutex_);
    return entries_;
  }
  bool empty() const
  {
    std::shared_lock lock(mutex_);
    return entries_.empty();
  }
  template <class Predicate> entry_ptr find(Predicate&& holds) const
  {
    std::shared_lock lock(mutex_);
    for (const entry_ptr& e : entries_)
    {
      if (holds(*e))
        return e;
    }
    return {};
  }
  template <class Predicate> entry_list find_all(Predicate&& holds) const
  {
    std::shared_lock lock(mutex_);
    entry_list out;
    for (const entry_ptr& e : entries_)
    {
      if (holds(*e))
        out.push_back(e);
    }
    return out;
  }
  void reset()
  {
    std::unique_lock lock(mutex_);
    loaded_ = false;
    entries_.clear();
  }

private:
  mutable std::shared_mutex mutex_;
  bool loaded_ = false;
  loader_type loader_;
  entry_list entries_;
};

using geoid_store = catalogue_store<wkt::geoid_model_info>;
using shift_store = catalogue_store<wkt::shift_model_info>;
using predefined_store = catalogue_store<wkt::predefined_info>;

template <class T, class Predicate>
std::shared_ptr<const T> find_in_stores(catalogue_store<T>& first, catalogue_store<T>& second, Predicate holds)
{
  if (auto found = first.find(holds))
    return found;
  second.load();
  return second.find(holds);
}

template <class T, class Predicate>
std::vector<std::shared_ptr<const T>> find_all_in_stores(catalogue_store<T>& first, catalogue_store<T>& second,
                                                         Predicate holds)
{
  auto out = first.find_all(holds);
  second.load();
  auto more = second.find_all(holds);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// The point test of the best-at-a-point lookups: -999 in either coordinate means no
// point; otherwise the dataset tests the point against the entry's named area.
bool model_area_contains(epsg_dataset* dataset, const std::string& area_name, double longitude, double latitude);

// The candidate with the greatest ranking value, the first on ties. Values compare
// signed, so an unknown year (-1) ranks lowest.
template <class T, class Rank>
std::shared_ptr<const T> best_ranked(const std::vector<std::shared_ptr<const T>>& candidates, Rank rank)
{
  std::shared_ptr<const T> best;
  for (const auto& c : candidates)
  {
    if (!best || rank(*c) > rank(*best))
      best = c;
  }
  return best;
}

class geoid_model_list
{
public:
  using entry_ptr = geoid_store::entry_ptr;
  using entry_list = geoid_store::entry_list;

  geoid_model_list(geoid_store* first, geoid_store* second) : first_(first), second_(second) {}

  void load() { first_->load(); }
  void clear()
  {
    first_->reset();
    second_->reset();
  }
  bool empty() const { return first_->empty(); }
  entry_list file_models() const { return first_->entries(); }
  entry_list models() const;
  entry_ptr from_id(const wkt::model_id& id) const;
  entry_ptr from_id_or_file(const wkt::model_id& id, const std::string& path,
                            const std::function<epsg_dataset*()>& dataset) const;
  entry_ptr from_name(const std::string& name) const;
  entry_ptr from_transformation_code(int32_t code) const;
  entry_ptr from_geoid_file(const std::string& file) const;
  entry_ptr best_for_vertical_crs(epsg_dataset* dataset, int32_t vertical_code, double longitude,
                                  double latitude) const;
  std::string file_from_id(const wkt::model_id& id) const;

  geoid_store* first_store() const { return first_; }
  geoid_store* second_store() const { return second_; }

private:
  geoid_store* first_;
  geoid_store* second_;
};

class shift_model_list
{
public:
  using entry_ptr = shift_store::entry_ptr;
  using entry_list = shift_store::entry_list;

  explicit shift_model_list(shift_store* store) : store_(store) {}

  void load() { store_->load(); }
  void clear() { store_->reset(); }
  bool empty() const { return store_->empty(); }
  entry_list models() const { return store_->entries(); }
  entry_ptr from_id(const wkt::model_id& id) const;
  entry_ptr from_name(const std::string& name) const;
  entry_ptr from_transformation_code(int32_t code) const;
  entry_ptr from_shift_file(const std::string& file) const;
  entry_ptr best_for_crs_pair(epsg_dataset* dataset, int32_t a, int32_t b, double longitude, double latitude) const;
  entry_ptr best_for_projected_crs(epsg_dataset* dataset, int32_t code, double longitude, double latitude) const;
  std::string file_from_id(const wkt::model_id& id) const;

  shift_store* store() const { return store_; }

private:
  shift_store* store_;
};

// Local models: ids 900 (a geoid height model) and 1900 (a height level model) stand
// for a model given only by its file; their WKT is made on demand.
bool is_local_model_id(const wkt::model_id& id);
std::string local_model_parameters_wkt(const std::string& file, int32_t kind);
std::string local_model_wkt(epsg_dataset* dataset, const std::string& file, int32_t kind, int64_t horizontal_code,
                            int64_t vertical_code);

} // namespace Rux::geo2
