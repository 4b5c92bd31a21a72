/*
 * Provides small base classes that carry a name, alias, authority, status, method or area, to be
 * combined by inheritance into larger definitions. The name comes from one base, while the
 * authority sits in a separate base without a name of its own, so the two can be joined without a
 * second name. Areas are held in radians by area_item, which checks a box and falls back to a
 * default that the derived class supplies. The setters copy their arguments, so items share no
 * state with one another.
 */
#pragma once
// Item mixins from which every geodetic definition is assembled: names, aliases,
// authorities (registry and code), status, computation methods and areas of use.

#include <cstdint>
#include <string>

namespace Rux::geo2
{

inline constexpr double pi = 3.141592653589793;

// The tolerance for unit factors and angles: 0.1 mm on a sphere of mean Earth radius.
inline constexpr double unit_epsilon = 1.5696105811844188e-11;

// Status value of an item the library created on its own.
inline constexpr int32_t status_implicit = 11;

// The virtual destructor lets a derived item be deleted through this base. Declaring it would
// suppress the implicit move operations, which is why the copy and move members are all defaulted
// explicitly; the classes below follow the same pattern.
class named_item
{
public:
  named_item() = default;
  explicit named_item(std::string n) : name(std::move(n)) {}
  named_item(const named_item&) = default;
  named_item(named_item&&) = default;
  named_item& operator=(const named_item&) = default;
  named_item& operator=(named_item&&) = default;
  virtual ~named_item() = default;

  void set_name(const std::string& n)
  {
    // Skips the copy when the caller passes this item's own name.
    if (&n != &name)
      name = n;
  }

  std::string name;
};

class alias_item : public named_item
{
public:
  alias_item() = default;
  alias_item(std::string n, std::string a) : named_item(std::move(n)), alias(std::move(a)) {}
  alias_item(const alias_item&) = default;
  alias_item(alias_item&&) = default;
  alias_item& operator=(const alias_item&) = default;
  alias_item& operator=(alias_item&&) = default;
  ~alias_item() override = default;

  virtual void set_alias(const std::string& a)
  {
    if (&a != &alias)
      alias = a;
  }

  std::string alias;
};

// A registry name ("EPSG", "RUX") with a code in it; -1 means no code.
class authority : public named_item
{
public:
  authority() = default;
  authority(std::string registry, int32_t c) : named_item(std::move(registry)), code(c) {}
  authority(const authority&) = default;
  authority(authority&&) = default;
  authority& operator=(const authority&) = default;
  authority& operator=(authority&&) = default;
  ~authority() override = default;

  // Both parts must agree, and the registry name is compared case by case, so "EPSG" and "epsg"
  // differ. Two authorities without a code are equal when their names are.
  bool operator==(const authority& o) const { return code == o.code && name == o.name; }

  int32_t code = -1;
};

// Not derived from named_item, so a class can inherit from this and from a named base and still
// have a single, unambiguous name. The registry's name is reached through the authority member.
class authorized_item
{
public:
  authorized_item() = default;
  authorized_item(const authorized_item&) = default;
  authorized_item(authorized_item&&) = default;
  authorized_item& operator=(const authorized_item&) = default;
  authorized_item& operator=(authorized_item&&) = default;
  virtual ~authorized_item() = default;

  // The type is written geo2::authority because the member of the same name hides it inside this
  // class.
  void set_authority(const geo2::authority& a)
  {
    authority.set_name(a.name);
    authority.code = a.code;
  }
  void set_authority(const std::string& registry, int32_t code)
  {
    authority.set_name(registry);
    authority.code = code;
  }
  // Both parts are required, and 0 counts as a code: "EPSG" with -1 gives false, and so does an
  // empty registry with code 1262.
  bool has_authority() const { return authority.code >= 0 && !authority.name.empty(); }

