#pragma once
// Read-only WKT views: a text is lexed once and answered from its tokens without building
// the mutable tree. A const_wkt_object owns one heap copy of the text, the token vector
// that points into it, and the store of every node; a node holds only token views and
// its children in an intrusive list. Values are materialised only when asked for.
//
// Nodes live in a store whose elements never move once made, so no miscount of the
// text's objects can leave a link dangling; moving or swapping an object keeps every
// node, token and text pointer valid under its new owner.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/intrusive/slist.hpp>

#include "libraries/geo2/wkt/lexer.h"
#include "libraries/geo2/wkt/wkt_object.h"

namespace Rux::geo2::wkt
{

using const_wkt_node_hook =
    boost::intrusive::slist_base_hook<boost::intrusive::link_mode<boost::intrusive::normal_link>>;

class const_wkt_object_node : public const_wkt_object_interface, public const_wkt_node_hook
{
public:
  using child_list = boost::intrusive::slist<const_wkt_object_node, boost::intrusive::constant_time_size<true>,
                                             boost::intrusive::cache_last<true>>;

  const_wkt_object_node() = default;
  const_wkt_object_node(const const_wkt_object_node&) = delete;
  const_wkt_object_node& operator=(const const_wkt_object_node&) = delete;
  ~const_wkt_object_node() override = default;

  std::string name() const override;
  bool keyword_is(std::string_view s) const override;
  bool is_list() const override;
  int value_count() const override;
  bool has_value(std::string_view s) const override;
  int value_as_int(std::size_t i) const override;
  double value_as_double(std::size_t i) const override;
  std::string value(std::size_t i) const override;
  int child_count() const override;
  const const_wkt_object_node* first_child() const override;
  const const_wkt_object_node* find(std::string_view keyword) const override;
  const const_wkt_object_node* find_named(std::string_view keyword, std::string_view name) const override;
  const const_wkt_object_node* child(std::string_view keyword) const override;
  const const_wkt_object_node* child_with_value(std::string_view keyword, std::string_view s) const override;

  const token& keyword_token() const { return keyword; }
  std::string_view keyword_text() const { return keyword.text(); }
  // The value tokens, without copying.
  const token* values_begin() const { return values_begin_; }
  const token* values_end() const { return values_end_; }
  const child_list& children() const { return children_; }

  std::vector<token> to_tokens() const;
  void append_tokens(std::vector<token>& out) const;
  wkt_object to_wkt_object() const;

  bool operator==(const const_wkt_object_node& other) const;
  bool operator!=(const const_wkt_object_node& other) const { return !(*this == other); }

protected:
  friend class const_wkt_object;

  token keyword;
  const token* values_begin_ = nullptr;
  const token* values_end_ = nullptr;
  child_list children_;
};

class const_wkt_object : public const_wkt_object_node
{
public:
  const_wkt_object();
  explicit const_wkt_object(std::string_view text);
  const_wkt_object(const const_wkt_object& other);
  const_wkt_object(const_wkt_object&& other) noexcept;
  const_wkt_object& operator=(const_wkt_object other) noexcept;
  ~const_wkt_object() override;

  friend void swap(const_wkt_object& a, const_wkt_object& b) noexcept;

  bool is_list() const override { return true; }

  std::string to_string(bool multi_line) const;
  const wkt::lexer& lexer() const { return lexer_; }
  lexer_status status() const { return lexer_.status; }

private:
  void build();
  const token* build_node(const_wkt_object_node& node, const token* cursor, const token* end);

  wkt::lexer lexer_;
  std::unique_ptr<char[]> text_;
  std::size_t text_size_ = 0;
  std::vector<token> tokens_;
  std::deque<const_wkt_object_node> nodes_;
};

} // namespace Rux::geo2::wkt
