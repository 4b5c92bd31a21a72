/*
 * Turns the name of a vertical datum or height system into an EPSG code, first by keyword rules
 * over a lower-cased copy of the name, then by the name lookup of the caches. The datum rules and
 * the system rules share the is_ tests, so both know those families by the same words, but each
 * set carries its own codes. A system rule may also answer with a datum; the direction and unit
 * are then read from the name, and the lookups are asked for a system that fits all three.
 */
#include "libraries/geo2/epsg/epsg_vertical_names.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace Rux::geo2
{

epsg_vertical_names::epsg_vertical_names(epsg_caches& caches, epsg_lookups& lookups)
    : caches_(caches), lookups_(lookups)
{}

namespace
{

using code_t = epsg_vertical_names::code_t;

// The name lower-cased in the C locale (A-Z only) and its first token.
struct vertical_name
{
  explicit vertical_name(const std::string& name) : low(name)
  {
    // Keywords are compared byte by byte, so they must be written in lower case. Bytes outside
    // A-Z, such as those of UTF-8 letters, stay as they are, which the mangled French name below
    // depends on.
    for (char& c : low)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    // With no space or underscore find_first_of gives npos and the whole name is the first token:
    // "NAP height" and "nap_x" both give "nap", "NAP" gives itself.
    first = low.substr(0, low.find_first_of(" _"));
  }
  bool has(std::string_view part) const { return low.find(part) != std::string::npos; }
  bool any(std::initializer_list<std::string_view> parts) const
  {
    for (auto part : parts)
      if (has(part))
        return true;
    return false;
  }
  bool ends_with(std::string_view part) const
  {
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the part.
    return low.size() >= part.size() && low.compare(low.size() - part.size(), part.size(), part) == 0;
  }

  std::string low;
  std::string first;
};

// What a rule decided: a code, a datum to go on from (system rules only), or the fallback.
struct rule_result
{
  enum kind_t
  {
    fallback,
    code,
    datum,
  } kind = fallback;
  code_t value = 0;
};

struct keyed_code
{
  std::string_view key;
  code_t code;
};

// The first key the name holds gives its code; none gives `otherwise`.
rule_result first_key(const vertical_name& n, std::initializer_list<keyed_code> keys, rule_result otherwise = {})
{
  // List order decides, not the position in the name, so a key that contains another must come
  // before it. With "2000" ahead of "00", a name ending in 2000 gets the code of "2000"; the other
  // way round "00" would take it.
  for (const auto& k : keys)
    if (n.has(k.key))
      return {rule_result::code, k.code};
  return otherwise;
}

rule_result fixed(code_t code)
{
  return {rule_result::code, code};
}

rule_result as_datum(rule_result r)
{
  // A fallback passes through unchanged, so a family whose year is not recognised still goes on to
  // the name caches.
  if (r.kind == rule_result::code)
    r.kind = rule_result::datum;
  return r;
}

// "Reference des altitudes francaises" with its three accented letters each turned into
// the replacement character's bytes, as text of a mangled encoding arrives.
constexpr std::string_view mangled_french_name = "r\xEF\xBF\xBD"
                                                 "f\xEF\xBF\xBD"
                                                 "rence des altitudes fran\xEF\xBF\xBD"
                                                 "aises";
// The literal is split because a hex escape takes in every hex digit after it: "\xBD" followed
// directly by "f" or "a" would be read as one longer escape. The count confirms the split: 31
// plain characters and three replacements of 3 bytes make 40.
static_assert(mangled_french_name.size() == 40);

bool is_egm(const vertical_name& n)
{
  return n.any({"egm", "earth gravitational model"});
}
bool is_ordnance(const vertical_name& n)
{
  return n.any({"ordnance", "odn", "newlyn", "osgm", "ostn"});
}
bool is_north_american(const vertical_name& n)
{
  return n.any({"north american vertical datum", "national geodetic vertical datum", "navd", "ngvd"});
}
bool is_canadian(const vertical_name& n)
{
  return n.any({"canadian geodetic vertical datum", "cgvd"});
}
bool is_raf09(const vertical_name& n)
{
  return (n.has("raf") && n.has("09")) ||
         n.any({"reference des altitudes francaises", mangled_french_name, "francaises"});
}
bool is_evrf(const vertical_name& n)
{
  return n.any({"european vertical reference frame", "evrf"});
}
bool is_australian(const vertical_name& n)
{
  return n.any({"australia", "ahd"});
}
bool is_japanese(const vertical_name& n)
{
  return n.any({"jgd", "jsld", "japan"});
}
bool is_singapore(const vertical_name& n)
{
  return n.any({"shd", "singapore"});
}
bool is_nap(const vertical_name& n)
{
  // "nap" counts only as the whole first token, since as a substring it would also claim a name
  // such as "Naples 1950".
  return n.first == "nap" || n.has("amsterdam");
}
bool is_dhhn(const vertical_name& n)
{
  return n.any({"dhhn", "deutsche"});
}

// The datum rules; nullopt-like `fallback` when none holds.
rule_result datum_rule(const vertical_name& n)
{
  // The two-digit keys match short and long years alike: "EGM96" and "EGM1996" both give 5171. A
  // name with none of them ends here as a fallback, and no later rule is tried.
  if (is_egm(n))
    return first_key(n, {{"08", 1027}, {"96", 5171}, {"84", 5203}});
  if (is_ordnance(n))
    return first_key(n, {{"orkney", 5138}, {"offshore", 1164}}, fixed(5101));
  if (n.has("poolbeg"))
    return fixed(5152);
  if (n.any({"belfast", "lough"}))
    return fixed(5131);
  if (n.has("taw") && n.has("dng"))
    return fixed(5110);
  if (is_north_american(n))
    return first_key(n, {{"29", 5102}, {"88", 5103}});
  if (is_canadian(n))
    return first_key(n, {{"28", 5114}}, fixed(1127));
  if (n.has("lallemand"))
    return fixed(5118);
  if (n.any({"nivellement general de la france", "ngf"}) && n.has("ign"))
    return first_key(n, {{"69", 5119}, {"78", 5120}});
  if (is_raf09(n))
    return fixed(5119);
  if (n.has("rac") && n.has("09"))
    return fixed(5120);
  if (is_evrf(n))
    return first_key(n, {{"2007", 5215}, {"2000", 5129}});
  if (is_australian(n))
    return first_key(n, {{"tasmania", 5112}}, fixed(5111));
  if (n.any({"dvr", "danish", "dansk"}))
    return first_key(n, {{"normal", 5132}, {"nul", 5132}, {"null", 5132}}, fixed(5206));
  if (is_japanese(n))
    return first_key(n, {{"69", 5122}, {"72", 1129}, {"00", 1130}, {"11", 1131}});
  if (is_singapore(n))
    return fixed(1140);
  if (n.first == "n60" || n.has("helsinki"))
    return fixed(5116);
  if (is_nap(n))
    return fixed(5109);
  if (is_dhhn(n))
    return first_key(n, {{"92", 5181}, {"85", 5182}, {"16", 1170}, {"12", 1161}});
  if (n.any({"prvd", "puerto rico"}))
    return fixed(1123);
  // "2000" has to stay ahead of "00", which it contains.
  if (n.has("rikets"))
    return first_key(n, {{"2000", 5208}, {"70", 5117}, {"00", 5209}});
  if (n.any({"nzvd", "zealand"}))
    return first_key(n, {{"09", 1039}, {"16", 1169}});
  return {};
}

// Same scheme as datum_rule, but the codes are those of vertical systems, except where as_datum
// marks a datum whose system still depends on direction and unit.
rule_result crs_rule(const vertical_name& n)
{
  if (is_egm(n))
    return first_key(n, {{"08", 3855}, {"96", 5773}, {"84", 5798}});
  if (is_ordnance(n))
    return first_key(n, {{"orkney", 5740}, {"offshore", 7707}}, fixed(5701));
  if (n.has("poolbeg"))
    return as_datum(fixed(5152));
  if (n.has("belfast"))
    return fixed(5732);
  if (n.has("taw") && n.has("dng"))
    return fixed(5710);
  // The datum alone does not settle the system here: "NAVD88 height (ftUS)" gives datum 5103, and
  // the caller adds the unit.
  if (is_north_american(n))
    return as_datum(first_key(n, {{"29", 5102}, {"88", 5103}}));
  if (is_canadian(n))
    return first_key(n, {{"28", 5713}}, fixed(6647));
  if (n.has("lallemand"))
    return fixed(5719);
  if (n.has("ngf") && n.has("ign"))
    return first_key(n, {{"69", 5720}, {"78", 5721}});
  if (is_raf09(n))
    return fixed(5720);
  if (n.has("rac") && n.has("09"))
    return fixed(5721);
  if (is_evrf(n))
    return first_key(n, {{"2007", 5621}, {"2000", 5730}});
  if (is_australian(n))
    return first_key(n, {{"tasmania", 5712}}, fixed(5711));
  if (n.any({"dvr", "danish"}))
    return fixed(5799);
  if (is_japanese(n))
    return first_key(n, {{"69", 5723}, {"72", 6693}, {"00", 6694}, {"11", 6695}});
  if (is_singapore(n))
    return fixed(6916);
  // Must stay above the "nn" rule: "Finnish height 60" would match there, find neither "2000" nor
  // "54", and end in the fallback.
  if (n.has("n60") || (n.has("finn") && n.has("60")))
    return fixed(5717);
  if (is_nap(n))
    return fixed(5709);
  if (is_dhhn(n))
    return first_key(n, {{"92", 5783}, {"85", 5784}});
  if ((n.has("rh") && n.has("00")) || (n.has("rh") && n.has("70")))
    return first_key(n, {{"2000", 5613}, {"70", 5718}, {"00", 5615}});
  if (n.any({"nn", "normalnull"}))
    return first_key(n, {{"2000", 5941}, {"54", 5776}});
  if (n.any({"fvr09", "faroe"}))
    return fixed(5317);
  return {};
}

} // namespace

epsg_vertical_names::code_t epsg_vertical_names::vertical_datum_code_by_name(const std::string& name) const
{
  // datum_rule never returns the datum kind, so anything but a code means the name lookup.
  const rule_result r = datum_rule(vertical_name(name));
  if (r.kind == rule_result::code)
    return r.value;
  // The lookup gets the name as the caller wrote it, not the lower-cased copy.
  return caches_.code_by_name(caches_.vertical_datum_codes(), name);
}

epsg_vertical_names::code_t epsg_vertical_names::vertical_crs_code_by_name(const std::string& name)
{
  const vertical_name n(name);
  const rule_result r = crs_rule(n);
  if (r.kind == rule_result::code)
    return r.value;
  // In the fallback case the datum comes from the name cache alone; datum_rule is not consulted
  // for systems.
  const code_t datum =
      r.kind == rule_result::datum ? r.value : caches_.code_by_name(caches_.vertical_datum_codes(), name);
  if (datum != 0)
  {
    const std::string direction = n.has("depth") ? "DOWN" : "UP";
    code_t unit = 9001;
    // The order of the tests settles overlaps. "US survey foot" holds both "survey" and "foot" and
    // must reach 9003 before the test for 9002. A name without any unit word keeps 9001, as for
    // metres.
    if (n.ends_with("(m)") || n.ends_with("_m") || n.ends_with(" m") || n.any({"meter", "metre"}))
      unit = 9001;
    else if (n.has("br36"))
      unit = 9095;
    else if (n.ends_with("(ftus)") || n.ends_with("_ftus") || n.ends_with(" ftus") || n.any({"usft", "survey"}))
      unit = 9003;
    else if (n.ends_with("(ft)") || n.ends_with("_ft") || n.ends_with(" ft") || n.any({"feet", "foot"}))
      unit = 9002;
    // Zero means no system has this datum, direction and unit; the search then goes on with the
    // names of the systems themselves.
    if (const code_t code = lookups_.vertical_crs_code(datum, direction, unit))
      return code;
  }
  return caches_.code_by_name(caches_.vertical_crs_codes(), name);
}

} // namespace Rux::geo2
