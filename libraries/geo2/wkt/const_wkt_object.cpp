/*
 * Turns a WKT text into a linked tree of token views, answers searches and value requests from it,
 * and writes it back as tokens, text or a mutable tree. The constructor copies the text, lexes the
 * copy and lets build() link the nodes in one pass over the tokens. Nodes point into the token
 * vector and tokens into the text, so the three must live and move together. Copying therefore
 * redirects the tokens and links new nodes, while moving and assigning go through swap().
 */
#include "libraries/geo2/wkt/const_wkt_object.h"

#include <cstring>
#include <utility>

#include "libraries/geo2/wkt/precision.h"
#include "libraries/geo2/wkt/wkt_formatter.h"

namespace Rux::geo2::wkt
{

using enum token_kind;

namespace
{

// Closing brackets are kept, because build_node() needs them to see where a node ends. Opening
// ones can go: the lexer has by then turned the word before each into a keyword.
wkt::lexer view_lexer()
{
  return wkt::lexer({static_cast<int32_t>(whitespace), static_cast<int32_t>(open_bracket),
                     static_cast<int32_t>(separator), static_cast<int32_t>(open_quote),
                     static_cast<int32_t>(close_quote)});
}

// The kind is compared too, since token_equal() looks only at the characters or their position: a
// quoted "1" and a bare 1 must differ.
bool same_token(const token& a, const token& b)
{
  return a.kind == b.kind && token_equal(a, b);
}

// Tests the node itself, then each child's whole subtree in text order, so a match deep inside the
// first child wins over the second child. Null means no match.
template <typename Pred> const const_wkt_object_node* find_preorder(const const_wkt_object_node& node, const Pred& pred)
{
  if (pred(node))
    return &node;
  for (const auto& c : node.children())
    if (const auto* hit = find_preorder(c, pred))
      return hit;
  return nullptr;
}

} // namespace

// ---- node -----------------------------------------------------------------------

std::string const_wkt_object_node::name() const
{
  return value(0);
}

bool const_wkt_object_node::keyword_is(std::string_view s) const
{
  return keyword.text() == s;
}

bool const_wkt_object_node::is_list() const
{
  return false;
}

int const_wkt_object_node::value_count() const
{
  return static_cast<int>(values_end_ - values_begin_);
}

bool const_wkt_object_node::has_value(std::string_view s) const
{
  for (const token* t = values_begin_; t != values_end_; ++t)
    if (t->text() == s)
      return true;
  return false;
}

int const_wkt_object_node::value_as_int(std::size_t i) const
{
  // An index past the last value gives 0, which a caller cannot tell from a stored zero without
  // asking value_count().
  return i < static_cast<std::size_t>(value_count()) ? c_atoi(values_begin_[i].text()) : 0;
}

double const_wkt_object_node::value_as_double(std::size_t i) const
{
  return i < static_cast<std::size_t>(value_count()) ? c_atof(values_begin_[i].text()) : 0.0;
}

std::string const_wkt_object_node::value(std::size_t i) const
{
  return i < static_cast<std::size_t>(value_count()) ? std::string(values_begin_[i].text()) : std::string();
}

int const_wkt_object_node::child_count() const
{
  return static_cast<int>(children_.size());
}

const const_wkt_object_node* const_wkt_object_node::first_child() const
{
  return children_.empty() ? nullptr : &children_.front();
}

const const_wkt_object_node* const_wkt_object_node::find(std::string_view k) const
{
  // The search starts with this node, so it can return the node it was called on; child() looks at
  // direct children only.
  return find_preorder(*this, [&](const const_wkt_object_node& n) { return n.keyword.text() == k; });
}

const const_wkt_object_node* const_wkt_object_node::find_named(std::string_view k, std::string_view n) const
{
  return find_preorder(*this, [&](const const_wkt_object_node& o) {
    // The test for an empty value range must come before the first value is read.
    return o.keyword.text() == k && o.values_begin_ != o.values_end_ && o.values_begin_->text() == n;
  });
}

const const_wkt_object_node* const_wkt_object_node::child(std::string_view k) const
{
  for (const auto& c : children_)
    if (c.keyword.text() == k)
      return &c;
  return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::child_with_value(std::string_view k, std::string_view s) const
{
  for (const auto& c : children_)
    if (c.keyword.text() == k && c.has_value(s))
      return &c;
  return nullptr;
}

void const_wkt_object_node::append_tokens(std::vector<token>& out) const
{
  // Only a document's root has an empty keyword; it adds no brackets of its own, just its children
  // with separators between them.
  const bool root = keyword.length == 0;
  if (!root)
  {
    out.push_back(keyword);
    out.push_back(open_square_token);
    for (const token* t = values_begin_; t != values_end_; ++t)
    {
      // Quotes were dropped in lexing and are put back here. Doubled quotes inside the text are
      // still doubled in the token, so they need no further escaping.
      if (t->kind == quoted_text)
      {
        out.push_back(open_quote_token);
        out.push_back(*t);
        out.push_back(close_quote_token);
      }
      else
        out.push_back(*t);
      out.push_back(separator_token);
    }
  }
  for (const auto& c : children_)
  {
    c.append_tokens(out);
    out.push_back(separator_token);
  }
  // Each value and child above left a separator behind it, and the last one goes: UNIT["metre",1,
  // becomes UNIT["metre",1 before the bracket closes. A node with no content ends in its opening
  // bracket, so nothing is removed.
  if (!out.empty() && out.back().kind == separator)
    out.pop_back();
  if (!root)
    out.push_back(close_square_token);
}

std::vector<token> const_wkt_object_node::to_tokens() const
{
  std::vector<token> out;
  append_tokens(out);
  return out;
}

// Copies every text into strings, so the result does not depend on this view's lifetime. The value
// kind records which values were quoted.
wkt_object const_wkt_object_node::to_wkt_object() const
{
  wkt_object o;
  o.keyword = std::string(keyword.text());
  o.values.reserve(static_cast<std::size_t>(value_count()));
  for (const token* t = values_begin_; t != values_end_; ++t)
    o.values.push_back(
        wkt_value{static_cast<int32_t>(t->kind == quoted_text ? wkt_value_kind::text : wkt_value_kind::bare),
                  std::string(t->text())});
  o.children.reserve(children_.size());
  for (const auto& c : children_)
    o.children.push_back(c.to_wkt_object());
  return o;
}

bool const_wkt_object_node::operator==(const const_wkt_object_node& other) const
{
  if (!same_token(keyword, other.keyword) || value_count() != other.value_count() ||
      children_.size() != other.children_.size())
    return false;
  for (int i = 0; i < value_count(); ++i)
    if (!same_token(values_begin_[i], other.values_begin_[i]))
      return false;
  auto a = children_.begin();
  auto b = other.children_.begin();
  // The child counts are already known to be equal, so testing one iterator for the end is enough.
  for (; a != children_.end(); ++a, ++b)
    if (!(*a == *b))
      return false;
  return true;
}

// ---- document -------------------------------------------------------------------

const_wkt_object::const_wkt_object() : lexer_(view_lexer())
{}

const_wkt_object::const_wkt_object(std::string_view text) : lexer_(view_lexer())
{
  if (!text.empty())
  {
    // The tokens will point into this copy, so the caller's text may go away after construction.
    // An empty text leaves the pointer null with size 0.
    text_ = std::make_unique<char[]>(text.size());
    std::memcpy(text_.get(), text.data(), text.size());
    text_size_ = text.size();
  }
  lexer_.tokenize_into(std::string_view(text_.get(), text_size_), tokens_);
  build();
}

const_wkt_object::const_wkt_object(const const_wkt_object& other) : lexer_(other.lexer_)
{
  if (other.text_)
  {
    text_ = std::make_unique<char[]>(other.text_size_);
    std::memcpy(text_.get(), other.text_.get(), other.text_size_);
    text_size_ = other.text_size_;
  }
  tokens_ = other.tokens_;
  // Offsets hold for any copy of the text, so only the source pointer changes. This must come
  // before build(), which copies keyword tokens into the nodes.
  for (token& t : tokens_)
    t.source = text_.get();
  build();
}

const_wkt_object::const_wkt_object(const_wkt_object&& other) noexcept : lexer_(view_lexer())
{
  swap(*this, other);
}

// The argument is already a separate object, made by copy or move, so assigning an object to
// itself works; the old contents are released with the argument.
const_wkt_object& const_wkt_object::operator=(const_wkt_object other) noexcept
{
  swap(*this, other);
  return *this;
}

const_wkt_object::~const_wkt_object()
{
  // The lists only link nodes; unlink before the store goes.
  children_.clear();
  for (auto& n : nodes_)
    n.children_.clear();
}

// The containers exchange their buffers without moving elements, which keeps the pointers between
// them valid. A member left out would leave one object pointing into the other's storage.
void swap(const_wkt_object& a, const_wkt_object& b) noexcept
{
  std::swap(a.keyword, b.keyword);
  std::swap(a.values_begin_, b.values_begin_);
  std::swap(a.values_end_, b.values_end_);
  a.children_.swap(b.children_);
  std::swap(a.lexer_, b.lexer_);
  std::swap(a.text_, b.text_);
  std::swap(a.text_size_, b.text_size_);
  a.tokens_.swap(b.tokens_);
  a.nodes_.swap(b.nodes_);
}

void const_wkt_object::build()
{
  // The root then stays without values or children, and status() is what tells the caller why.
  if (lexer_.refused() || tokens_.empty())
    return;
  // From here on the nodes hold pointers into this vector, so it must not grow or be reassigned
  // without a new build.
  const token* begin = tokens_.data();
  build_node(*this, begin, begin + tokens_.size());
}

// Values are the tokens up to the first keyword or closing bracket; then children
// until the node's closing bracket, on which the cursor is left.
const token* const_wkt_object::build_node(const_wkt_object_node& node, const token* cursor, const token* end)
{
  node.values_begin_ = cursor;
  while (cursor != end && cursor->kind != token_kind::keyword && cursor->kind != close_bracket)
    ++cursor;
  node.values_end_ = cursor;
  while (cursor != end)
  {
    if (cursor->kind == close_bracket)
      break;
    // For A["x",B[1]] the root has no values and one child, A. A takes x, then B takes 1 and stops
    // on its own bracket; the step below passes that bracket, and A stops on the next.
    if (cursor->kind == token_kind::keyword)
    {
      const_wkt_object_node& child = nodes_.emplace_back();
      child.keyword = *cursor;
      node.children_.push_back(child);
      cursor = build_node(child, cursor + 1, end);
      // The tokens ran out before a closing bracket; stepping on would carry the cursor past the
      // end.
      if (cursor == end)
        break;
    }
    ++cursor;
  }
  return cursor;
}

std::string const_wkt_object::to_string(bool multi_line) const
{
  const auto toks = to_tokens();
  // Both forms start from the same tokens, so the spacing of the source is not kept and round
  // brackets come out square.
  return multi_line ? wkt_formatter().format(toks) : join_tokens(toks);
}

} // namespace Rux::geo2::wkt
