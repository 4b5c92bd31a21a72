#pragma once
// The pieces every generated WKT text shares - the EPSG AUTHORITY clause and quoted
// names - and the tree edits that give reference-system nodes their missing EPSG
// authorities and the dataset's names, carrying renames through a whole tree.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_caches.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_authority : public epsg_types
{
public:
  explicit epsg_authority(epsg_caches& caches);
  epsg_authority(const epsg_authority&) = delete;
  epsg_authority& operator=(const epsg_authority&) = delete;

  // Authorities, quoting and dataset names in WKT.
  // Rename maps hold names as they stand in quoted values (a quote doubled).
  static std::string authority_wkt(code_t code);
  // Both double an embedded quote, so a name can never end the quoted value early.
  static std::string quote_text(const char* text);
  static std::string quote_string(const std::string& text);
  static bool ensure_authority(wkt::wkt_object* node, code_t code);
  static bool ensure_authorities(wkt::wkt_object* root, const std::string& keyword, code_t code);
  bool apply_dataset_name(wkt::wkt_object* root, const std::string& keyword, std::string& old_name,
                          std::string& new_name) const;
  bool apply_dataset_names(wkt::wkt_object* root, rename_map& renames) const;
  static bool rename_node(wkt::wkt_object* node, const rename_map& renames);
  static bool rename_nodes(wkt::wkt_object* node, const rename_map& renames);
  static void collapse_repeats(std::string& text, char c);

private:
  epsg_caches& caches_;
};

// Plain, case-sensitive substring test; an empty part is always contained.
bool text_contains(const std::string& text, const std::string& part);

} // namespace Rux::geo2
