/*
 * Turns projection method codes into WKT or EPSG style names, and rewrites abbreviated datum names
 * into the dataset's long form. A method is sought in a fixed table first, and the cached dataset
 * name, put into a uniform spelling, serves as the fallback. A datum name is first compared whole
 * with the alias maps of epsg_names; only if none fits does it pass through a fixed series of text
 * replacements, each relying on the form the earlier ones left.
 */
#include "libraries/geo2/epsg/epsg_name_tables.h"

#include <cctype>

namespace Rux::geo2
{

epsg_name_tables::epsg_name_tables(const epsg_names& names, epsg_caches& caches) : names_(names), caches_(caches)
{}

namespace
{

// The epsg text must be set in each row, because projection_method_name makes a std::string from
// it without a null test. Only wkt may be null.
struct projection_names
{
  epsg_name_tables::code_t code;
  const char* wkt; // null: the fallback gives the WKT name
  const char* epsg;
};

// Several codes can share one WKT name: 9810, 9829 and 9830 are all Polar_Stereographic, and only
// the EPSG names tell the variants apart. A WKT name therefore does not always lead back to one
// code.
constexpr projection_names projections[] = {
    {1024, "Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"},
    {1026, "Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"},
    {1027, "Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"},
    {9820, "Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"},
    {1028, "Equidistant_Cylindrical", "Equidistant Cylindrical"},
    {9842, "Equidistant_Cylindrical", "Equidistant Cylindrical"},
    {1029, "Equidistant_Cylindrical_Spherical", "Equidistant Cylindrical Spherical"},
    {9823, "Equidistant_Cylindrical_Spherical", "Equidistant Cylindrical Spherical"},
    {1044, nullptr, "Mercator Variant C"},
    {1051, "Lambert_Conformal_Conic_2SP_Michigan", "Lambert Conformal Conic 2SP Michigan"},
    {9801, "Lambert_Conformal_Conic_1SP", "Lambert Conformal Conic 1SP"},
    {9802, "Lambert_Conformal_Conic_2SP", "Lambert Conformal Conic 2SP"},
    {9803, "Lambert_Conformal_Conic_2SP_Belgium", "Lambert Conformal Conic 2SP Belgium"},
    {9804, "Mercator_1SP", "Mercator 1SP"},
    {9805, "Mercator_2SP", "Mercator 2SP"},
    {9806, "Cassini_Soldner", "Cassini Soldner"},
    {9807, "Transverse_Mercator", "Transverse Mercator"},
    {9824, "Transverse_Mercator", "Transverse Mercator"},
    {9808, "Transverse_Mercator_South_Orientated", "Transverse Mercator South Orientated"},
    {9809, "Oblique_Stereographic", "Oblique Stereographic"},
    {9810, "Polar_Stereographic", "Polar Stereographic Variant A"},
    {9829, "Polar_Stereographic", "Polar Stereographic Variant B"},
    {9830, "Polar_Stereographic", "Polar Stereographic Variant C"},
    {9811, "New_Zealand_Map_Grid", "New Zealand Map Grid"},
    {9812, "Hotine_Oblique_Mercator", "Hotine Oblique Mercator"},
    {9813, "Oblique_Mercator", "Oblique Mercator"},
    {9815, "Oblique_Mercator", "Oblique Mercator"},
    {9818, "Polyconic", "Polyconic"},
    {9822, "Albers_Conic_Equal_Area", "Albers Conic Equal Area"},
    {9825, "Plate_Carree", "Plate Carree"},
    {9826, "Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"},
};

// The pointer refers to the static table and stays valid for the whole run; null means that the
// code has no row.
const projection_names* projection_entry(epsg_name_tables::code_t code)
{
  for (const auto& entry : projections)
  {
    if (entry.code == code)
      return &entry;
  }
  return nullptr;
}

// The long form ends in a blank so that a year written straight after the short form is set apart:
// "ED1950" becomes "European Datum 1950". Doubled blanks are collapsed at the end.
struct abbreviation
{
  const char* shortened;
  const char* expanded;
};

// Steps 1 to 5 run before the NAD rule, the rest after it.
constexpr abbreviation before_nad[] = {
    {"ED", "European Datum "},
    {"WGS", "World Geodetic System "},
    {"CSRS", "Canadian Spatial Reference System "},
    {"NSRS", "National Spatial Reference System "},
    {"HARN", "High Accuracy Reference Network "},
};

// Rows apply in order to text that earlier rows have changed, and match anywhere in the name with
// case respected. A new short form must therefore not occur inside another name or expansion.
constexpr abbreviation after_nad[] = {
    {"SAD", "South American Datum "},
    {"ATS", "Average Terrestrial System "},
    {"AGD", "Australian Geodetic Datum "},
    {"GDA", "Geocentric Datum of Australia "},
    {"RGF", "Reseau Geodesique Francais "},
    {"NTF", "Nouvelle Triangulation Francaise "},
    {"MGI", "Militar-Geographische Institut "},
    {"NGN", "National Geodetic Network "},
    {"QND", "Qatar National Datum "},
    {"JGD", "Japanese Geodetic Datum "},
    {"CSG", "Centre Spatial Guyanais "},
    {"TWD", "Taiwan Datum "},
    {"GDM", "Geodetic Datum of Malaysia "},
    {"ITRF", "International Terrestrial Reference Frame "},
    {"ETRS", "European Terrestrial Reference System "},
    {"ETRF", "European Terrestrial Reference System "},
    {"DHDN", "Deutsches Hauptdreiecksnetz "},
    {"RSRGD", "Ross Sea Region Geodetic Datum "},
    {"NZGD", "New Zealand Geodetic Datum "},
    {"IGM", "Istituto Geografico Militaire "},
    {"RGSPM", "Reseau Geodesique de Saint Pierre et Miquelon "},
    {"POSGAR", "Posiciones Geodesicas Argentinas "},
    {"REGVEN", "Red Geodesica Venezolana "},
    {"S-JTSK", "System Jednotne Trigonometricke Site Katastralni "},
};

// Every occurrence, left to right; the scan resumes after each replacement, so a
// replacement holding the searched text is not expanded again.
void replace_all(std::string& text, const std::string& from, const std::string& to)
{
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool is_digit(char c)
{
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// Code 1044 has a row but no WKT name, so like an unlisted code it takes the cached name:
// "Mercator (variant C)" becomes "Mercator_Variant_C". An unknown code gives an empty text.
std::string epsg_name_tables::wkt_projection_name(code_t method) const
{
  const projection_names* entry = projection_entry(method);
  if (entry && entry->wkt)
    return entry->wkt;
  const auto found = caches_.method_names().find(method);
  if (found == caches_.method_names().end())
    return {};
  // A copy, because sanitize_name rewrites its argument and the cache must keep the dataset's
  // spelling.
  std::string name = found->second;
  epsg_names::sanitize_name("", name, 4);
  return name;
}

std::string epsg_name_tables::projection_method_name(code_t method) const
{
  if (const projection_names* entry = projection_entry(method))
    return entry->epsg;
  const auto found = caches_.method_names().find(method);
  if (found == caches_.method_names().end())
    return {};
  std::string name = found->second;
  epsg_names::sanitize_name("", name, 4);
  // The sanitised form has underscores between words, and the EPSG form wants blanks: "Krovak
  // (North Orientated)" ends as "Krovak North Orientated".
  replace_all(name, "_", " ");
  return name;
}

// Rewrites the name in place. "D_WGS_1984" matches no alias, keeps its four-digit year, loses
// "D_", becomes "WGS 1984" and ends as "World Geodetic System 1984".
void epsg_name_tables::expand_datum_name(std::string& name) const
{
  if (const auto found = names_.legacy_datum_aliases().find(name); found != names_.legacy_datum_aliases().end())
  {
    // An alias result is final. The steps below could spoil it: the year rule would turn
    // "Hartebeesthoek94" back into "Hartebeesthoek1994".
    name = found->second;
    return;
  }
  if (const auto found = names_.prefixed_datum_aliases().find(name); found != names_.prefixed_datum_aliases().end())
  {
    name = found->second;
    return;
  }
  // Two-digit years: "ED50" is ED1950; a pair followed by a third digit is a full year.
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
  {
    if (is_digit(name[i]) && is_digit(name[i + 1]))
    {
      if (i + 2 >= name.size() || !is_digit(name[i + 2]))
      {
        // The pair is copied out first because the replacement changes the text it came from. Each
        // occurrence of that pair gets the century, but a different pair later in the name does
        // not.
        const std::string pair = name.substr(i, 2);
        replace_all(name, pair, "19" + pair);
      }
      break;
    }
  }
  // Comes after the alias lookups because the keys of the prefixed aliases include "D_". The
  // length test keeps a bare prefix from becoming an empty name.
  if (name.size() > 2 && name.compare(0, 2, "D_") == 0)
    name.erase(0, 2);
  if (name.size() > 3 && name.compare(0, 3, "ZD_") == 0)
    name.erase(0, 3);
  replace_all(name, "_", " ");
  // Must precede the network test below, which looks for the long forms: "HARN" is recognised only
  // once it has been written out here.
  for (const auto& a : before_nad)
    replace_all(name, a.shortened, a.expanded);
  // NAD names on a national network keep the EPSG short form ("NAD83(HARN)").
  const bool network = text_contains(name, "Canadian Spatial Reference System") ||
                       text_contains(name, "National Spatial Reference System") ||
                       text_contains(name, "High Accuracy Reference Network") || text_contains(name, "Michigan");
  if (!network)
  {
    replace_all(name, "NAD", "North American Datum ");
  }
  else if (name.compare(0, 3, "NAD") == 0)
  {
    // Takes back the century that the year step added. "NAD83_HARN" had become "NAD1983_HARN" and
    // now reads "NAD83 High Accuracy Reference Network".
    replace_all(name, "1927", "27");
    replace_all(name, "1983", "83");
    // "NAD_1983_HARN" arrives here as "NAD 83" with a blank, which is removed so that both
    // spellings end alike.
    if (name.size() > 3 && name[3] == ' ')
      name.erase(3, 1);
  }
  for (const auto& a : after_nad)
    replace_all(name, a.shortened, a.expanded);
  epsg_authority::collapse_repeats(name, ' ');
}

} // namespace Rux::geo2
