#pragma once
// The geodetic header records of one survey database, indexed by record id for the decoders
// that turn them into a coordinate reference system. Each entry is a view of a payload that
// lives elsewhere (the header-list block being parsed, or a header list in memory): the index
// is built, used and dropped while that storage lives.
//
// A view keeps its payload's length, so that a decoder skips a payload shorter than its
// record's layout instead of reading past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

namespace Rux::geo2::db
{

struct record_view
{
  const uint8_t* data = nullptr;
  size_t size = 0;
};

using record_index = std::map<int32_t, std::vector<record_view>>;

// Copies the payload into `out` when it holds the whole layout of T; false (and `out`
// untouched) when it is shorter.
template <class T> bool read_record(const record_view& view, T& out)
{
  static_assert(std::is_trivially_copyable_v<T>);
  if (!view.data || view.size < sizeof(T))
    return false;
  std::memcpy(&out, view.data, sizeof(T));
  return true;
}

// The payloads of one record id; empty when the index has none.
inline const std::vector<record_view>& records_of(const record_index& index, int32_t id)
{
  static const std::vector<record_view> none;
  const auto it = index.find(id);
  return it == index.end() ? none : it->second;
}

// The records of one id that hold their whole layout, in order.
template <class T> std::vector<T> whole_records(const record_index& index, int32_t id)
{
  std::vector<T> out;
  for (const record_view& v : records_of(index, id))
  {
    T r{};
    if (read_record(v, r))
      out.push_back(r);
  }
  return out;
}

} // namespace Rux::geo2::db
