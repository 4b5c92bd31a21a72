/*
 * Edits and compares parsed WKT lists, and matches geographic systems by EPSG code. The editing
 * functions change the list they are given, while the comparisons parse trees of their own from
 * the texts, so the caller's strings stay as they are. The METADATA functions share one test of
 * where such a node may stand. The search at the end asks the dataset to identify a system when
 * its node carries no EPSG authority.
 */
#include "libraries/geo2/epsg/wkt_lists.h"

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "platform/win32/AtomicFile.h"

namespace Rux::geo2::wkt
{

namespace
{

// False covers both an empty list and a first node without that authority.
bool remove_first_authority(wkt_object& list, const char* authority)
{
  wkt_object* first = list.child_at(0);
  if (!first)
    return false;
  const wkt_object* found = first->child_with_value("AUTHORITY", authority);
  return found && first->remove(found);
}

// The list node of a parsed text has neither keyword nor values. That tells it from a single named
// node: a GEOGCS whose last child is METADATA gives false.
bool ends_with_metadata(const wkt_object& list)
{
  return list.keyword.empty() && list.values.empty() && !list.children.empty() &&
         list.children.back().keyword == "METADATA";
}

} // namespace

bool remove_rux_authority(wkt_object& list)
{
  return remove_first_authority(list, "RUX");
}

bool remove_epsg_authority(wkt_object& list)
{
  return remove_first_authority(list, "EPSG");
}

bool remove_authorities(wkt_object& list)
{
  return remove_keyword(list, "AUTHORITY");
}

bool remove_keyword(wkt_object& list, const std::string& keyword)
{
  // True means there was something to search, not that a node was removed.
  if (list.children.empty())
    return false;
  list.remove_all(keyword);
  return true;
}

bool remove_name_only_nodes(wkt_object& list, const std::string& keyword)
{
  if (list.children.empty())
    return false;
  list.remove_plain(keyword);
  return true;
}

bool strip_metadata(wkt_object& list)
{
  if (!ends_with_metadata(list))
    return false;
  list.children.pop_back();
  return true;
}

bool take_metadata(wkt_object& list, wkt_object& metadata)
{
  if (!ends_with_metadata(list))
    return false;
  // The copy must come first, because pop_back destroys the node.
  metadata = list.children.back();
  list.children.pop_back();
  return true;
}

bool replace_metadata(wkt_object& list, const wkt_object& metadata)
{
  // A named node is turned away before anything is changed.
  if (!list.keyword.empty() || !list.values.empty())
    return false;
  // The old METADATA goes first, so that the test below counts other nodes alone. A list holding
  // nothing but METADATA is therefore left empty and gives false.
  strip_metadata(list);
  if (list.children.empty())
    return false;
  list.add_child(metadata);
  return true;
}

bool is_time_dependent_helmert(const wkt_object& tree)
{
  // The two names stand for the two rotation sign conventions; either is enough.
  return tree.find_named("PARAM_MT", "time_dependent_coordinate_frame") ||
         tree.find_named("PARAM_MT", "time_dependent_position_vector");
}

bool is_geocentric_keyword(const std::string& keyword)
{
  return keyword == "GEOCCS";
}

bool same_wkt(const std::string& a, const std::string& b, bool strict)
{
  return wkt_object(a).equals(wkt_object(b), strict);
}

bool same_wkt_ignoring(const std::string& a, const std::string& b, const std::vector<std::string>& keywords,
                       bool strict)
{
  wkt_object first(a);
  wkt_object second(b);
  for (wkt_object* tree : {&first, &second})
  {
    // Both trees lose the same keywords, since a node dropped on one side alone would make equal
    // definitions differ.
    for (const auto& keyword : keywords)
      remove_keyword(*tree, keyword);
    if (!strict)
    {
      remove_keyword(*tree, "PROJECTION_NAME");
      remove_name_only_nodes(*tree, "DATUM");
    }
  }
  return first.equals(second, strict);
}

bool same_definition(const std::string& a, const std::string& b)
{
  // Two texts that differ just by an AUTHORITY["EPSG","4326"] node are the same here, and so are
  // two that differ just in their UNIT nodes.
  return same_wkt_ignoring(a, b, {"METADATA", "AUTHORITY", "UNIT"}, false);
}

std::vector<std::string> geoid_model_files(const std::string& wkt)
{
  std::vector<wkt_object> nodes;
  // The parsed tree is a temporary that ends with this statement, so the matches are collected as
  // node objects and not as pointers into it.
  wkt_object(wkt).find_all_with_value("PARAMETER", "geoid_model_file", nodes);
  std::vector<std::string> files;
  files.reserve(nodes.size());
  // Value 0 is the parameter's name and value 1 the file: PARAMETER["geoid_model_file","a.gtx"]
  // gives "a.gtx".
  for (const auto& node : nodes)
    files.push_back(node.value(1));
  return files;
}

} // namespace Rux::geo2::wkt

namespace Rux::geo2
{

namespace
{

// The EPSG code of a GEOGCS: its own authority, else what identification finds.
epsg_dataset::code_t geographic_code_of(epsg_dataset& dataset, const wkt::wkt_object& node, const std::string& text)
{
  if (const wkt::wkt_object* authority = node.child_with_value("AUTHORITY", "EPSG"))
    return authority->value_as_int(1);
  epsg_crs_codes codes;
  dataset.identify_crs(text, codes);
  return codes.geographic_code;
}

} // namespace

std::string find_same_geographic_crs(epsg_dataset& dataset, const std::string& crs, const std::string& list)
{
  if (crs.empty() || list.empty())
    return {};
  const wkt::wkt_object reference(crs);
  const wkt::wkt_object candidates(list);
  // The reference must begin with a GEOGCS; a projected system gives an empty result even though
  // it contains one.
  const wkt::wkt_object* first = reference.child_at(0);
  if (!first || first->keyword != "GEOGCS")
    return {};
  const epsg_dataset::code_t code = geographic_code_of(dataset, *first, crs);
  // Code 0 stands for no code. Without this test, an unidentified reference would match the first
  // candidate that is unidentified too.
  if (code == 0)
    return {};
  std::vector<wkt::wkt_object> systems;
  candidates.find_all("GEOGCS", systems);
  for (const auto& system : systems)
  {
    // The same compact text serves for identification and as the result.
    const std::string text = system.to_string(false);
    if (geographic_code_of(dataset, system, text) == code)
      return text;
  }
  return {};
}

bool write_text_file(const std::string& text, const std::string& path)
{
  return WriteFileAtomically(path, text);
}

} // namespace Rux::geo2
