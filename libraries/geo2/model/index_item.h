#pragma once
// A reference to a numbered item of the coordinate manager (a datum) by name, index and authority,
// as datums, transformations and vertical datums hold one. Apart from the datum itself, so that a
// transformation can name its datums without the datum, which owns a transformation.

#include <cstdint>
#include <string>
#include <utility>

#include "libraries/geo2/model/geodetic_item.h"

namespace Rux::geo2
{

class authorized_index_item : public authorized_alias_item
{
public:
  authorized_index_item() = default;
  authorized_index_item(const authorized_index_item&) = default;
  authorized_index_item(authorized_index_item&&) = default;
  authorized_index_item& operator=(const authorized_index_item&) = default;
  authorized_index_item& operator=(authorized_index_item&&) = default;
  ~authorized_index_item() override = default;

  virtual void set_index(int32_t i) { index = i; }
  using authorized_item::set_authority;
  // The code as text; -1 when it is not a number.
  void set_authority(const std::string& registry, const std::string& code_text);
  void swap(authorized_index_item& other)
  {
    authorized_index_item t(std::move(*this));
    *this = std::move(other);
    other = std::move(t);
  }

  int32_t index = -1;
};

} // namespace Rux::geo2