  geo2::authority authority;
};

class authorized_alias_item : public alias_item, public authorized_item
{
public:
  authorized_alias_item() = default;
  authorized_alias_item(std::string n, std::string a) : alias_item(std::move(n), std::move(a)) {}
  authorized_alias_item(const authorized_alias_item&) = default;
  authorized_alias_item(authorized_alias_item&&) = default;
  authorized_alias_item& operator=(const authorized_alias_item&) = default;
  authorized_alias_item& operator=(authorized_alias_item&&) = default;
  ~authorized_alias_item() override = default;
};

using status_type_t = int32_t;

// Status may be an integer or an enumeration, as long as it can be cast to int32_t; the predicates
// compare that number.
template <typename Status> class status_item : public named_item
{
public:
  status_item() = default;
  explicit status_item(std::string n) : named_item(std::move(n)) {}
  status_item(const status_item&) = default;
  status_item(status_item&&) = default;
  status_item& operator=(const status_item&) = default;
  status_item& operator=(status_item&&) = default;
  ~status_item() override = default;

  virtual void set_status(Status s) { status = s; }
  // Values from 1 upwards are valid, so an implicit item (11) is valid too, while the initial
  // value 0 is not.
  virtual bool is_valid() const { return static_cast<int32_t>(status) >= 1; }
  virtual bool is_implicit() const { return static_cast<int32_t>(status) == status_implicit; }

  Status status{};
};

class authorized_status_item : public status_item<status_type_t>, public authorized_item
{
public:
  authorized_status_item() = default;
  explicit authorized_status_item(std::string n) : status_item(std::move(n)) {}
  authorized_status_item(const authorized_status_item&) = default;
  authorized_status_item(authorized_status_item&&) = default;
  authorized_status_item& operator=(const authorized_status_item&) = default;
  authorized_status_item& operator=(authorized_status_item&&) = default;
  ~authorized_status_item() override = default;
};

class method_item
{
public:
  method_item() = default;
  method_item(const method_item&) = default;
  method_item(method_item&&) = default;
  method_item& operator=(const method_item&) = default;
  method_item& operator=(method_item&&) = default;
  virtual ~method_item() = default;

  virtual std::string method_name() const { return method.name; }
  virtual std::string method_alias() const { return method.alias; }
  // Builds a new authority from the method's name and code, so changing the result does not affect
  // the stored method.
  virtual authority method_authority() const { return authority(method.authority.name, method.authority.code); }

  authorized_alias_item method;
};

// Angle representations an area of use may be held in.
struct radians_t
{};
struct degrees_t
{};

// T appears in no member: it only makes areas in different units distinct types, so that a box in
// degrees cannot be assigned to one in radians by mistake. No conversion of the bounds takes place
// here.
template <typename T> class area_of_use : public authorized_alias_item
{
public:
  area_of_use() = default;
  // Bounds in the order west, east, south, north - longitudes first - which is not the
  // storage order below.
  area_of_use(double w, double e, double s, double n) : west(w), south(s), east(e), north(n) {}
  area_of_use(const std::string& area_name, double w, double e, double s, double n) : area_of_use(w, e, s, n)
  {
    name = area_name;
  }
  area_of_use(const area_of_use&) = default;
  area_of_use(area_of_use&&) = default;
  area_of_use& operator=(const area_of_use&) = default;
  area_of_use& operator=(area_of_use&&) = default;
  ~area_of_use() override = default;

  // All four bounds inclusive.
  bool contains(double longitude, double latitude) const
  {
    // There is no wrap at the date line. With west 170 and east -170 in degrees, longitude 175
    // passes the first test and fails the second. A NaN argument or bound also gives false.
    return west <= longitude && longitude <= east && south <= latitude && latitude <= north;
  }

  double west = 0.0;
  double south = 0.0;
  double east = 0.0;
  double north = 0.0;
};

using area_of_use_radians = area_of_use<radians_t>;
using area_of_use_degrees = area_of_use<degrees_t>;
using area_of_use_double = area_of_use<double>;

class area_item
{
public:
  // Sets the bounds directly because set_default_area() is pure virtual and cannot be dispatched
  // to a derived class from this constructor. The box has no name or authority until one is set.
  area_item() : area(-pi, pi, -pi / 2, pi / 2) {}
  area_item(const area_item&) = default;
  area_item(area_item&&) = default;
  area_item& operator=(const area_item&) = default;
  area_item& operator=(area_item&&) = default;
  virtual ~area_item() = default;

  // An inverted box, or one with a NaN bound, is replaced by the item's default.
  virtual void check_area()
  {
    // Written as a test for a good box because comparisons with NaN are false, so a NaN bound
    // falls through to the default. Equal bounds pass: a box of zero width is kept.
    if (area.east >= area.west && area.north >= area.south)
      return;
    set_default_area();
  }
  // An implementation should leave a box that passes check_area(). If it calls check_area() itself
  // on a box that fails, the two call each other without end.
  virtual void set_default_area() = 0;

  // The world box named "World" (EPSG 1262); the default of datums and definitions.
  void set_world_area()
  {
    // Replaces the whole object, which also drops the alias and authority of the former area; name
    // and authority must therefore be set after this line.
    area = area_of_use_radians(-pi, pi, -pi / 2, pi / 2);
    area.set_name("World");
    area.set_authority("EPSG", 1262);
    // The world box passes the base check, so this has an effect only where a derived class
    // overrides check_area().
    check_area();
  }

  area_of_use_radians area;
};

} // namespace Rux::geo2
