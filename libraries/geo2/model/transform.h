#pragma once
// The abstract coordinate function and the identity that returns its input.

#include <memory>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

// Four characters packed with the first in the most significant byte.
constexpr uint32_t make_tag(char a, char b, char c, char d)
{
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

class transform
{
public:
  transform() = default;
  transform(const transform&) = default;
  transform& operator=(const transform&) = default;
  virtual ~transform() = default;

  virtual vertex3d apply(const vertex3d& point) const = 0;
  virtual std::unique_ptr<transform> clone() const = 0;
  virtual std::unique_ptr<transform> inverse() const = 0;
  virtual uint16_t source_kind() const { return 0; }
  virtual uint16_t target_kind() const { return 0; }
  virtual const std::type_info& target_type() const = 0;
  virtual int32_t method_code() const { return 0; }
  virtual std::string method_name() const { return {}; }
  virtual uint32_t tag() const { return make_tag('n', 'u', 'l', 'l'); }
};

class identity : public transform
{
public:
  vertex3d apply(const vertex3d& point) const override { return point; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<identity>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<identity>(); }
  const std::type_info& target_type() const override { return typeid(identity); }
  uint32_t tag() const override { return make_tag('i', 'd', 'e', 'n'); }
};

// A copy of `item` as its own static type. Every clone() gives an object of the dynamic type of
// the object it copies, so the narrowing is safe for any family with an owning clone().
template <class T> std::unique_ptr<T> owned_copy(const T& item)
{
  return std::unique_ptr<T>(static_cast<T*>(item.clone().release()));
}

// A map projection (libraries/geo2/projections/map_projection.h).
class map_projection;

} // namespace Rux::geo2
