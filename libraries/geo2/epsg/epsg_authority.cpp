/*
 * Writes EPSG AUTHORITY clauses and quoted names for WKT text, and edits parsed WKT trees in
 * place. Renaming takes two steps: apply_dataset_names puts the dataset's names on the node found
 * for each of four system keywords and records old and new name, then rename_nodes carries that
 * map through a whole tree. The names come from the CRS names in epsg_caches, so nothing is
 * renamed until those are loaded. Code 0 means no code throughout.
 */
#include "libraries/geo2/epsg/epsg_authority.h"

namespace Rux::geo2
{

epsg_authority::epsg_authority(epsg_caches& caches) : caches_(caches)
{}

namespace
{

constexpr const char* authority_keywords[] = {"GEOGCS", "PROJCS", "COMPD_CS", "VERT_CS"};
// A DATUM or SPHEROID that bears the same name as a renamed system is not listed here and keeps
// its name.
constexpr const char* rename_keywords[] = {"GEOGCS",   "GEOCCS",    "PROJCS",  "VERT_CS",
                                           "COMPD_CS", "FITTED_CS", "LOCAL_CS"};

} // namespace

std::string epsg_authority::authority_wkt(code_t code)
{
  return "AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]";
}

std::string epsg_authority::quote_text(const char* text)
{
  return quote_string(text ? std::string(text) : std::string());
}

std::string epsg_authority::quote_string(const std::string& text)
{
  return "\"" + wkt::escape_quotes(text) + "\"";
}

// An EPSG authority with a nonzero code already on the node is kept, even when it differs from the
// given code, and counts as success. With code 0 the call only tells whether there is one.
bool epsg_authority::ensure_authority(wkt::wkt_object* node, code_t code)
{
  if (node)
  {
    const wkt::wkt_object* authority = node->child_with_value("AUTHORITY", "EPSG");
    if (authority && authority->name() == "EPSG" && authority->value_as_int(1) != 0)
      return true;
  }
  if (!node || code == 0)
    return false;
  wkt::wkt_object authority;
  authority.keyword = "AUTHORITY";
  authority.add_value("EPSG");
  authority.add_value(std::to_string(code));
  node->add_child(authority);
  return true;
}

bool epsg_authority::ensure_authorities(wkt::wkt_object* root, const std::string& keyword, code_t code)
{
  if (!root || code == 0)
    return false;
  wkt::wkt_object* first = root->find(keyword);
  if (!first || !ensure_authority(first, code))
    return false;
  const std::string name = first->name();
  // The same system may stand again deeper in the tree, so each direct child of the root is
  // searched too, one match per child.
  for (auto& child : root->children)
  {
    wkt::wkt_object* same = child.find_named(keyword, name);
    if (same && same != first)
      ensure_authority(same, code);
  }
  return true;
}

bool epsg_authority::apply_dataset_name(wkt::wkt_object* root, const std::string& keyword, std::string& old_name,
                                        std::string& new_name) const
{
  if (!root)
    return false;
  wkt::wkt_object* node = root->find(keyword);
  if (!node)
    return false;
  const wkt::wkt_object* authority = node->child_with_value("AUTHORITY", "EPSG");
  const code_t code = authority && authority->name() == "EPSG" ? authority->value_as_int(1) : 0;
  if (code == 0)
    return false;
  const auto found = caches_.crs_names().find(code);
  if (found == caches_.crs_names().end())
    return false;
  old_name = node->name();
  // Names in trees and rename maps have their quotes doubled, while the cache holds the dataset's
  // raw text.
  new_name = wkt::escape_quotes(found->second);
  return node->set_value(0, new_name);
}

bool epsg_authority::apply_dataset_names(wkt::wkt_object* root, rename_map& renames) const
{
  renames.clear();
  for (const char* keyword : authority_keywords)
  {
    std::string old_name, new_name;
    if (apply_dataset_name(root, keyword, old_name, new_name))
      renames[old_name] = new_name;
  }
  return true;
}

bool epsg_authority::rename_node(wkt::wkt_object* node, const rename_map& renames)
{
  if (!node)
    return false;
  const auto found = renames.find(node->name());
  if (found != renames.end())
  {
    for (const char* keyword : rename_keywords)
    {
      if (node->keyword == keyword)
        return node->set_value(0, found->second);
    }
  }
  // This parameter carries a datum name as its second value, so the map is searched for that value
  // and not for the node's own name.
  if (node->keyword == "PARAMETER" && node->name() == "model_datum_name")
  {
    const auto datum = renames.find(node->value(1));
    if (datum != renames.end())
      return node->set_value(1, datum->second);
  }
  return false;
}

bool epsg_authority::rename_nodes(wkt::wkt_object* node, const rename_map& renames)
{
  if (!node)
    return false;
  rename_node(node, renames);
  for (auto& child : node->children)
    rename_nodes(&child, renames);
  return true;
}

void epsg_authority::collapse_repeats(std::string& text, char c)
{
  std::string out;
  out.reserve(text.size());
  for (const char x : text)
  {
    // Only the last character written counts: "a//b/c" with '/' gives "a/b/c".
    if (x == c && !out.empty() && out.back() == c)
      continue;
    out.push_back(x);
  }
  text = std::move(out);
}

bool text_contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

} // namespace Rux::geo2
