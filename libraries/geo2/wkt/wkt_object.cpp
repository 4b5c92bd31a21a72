/*
 * Holds WKT as a tree of nodes, each with a keyword, an ordered list of values and child nodes,
 * and converts it to and from text. Text goes through the lexer to parse_tokens, which hangs the
 * top-level nodes under the object being filled; append_tokens walks the tree back into tokens,
 * and join_tokens or wkt_formatter makes text of them. Lookups, edits and comparisons work
 * directly on the nested vectors of children, so adding or removing nodes can invalidate a pointer
 * that an earlier lookup returned.
 */
#include "libraries/geo2/wkt/wkt_object.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <algorithm>
#include <functional>
#include <utility>

#include "libraries/geo2/wkt/md5_digest.h"
#include "libraries/geo2/wkt/precision.h"
#include "libraries/geo2/wkt/wkt_formatter.h"

namespace Rux::geo2::wkt
{

namespace
{

constexpr int32_t text_kind = static_cast<int32_t>(wkt_value_kind::text);
constexpr int32_t bare_kind = static_cast<int32_t>(wkt_value_kind::bare);

bool is_c_space(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool ends_with(std::string_view s, std::string_view suffix)
{
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

const std::string& empty_string()
{
  static const std::string empty;
  return empty;
}

// Compares by numeric value with an absolute tolerance, so differently written numbers can match:
// 0.0174532925 and 0.0174533 differ by 7.5e-9 and count as equal.
bool bare_numbers_close(const std::string& a, const std::string& b)
{
  return std::fabs(c_atof(a) - c_atof(b)) < 1e-6;
}

// Appends the text's top-level nodes to `root`. False when a node runs out of tokens
// before its closing bracket; what was appended stays. Iterative, so nesting depth
// costs heap, not stack.
bool parse_tokens(wkt_object& root, const std::vector<token>& toks)
{
  const std::size_t n = toks.size();
  std::vector<wkt_object*> open;
  std::size_t i = 0;
  while (i < n)
  {
    if (toks[i].kind != token_kind::keyword)
    {
      ++i;
      continue;
    }
    root.children.emplace_back();
    root.children.back().keyword = std::string(toks[i].text());
    open.assign(1, &root.children.back());
    ++i;
    // Only the innermost open node gains children, so pointers to the outer ones stay valid.
    while (!open.empty())
    {
      if (i >= n)
        return false;
      const token& t = toks[i++];
      wkt_object* node = open.back();
      switch (t.kind)
      {
      // The keyword opens the node and a closing bracket ends it; the opening bracket has no case
      // here. In A[B[1],2] the stack goes from A to A B, back to A at the first closing bracket,
      // and 2 lands on A.
      case token_kind::keyword:
        node->children.emplace_back();
        node->children.back().keyword = std::string(t.text());
        open.push_back(&node->children.back());
        break;
      case token_kind::close_bracket: open.pop_back(); break;
      case token_kind::quoted_text: node->values.push_back(wkt_value{text_kind, std::string(t.text())}); break;
      case token_kind::integer:
      case token_kind::decimal:
      case token_kind::exponent:
      case token_kind::word: node->values.push_back(wkt_value{bare_kind, std::string(t.text())}); break;
      default: // brackets, unquoted dates and times, unclassified runs
        break;
      }
    }
  }
  return true;
}

// The kinds listed are ones parse_tokens has no case for. A string's content arrives as its own
// quoted_text token, so the tree does not need the quote marks.
lexer tree_lexer()
{
  using enum token_kind;
  return lexer({static_cast<int32_t>(whitespace), static_cast<int32_t>(separator), static_cast<int32_t>(open_quote),
                static_cast<int32_t>(close_quote)});
}

// Tests the node itself before its children, so the hit is the first in document order and can be
// the starting node.
template <typename Node, typename Pred> Node* find_preorder(Node* node, const Pred& pred)
{
  if (pred(*node))
    return node;
  for (auto& c : node->children)
    if (Node* hit = find_preorder(&c, pred))
      return hit;
  return nullptr;
}

// Tests the descendants but not the starting node. A match goes together with its whole subtree,
// which is then not searched.
template <typename Pred> bool remove_if_deep(wkt_object& node, const Pred& pred)
{
  bool removed = false;
  auto& ch = node.children;
  for (std::size_t i = 0; i < ch.size();)
  {
    if (pred(ch[i]))
    {
      // The next sibling slides into slot i, so i stays put here.
      ch.erase(ch.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
    else
    {
      // The recursive call stands first because || would skip it once removed is true.
      removed = remove_if_deep(ch[i], pred) || removed;
      ++i;
    }
  }
  return removed;
}

// Descendants in pre-order, a parent before its own descendants.
template <typename Pred>
void copy_descendants_if(const wkt_object& node, const Pred& pred, std::vector<wkt_object>& out)
{
  for (const auto& c : node.children)
  {
    if (pred(c))
      out.push_back(c);
    copy_descendants_if(c, pred, out);
  }
}

template <typename Fn> void for_each_node(wkt_object& node, const Fn& fn)
{
  fn(node);
  for (auto& c : node.children)
    for_each_node(c, fn);
}

} // namespace

// ---- wkt_value ------------------------------------------------------------------

std::string wkt_value::to_text() const
{
  if (kind == text_kind)
    return '"' + text + '"';
  return text;
}

// When strict is false, two text values match whatever they say; their kind alone has to agree.
// Bare values are compared as numbers in both modes.
bool wkt_value::equals(const wkt_value& other, bool strict) const
{
  if (kind != other.kind)
    return false;
  if (kind == text_kind)
    return !strict || text == other.text;
  if (kind == bare_kind)
    return bare_numbers_close(text, other.text);
  return text == other.text;
}

bool wkt_value::equals_loose(const wkt_value& other) const
{
  return equals(other, false);
}

// ---- construction ---------------------------------------------------------------

wkt_object::wkt_object(std::string_view text)
{
  // A refused or cut-off text leaves an empty object here, whereas parse keeps the nodes it had
  // appended before the failure.
  lexer lx = tree_lexer();
  const auto toks = lx.tokenize(text);
  if (lx.refused())
    return;
  if (!parse_tokens(*this, toks))
    clear();
}

wkt_object& wkt_object::operator=(const wkt_object& other)
{
  if (this != &other)
  {
    // `other` may be a descendant of this node: copy before anything is released.
    wkt_object copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// ---- the interface --------------------------------------------------------------

std::string wkt_object::name() const
{
  return values.empty() ? std::string() : values.front().text;
}

// Tests whether s, after leading whitespace, begins with this node's keyword, so a whole text can
// be passed: GEOGCS matches "GEOGCS[...". A longer word matches too, as "PROJECTION_NAME" does for
// PROJECTION. An empty keyword matches nothing but blank input.
bool wkt_object::keyword_is(std::string_view s) const
{
  std::size_t i = 0;
  while (i < s.size() && is_c_space(s[i]))
    ++i;
  s.remove_prefix(i);
  if (keyword.empty())
    return s.empty();
  return s.substr(0, keyword.size()) == keyword;
}

bool wkt_object::is_list() const
{
  return keyword.empty() && values.empty() && !children.empty();
}

int wkt_object::value_count() const
{
  return static_cast<int>(values.size());
}

bool wkt_object::has_value(std::string_view s) const
{
  for (const auto& v : values)
    if (v.text == s)
      return true;
  return false;
}

int wkt_object::value_as_int(std::size_t i) const
{
  return i < values.size() ? c_atoi(values[i].text) : 0;
}

double wkt_object::value_as_double(std::size_t i) const
{
  return i < values.size() ? c_atof(values[i].text) : 0.0;
}

std::string wkt_object::value(std::size_t i) const
{
  return i < values.size() ? values[i].text : std::string();
}

int wkt_object::child_count() const
{
  return static_cast<int>(children.size());
}

const wkt_object* wkt_object::first_child() const
{
  return children.empty() ? nullptr : &children.front();
}

const wkt_object* wkt_object::find(std::string_view k) const
{
  return find_preorder(this, [&](const wkt_object& n) { return n.keyword == k; });
}

const wkt_object* wkt_object::find_named(std::string_view k, std::string_view n) const
{
  return find_preorder(this, [&](const wkt_object& o) { return o.keyword == k && o.name_ref() == n; });
}

// Looks at direct children only, unlike find, which tests this node and its whole subtree.
const wkt_object* wkt_object::child(std::string_view k) const
{
  for (const auto& c : children)
    if (c.keyword == k)
      return &c;
  return nullptr;
}

const wkt_object* wkt_object::child_with_value(std::string_view k, std::string_view s) const
{
  for (const auto& c : children)
    if (c.keyword == k && c.has_value(s))
      return &c;
  return nullptr;
}

// The non-const lookups reuse the const ones. Casting const away is valid because the search
// starts from this non-const object.
wkt_object* wkt_object::first_child()
{
  return const_cast<wkt_object*>(std::as_const(*this).first_child());
}
wkt_object* wkt_object::find(std::string_view k)
{
  return const_cast<wkt_object*>(std::as_const(*this).find(k));
}
wkt_object* wkt_object::find_named(std::string_view k, std::string_view n)
{
  return const_cast<wkt_object*>(std::as_const(*this).find_named(k, n));
}
wkt_object* wkt_object::child(std::string_view k)
{
  return const_cast<wkt_object*>(std::as_const(*this).child(k));
}
wkt_object* wkt_object::child_with_value(std::string_view k, std::string_view s)
{
  return const_cast<wkt_object*>(std::as_const(*this).child_with_value(k, s));
}

// ---- building -------------------------------------------------------------------

void wkt_object::add_value(std::string t)
{
  values.push_back(wkt_value{text_kind, std::move(t)});
}

void wkt_object::add_bare_value(std::string t)
{
  if (!t.empty())
    values.push_back(wkt_value{bare_kind, std::move(t)});
}

void wkt_object::add_number(double x)
{
  // Fixed notation with fifteen decimals, as a C-locale stream writes it.
  char buf[400];
  // The largest finite double has 309 digits before the point; with sign, point and 15 decimals
  // that makes 326 characters, so the buffer is enough. 1e-16 is written as zero.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 15);
  values.push_back(wkt_value{bare_kind, std::string(buf, r.ec == std::errc() ? r.ptr : buf)});
}

void wkt_object::add_point(const vertex3d& p)
{
  add_number(p.x);
  add_number(p.y);
  add_number(p.z);
}

void wkt_object::add_child(const wkt_object& node)
{
  // Appending to `children` may move this node's direct children (and `node` with them).
  const std::less<const wkt_object*> before;
  const bool aliased = &node == this || (!children.empty() && !before(&node, children.data()) &&
                                         before(&node, children.data() + children.size()));
  if (aliased)
  {
    const wkt_object copy(node);
    add_child(copy);
    return;
  }
  // A list is spliced in, not nested: adding an object parsed from A[1],B[2] appends A and B as
  // two children.
  if (node.keyword.empty() && node.values.empty() && !node.children.empty())
  {
    for (const auto& c : node.children)
      add_child(c);
    return;
  }
  children.push_back(node);
}

// Parsing yields a root without a keyword that holds the text's nodes, and giving it the keyword k
// turns it into the new child: A[1],B[2] becomes k[A[1],B[2]]. Blank text adds nothing, while text
// that fails to parse adds k with no children.
void wkt_object::add_child_from_text(std::string k, std::string_view t)
{
  const std::string compact = compact_wkt_text(t);
  if (compact.empty())
    return;
  wkt_object node(compact);
  node.keyword = std::move(k);
  children.push_back(std::move(node));
}

// ---- editing --------------------------------------------------------------------

bool wkt_object::set_value(std::size_t index, std::string t)
{
  // The kind of a value is not changed by an edit: this refuses a bare value, and set_number
  // refuses a text one.
  if (index >= values.size() || values[index].kind != text_kind)
    return false;
  values[index].text = std::move(t);
  return true;
}

bool wkt_object::set_number(std::size_t index, double x)
{
  if (index >= values.size() || values[index].kind != bare_kind)
    return false;
  values[index].text = number_to_text(x);
  return true;
}

void wkt_object::erase_child(std::size_t index)
{
  if (index < children.size())
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
}

void wkt_object::clear()
{
  keyword.clear();
  values.clear();
  children.clear();
}

// Finds the node by address, not by content, and never reads through the pointer. Erasing shifts
// later siblings down, so pointers to them no longer lead to the same nodes.
bool wkt_object::remove(const wkt_object* node)
{
  if (!node)
    return false;
  for (std::size_t i = 0; i < children.size(); ++i)
  {
    if (&children[i] == node)
    {
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    if (children[i].remove(node))
      return true;
  }
  return false;
}

bool wkt_object::remove_all(std::string_view k)
{
  return remove_if_deep(*this, [&](const wkt_object& n) { return n.keyword == k; });
}

bool wkt_object::remove_all_with_value(std::string_view k, std::string_view s)
{
  return remove_if_deep(*this, [&](const wkt_object& n) { return n.keyword == k && n.has_value(s); });
}

// Removes nodes that carry one quoted value and nothing else: for k PROJECTION, PROJECTION["x"]
// goes while PROJECTION["x",AUTHORITY["y","1"]] stays.
bool wkt_object::remove_plain(std::string_view k)
{
  return remove_if_deep(*this, [&](const wkt_object& n) {
    return n.keyword == k && n.children.empty() && n.values.size() == 1 && n.values[0].kind == text_kind;
  });
}

bool wkt_object::rename(std::string_view k, std::string_view old_name, const std::string& new_name)
{
  bool changed = false;
  for_each_node(*this, [&](wkt_object& n) {
    if (n.keyword == k && !n.values.empty() && n.values[0].text == old_name && n.values[0].kind == text_kind)
    {
      n.values[0].text = new_name;
      changed = true;
    }
  });
  return changed;
}

void wkt_object::underscores_to_spaces()
{
  for_each_node(*this, [](wkt_object& n) {
    // Nodes with these three keywords keep their underscores. spaces_to_underscores has no such
    // exception, so the two are not inverses: it turns PARAMETER["false easting"] into
    // "false_easting", and this call leaves that as it is.
    if (n.name_ref().empty() || n.keyword == "PARAMETER" || n.keyword == "PARAM_MT" || n.keyword == "TRANSFORM")
      return;
    std::string name = n.name_ref();
    std::replace(name.begin(), name.end(), '_', ' ');
    n.set_value(0, std::move(name));
  });
}

void wkt_object::spaces_to_underscores()
{
  for_each_node(*this, [](wkt_object& n) {
    if (n.name_ref().empty())
      return;
    std::string name = n.name_ref();
    std::replace(name.begin(), name.end(), ' ', '_');
    n.set_value(0, std::move(name));
  });
}

// Blanks names but keeps the value slot, so later values hold their positions: GEOGCS["WGS
// 84",...] becomes GEOGCS["",...]. The AUTHORITY children are not removed.
void wkt_object::clear_names()
{
  for_each_node(*this, [](wkt_object& n) {
    if (n.child("AUTHORITY") || ends_with(n.keyword, "CS") || ends_with(n.keyword, "TRANSFORM"))
      n.set_value(0, std::string());
  });
}

// ---- queries --------------------------------------------------------------------

const wkt_object* wkt_object::child_at(std::size_t index) const
{
  return index < children.size() ? &children[index] : nullptr;
}

wkt_object* wkt_object::child_at(std::size_t index)
{
  return index < children.size() ? &children[index] : nullptr;
}

int32_t wkt_object::value_kind(std::size_t index) const
{
  return index < values.size() ? values[index].kind : -1;
}

const std::string& wkt_object::name_ref() const
{
  return values.empty() ? empty_string() : values.front().text;
}

// Counts this node too, while find_all starts at the children, so the two can differ by one.
int wkt_object::count(std::string_view k) const
{
  int n = keyword == k ? 1 : 0;
  for (const auto& c : children)
    n += c.count(k);
  return n;
}

void wkt_object::find_all(std::string_view k, std::vector<wkt_object>& out) const
{
  copy_descendants_if(
      *this, [&](const wkt_object& n) { return n.keyword == k; }, out);
}

void wkt_object::find_all_with_value(std::string_view k, std::string_view s, std::vector<wkt_object>& out) const
{
  copy_descendants_if(
      *this, [&](const wkt_object& n) { return n.keyword == k && n.has_value(s); }, out);
}

// A suffix test on the keyword, so GEOGCS and PROJCS both pass. The three tests below work alike,
// and a keyword shorter than the suffix fails.
bool wkt_object::is_crs() const
{
  return ends_with(keyword, "CS");
}
bool wkt_object::is_math_transform() const
{
  return ends_with(keyword, "MT");
}
bool wkt_object::is_transform() const
{
  return ends_with(keyword, "TRANSFORM");
}
bool wkt_object::is_datum_or_spheroid() const
{
  return ends_with(keyword, "DATUM") || ends_with(keyword, "SPHEROID");
}

// When strict is false, the first value is ignored for keywords ending in CS, DATUM, SPHEROID or
// TRANSFORM, though the number of values must still agree. Bare values are compared with the
// tolerance in both modes.
bool wkt_object::equals(const wkt_object& other, bool strict) const
{
  if (this == &other)
    return true;
  if (keyword != other.keyword)
    return false;
  const bool skip_name = !strict && (ends_with(keyword, "CS") || ends_with(keyword, "DATUM") ||
                                     ends_with(keyword, "SPHEROID") || ends_with(keyword, "TRANSFORM"));
  if (values.size() != other.values.size())
    return false;
  for (std::size_t i = skip_name ? 1 : 0; i < values.size(); ++i)
  {
    const wkt_value& a = values[i];
    const wkt_value& b = other.values[i];
    if (a.kind != b.kind)
      return false;
    if (a.kind == bare_kind ? !bare_numbers_close(a.text, b.text) : a.text != b.text)
      return false;
  }
  if (children.size() != other.children.size())
    return false;
  // Sibling order is ignored here, unlike in operator==. The search starts over for each child, so
  // the cost grows with the square of their number.
  for (const auto& c : children)
  {
    bool matched = false;
    for (const auto& o : other.children)
      if (c.equals(o, strict))
      {
        matched = true;
        break;
      }
    if (!matched)
      return false;
  }
  return true;
}

bool wkt_object::operator==(const wkt_object& other) const
{
  return keyword == other.keyword && values.size() == other.values.size() &&
         std::equal(values.begin(), values.end(), other.values.begin()) && children == other.children;
}

// ---- text -----------------------------------------------------------------------

bool wkt_object::parse(std::string_view t)
{
  lexer lx = tree_lexer();
  const auto toks = lx.tokenize(t);
  if (lx.refused())
    return false;
  // Nodes are added after the children already there, so call clear first to start afresh. On
  // failure the nodes read so far remain.
  return parse_tokens(*this, toks);
}

// The tokens are built from pointers into this tree's strings, so use them before the tree is
// changed or destroyed.
void wkt_object::append_tokens(std::vector<token>& out) const
{
  auto append_children = [&] {
    for (const auto& c : children)
    {
      c.append_tokens(out);
      out.push_back(separator_token);
    }
    // Each value and child is followed by a separator, and the last one is taken off here. This
    // matters for nodes without children too: A["x",1] has a separator after the 1 until this
    // point.
    if (!out.empty() && out.back().kind == token_kind::separator)
      out.pop_back();
  };
  if (keyword.empty())
  {
    if (values.empty() && !children.empty())
      append_children();
    return;
  }
  out.push_back(token{keyword.data(), 0, static_cast<uint32_t>(keyword.size()), token_kind::keyword});
  out.push_back(open_square_token);
  for (const auto& v : values)
  {
    // Bare values are all tagged integer; the formatter handles integer, decimal, exponent and
    // word in one case, so the layout is the same.
    const token t{v.text.data(), 0, static_cast<uint32_t>(v.text.size()),
                  v.kind == text_kind ? token_kind::quoted_text : token_kind::integer};
    if (v.kind == text_kind)
    {
      out.push_back(open_quote_token);
      out.push_back(t);
      out.push_back(close_quote_token);
    }
    else
      out.push_back(t);
    out.push_back(separator_token);
  }
  append_children();
  out.push_back(close_square_token);
}

std::vector<token> wkt_object::tokens() const
{
  std::vector<token> out;
  append_tokens(out);
  return out;
}

std::string wkt_object::to_string(bool indented) const
{
  const auto toks = tokens();
  if (indented)
    return wkt_formatter().format(toks);
  return join_tokens(toks);
}

// ---- free functions -------------------------------------------------------------

std::string wkt_fingerprint(const wkt_object& tree)
{
  // clear_names edits in place, hence the copy. Trees that differ only in the blanked names give
  // the same digest, while another child order changes it.
  wkt_object copy(tree);
  copy.clear_names();
  return md5_hex(copy.to_string(false));
}

std::string text_fingerprint(std::string_view t)
{
  return md5_hex(t);
}

std::string compact_wkt_text(std::string_view t)
{
  std::string out;
  out.reserve(t.size());
  bool in_double = false;
  bool in_single = false;
  for (char c : t)
  {
    // Bytes outside ASCII are dropped, inside quotes as well. The cast matters where char is
    // signed, since such bytes would compare as negative.
    if (static_cast<unsigned char>(c) >= 0x80)
      continue;
    // Each kind of quote is ignored inside the other, so an apostrophe in a double-quoted name
    // does not end it.
    if (c == '"' && !in_single)
      in_double = !in_double;
    else if (c == '\'' && !in_double)
      in_single = !in_single;
    else if (!in_double && !in_single && is_c_space(c))
      continue;
    out.push_back(c);
  }
  return out;
}

// Joins the runs of letters and digits found inside quotes with underscores: GEOGCS["WGS
// 84",DATUM["D_1"]] gives WGS_84_D_1. Either quote mark flips the same flag.
std::string quoted_identifier(std::string_view t)
{
  std::string out;
  bool in_quote = false;
  bool in_run = false;
  for (char c : t)
  {
    if (c == '"' || c == '\'')
    {
      in_quote = !in_quote;
      in_run = false;
      continue;
    }
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!in_quote || !alnum)
    {
      in_run = false;
      continue;
    }
    if (!in_run && !out.empty())
      out.push_back('_');
    out.push_back(c);
    in_run = true;
  }
  return out;
}

int to_int_or_zero(std::string_view t)
{
  std::size_t i = 0;
  while (i < t.size() && is_c_space(t[i]))
    ++i;
  t.remove_prefix(i);
  // from_chars does not accept a leading plus, so one is removed unless another sign follows: "+5"
  // gives 5, while "+-5" keeps its plus and gives 0.
  if (!t.empty() && t[0] == '+' && !(t.size() > 1 && (t[1] == '-' || t[1] == '+')))
    t.remove_prefix(1);
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Overflow and text without a leading number give 0; characters after the number are ignored, so
  // "42abc" gives 42.
  return r.ec == std::errc() ? v : 0;
}

std::string escape_quotes(std::string_view raw)
{
  std::string out;
  out.reserve(raw.size());
  for (char c : raw)
  {
    out.push_back(c);
    if (c == '"')
      out.push_back('"');
  }
  return out;
}

// Undoes escape_quotes by turning each pair of quotes into one, so four in a row become two. A
// lone quote is kept.
std::string unescape_quotes(std::string_view quoted)
{
  std::string out;
  out.reserve(quoted.size());
  for (std::size_t i = 0; i < quoted.size(); ++i)
  {
    out.push_back(quoted[i]);
    if (quoted[i] == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"')
      ++i;
  }
  return out;
}

} // namespace Rux::geo2::wkt
