#pragma once
// The mutable WKT tree. A node has a keyword (GEOGCS, DATUM, PARAMETER ...), an ordered
// list of values and an ordered list of child nodes, owned by value. The root of a
// parsed text is a list node (no keyword, no values) whose children are the text's
// top-level objects. Parsing copies keyword and value texts out of lexer tokens; writing
// flattens the tree back into tokens for the text formatter.
//
// Quoted values are kept exactly as they stand between the quotes: a doubled quote
// stays doubled. Use escape_quotes / unescape_quotes at the boundary between a plain
// name and a quoted value, so that a name holding a quote can never restructure a text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "libraries/geo2/model/vertex3d.h"
#include "libraries/geo2/wkt/lexer.h"

namespace Rux::geo2::wkt
{

enum class wkt_value_kind : int32_t
{
  text = 0, // a quoted string
  bare = 2, // a number or a word such as NORTH, written without quotes
};

struct wkt_value
{
  int32_t kind = -1;
  std::string text;

  // The text as written: between double quotes for a `text` value, nothing escaped.
  std::string to_text() const;

  bool operator==(const wkt_value& other) const { return kind == other.kind && text == other.text; }
  // Kinds must agree; `text` values match without their texts unless strict; `bare`
  // values as numbers within 1e-6.
  bool equals(const wkt_value& other, bool strict) const;
  bool equals_loose(const wkt_value& other) const;
};

// The read interface shared by the mutable tree and the read-only views.
class const_wkt_object_interface
{
public:
  virtual ~const_wkt_object_interface() = default;
  virtual std::string name() const = 0;
  virtual bool keyword_is(std::string_view s) const = 0;
  virtual bool is_list() const = 0;
  virtual int value_count() const = 0;
  virtual bool has_value(std::string_view s) const = 0;
  virtual int value_as_int(std::size_t i) const = 0;
  virtual double value_as_double(std::size_t i) const = 0;
  virtual std::string value(std::size_t i) const = 0;
  virtual int child_count() const = 0;
  virtual const const_wkt_object_interface* first_child() const = 0;
  virtual const const_wkt_object_interface* find(std::string_view keyword) const = 0;
  virtual const const_wkt_object_interface* find_named(std::string_view keyword, std::string_view name) const = 0;
  virtual const const_wkt_object_interface* child(std::string_view keyword) const = 0;
  virtual const const_wkt_object_interface* child_with_value(std::string_view keyword, std::string_view s) const = 0;
};

class wkt_object : public const_wkt_object_interface
{
public:
  using value_list = boost::container::small_vector<wkt_value, 2>;

  wkt_object() = default;
  // The root list node of the text, or an empty node when the text does not parse.
  explicit wkt_object(std::string_view text);
  wkt_object(const wkt_object&) = default;
  wkt_object(wkt_object&&) noexcept = default;
  wkt_object& operator=(const wkt_object& other);
  wkt_object& operator=(wkt_object&&) noexcept = default;
  ~wkt_object() override = default;

  // The interface.
  std::string name() const override;
  bool keyword_is(std::string_view s) const override;
  bool is_list() const override;
  int value_count() const override;
  bool has_value(std::string_view s) const override;
  int value_as_int(std::size_t i) const override;
  double value_as_double(std::size_t i) const override;
  std::string value(std::size_t i) const override;
  int child_count() const override;
  const wkt_object* first_child() const override;
  const wkt_object* find(std::string_view keyword) const override;
  const wkt_object* find_named(std::string_view keyword, std::string_view name) const override;
  const wkt_object* child(std::string_view keyword) const override;
  const wkt_object* child_with_value(std::string_view keyword, std::string_view s) const override;

  // The same searches returning mutable nodes.
  wkt_object* first_child();
  wkt_object* find(std::string_view keyword);
  wkt_object* find_named(std::string_view keyword, std::string_view name);
  wkt_object* child(std::string_view keyword);
  wkt_object* child_with_value(std::string_view keyword, std::string_view s);

  // Building.
  void add_value(std::string text);
  void add_bare_value(std::string text);
  void add_number(double x);
  void add_point(const vertex3d& p);
  void add_child(const wkt_object& node);
  void add_child_from_text(std::string keyword, std::string_view text);

  // Editing.
  bool set_value(std::size_t index, std::string text);
  bool set_number(std::size_t index, double x);
  void erase_child(std::size_t index);
  void clear();
  bool remove(const wkt_object* node);
  bool remove_all(std::string_view keyword);
  bool remove_all_with_value(std::string_view keyword, std::string_view s);
  bool remove_plain(std::string_view keyword);
  bool rename(std::string_view keyword, std::string_view old_name, const std::string& new_name);
  void underscores_to_spaces();
  void spaces_to_underscores();
  void clear_names();

  // Queries.
  const wkt_object* child_at(std::size_t index) const;
  wkt_object* child_at(std::size_t index);
  int32_t value_kind(std::size_t index) const;
  const std::string& name_ref() const;
  int count(std::string_view keyword) const;
  void find_all(std::string_view keyword, std::vector<wkt_object>& out) const;
  void find_all_with_value(std::string_view keyword, std::string_view s, std::vector<wkt_object>& out) const;
  bool is_crs() const;
  bool is_math_transform() const;
  bool is_transform() const;
  bool is_datum_or_spheroid() const;
  bool equals(const wkt_object& other, bool strict) const;
  bool operator==(const wkt_object& other) const;
  bool operator!=(const wkt_object& other) const { return !(*this == other); }

  // Text.
  bool parse(std::string_view text);
  std::string to_string(bool indented) const;
  std::vector<token> tokens() const;
  void append_tokens(std::vector<token>& out) const;

  std::string keyword;
  value_list values;
  std::vector<wkt_object> children;
};

// MD5 of the compact text of a copy with clear_names(), as 32 lowercase hex digits.
std::string wkt_fingerprint(const wkt_object& tree);
// MD5 of the text's bytes, as 32 lowercase hex digits.
std::string text_fingerprint(std::string_view text);
// The text without bytes of 0x80 and above and without whitespace outside quotes.
std::string compact_wkt_text(std::string_view text);
// The alphanumeric runs inside quoted parts, joined by "_".
std::string quoted_identifier(std::string_view text);
// The decimal integer at the start of the text, 0 when there is none or it does not fit.
int to_int_or_zero(std::string_view text);

// A raw name as the content of a quoted value: every " doubled.
std::string escape_quotes(std::string_view raw);
// The content of a quoted value as a raw name: every "" becomes ".
std::string unescape_quotes(std::string_view quoted);

} // namespace Rux::geo2::wkt
