#pragma once
// Small operations on parsed WKT lists - the list node the text constructor returns, its
// children the text's top-level nodes - for the coordinate-system database and library
// users: authority and metadata editing, comparisons that ignore chosen keywords, the
// geoid model files a definition names, and the same geographic system found in a list.
// Beside them, saving a text file whole or not at all.

#include "libraries/geo2/wkt/wkt_object.h"

#include <string>
#include <vector>

namespace Rux::geo2
{
class epsg_dataset;
}

namespace Rux::geo2::wkt
{

// From the first top-level node, its first direct AUTHORITY child holding "RUX" ("EPSG").
bool remove_rux_authority(wkt_object& list);
bool remove_epsg_authority(wkt_object& list);
// Every AUTHORITY, every node with the keyword, every name-only node with the keyword (no
// children, one quoted value), at any depth; true when the list has a top-level node.
bool remove_authorities(wkt_object& list);
bool remove_keyword(wkt_object& list, const std::string& keyword);
bool remove_name_only_nodes(wkt_object& list, const std::string& keyword);

// A METADATA node counts only as the last top-level node of a list.
bool strip_metadata(wkt_object& list);
bool take_metadata(wkt_object& list, wkt_object& metadata);
// Replaces (or adds) the list's METADATA; false, with nothing added, when no other
// top-level node remains.
bool replace_metadata(wkt_object& list, const wkt_object& metadata);

bool is_time_dependent_helmert(const wkt_object& tree);
bool is_geocentric_keyword(const std::string& keyword);
bool same_wkt(const std::string& a, const std::string& b, bool strict);
// Not strict also drops PROJECTION_NAME nodes and name-only DATUM nodes.
bool same_wkt_ignoring(const std::string& a, const std::string& b, const std::vector<std::string>& keywords,
                       bool strict);
// Equal but for METADATA, AUTHORITY and UNIT nodes (and what not-strict drops).
bool same_definition(const std::string& a, const std::string& b);
std::vector<std::string> geoid_model_files(const std::string& wkt);

} // namespace Rux::geo2::wkt

namespace Rux::geo2
{

// The first GEOGCS of the list whose EPSG code (its authority, else identified) is that
// of the given geographic system, as compact text; empty when none.
std::string find_same_geographic_crs(epsg_dataset& dataset, const std::string& crs, const std::string& list);

// Replaces the file with the text through the atomic save: false when any step failed,
// and then the old file is untouched.
bool write_text_file(const std::string& text, const std::string& path);

} // namespace Rux::geo2
