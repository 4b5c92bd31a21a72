/*
 * Holds the fixed naming knowledge of the dataset and the text routines that bring names to a
 * comparable form. The constructor copies the constant tables into lookup containers for datum
 * aliases, parameter keys and unsupported methods. The sanitising functions reduce a name to ASCII
 * letters, digits, plus signs and single underscores in a chosen case, so that different spellings
 * of one name meet in the same key. None of the text routines depends on the process locale.
 */
#include "libraries/geo2/epsg/epsg_names.h"

#include <charconv>
#include <iterator>
#include <utility>

namespace Rux::geo2
{

namespace
{

// Datum names of older conventions to the dataset's names; keys exactly as written.
constexpr std::pair<const char*, const char*> legacy[] = {
    {"Ireland TM 1965", "Geodetic Datum of 1965"},
    {"Amoco Trinidad", "Naparima 1955"},
    {"Australia AGD 1966", "Australian Geodetic Datum 1966"},
    {"Camacupa Angola", "Camacupa"},
    {"Cape Arc 1950", "Arc 1950"},
    {"Dutch Datum (RD)", "Amersfoort"},
    {"Bellevue IGN", "Bellevue"},
    {"Naparima", "Naparima 1972"},
    {"New Zealand 1949", "New Zealand Geodetic Datum 1949"},
    {"OS GB 1936", "OSGB 1936"},
    {"OS GB 1970", "OSGB 1970 (SN)"},
    {"South America 1969", "South American Datum 1969"},
    {"Tristan Astro 1968", "Tristan 1968"},
    {"Christmas Island", "Christmas Island Datum 1985"},
    {"Yof Astro 1967", "Yoff"},
    {"ETRS89 (EUREF89)", "European Terrestrial Reference System 1989"},
    {"Amer. Samoa 1962", "American Samoa 1962"},
    {"Antigua Astro 1943", "Antigua 1943"},
    {"Ascension 1958", "Ascension Island 1958"},
    {"Australia AGD 1984", "Australian Geodetic Datum 1984"},
    {"Australia GDA 1994", "Geocentric Datum of Australia 1994"},
    {"Austria MGI", "Militar-Geographische Institut"},
    {"Ayabelle", "Ayabelle Lighthouse"},
    {"Azores Meteo 1939", "Azores Occidental Islands 1939"},
    {"Azores Sao Braz", "Azores Oriental 1940"},
    {"Batavia (Djakarta)", "Batavia (Jakarta)"},
    {"Belgium 1950", "Reseau National Belge 1950"},
    {"Belgium 1972", "Reseau National Belge 1972"},
    {"Bogota", "Bogota 1975"},
    {"Kusaie Astro 1951", "Kusaie 1951"},
    {"Cayman LC5 1961", "Sister Islands Geodetic Datum 1961"},
    {"Chatham Astro 1971", "Chatham Islands Datum 1971"},
    {"China GDZ 1980", "Xian 1980"},
    {"Chua Astro", "Chua"},
    {"Cocos Anna 1 1965", "Cocos Islands 1965"},
    {"Corrego Alegre", "Corrego Alegre 1961"},
    {"Czech. S-JTSK", "System Jednotne Trigonometricke Site Katastralni"},
    {"Finland KKJ 1970", "Kartastokoordinaattijarjestelma (1966)"},
    {"Glonass PZ90", "Parametrop Zemp 1990"},
    {"Greek GRS 1987", "Greek Geodetic Reference System 1987"},
    {"Hartebeesthoek1994", "Hartebeesthoek94"},
    {"Hjörsey 1955", "Hjorsey 1955"},
    {"Hungarian HD 1972", "Hungarian Datum 1972"},
    {"Hu-Tzu-Shan", "Hu Tzu Shan 1950"},
    {"Indian India Nepal", "Nepal 1981"},
    {"Indonesian 1974", "Indonesian Datum 1974"},
    {"Iraq Kuwait 1992", "Iraq-Kuwait Boundary Datum 1992"},
    {"IwoJima Astro 1945", "Iwo Jima 1945"},
    {"Johnston 1961", "Johnston Island 1961"},
    {"Kerguelen 1949", "IGN 1962 Kerguelen"},
    {"Malaysia GDM 2000", "Geodetic Datum of Malaysia 2000"},
    {"Lisbon D73", "Lisbon 1937"},
    {"Lithuania LKS 1994", "Lithuania 1994 (ETRS89)"},
    {"Luxembourg NT", "Luxembourg 1930"},
    {"Madrid 1870", "Madrid 1870 (Madrid)"},
    {"Marcus Astro 1952", "Marcus Island 1952"},
    {"Martinique", "Martinique 1938"},
    {"Mayotte Combani", "Combani 1950"},
    {"Midway Astro 1961", "Midway 1961"},
    {"New French NTF", "Nouvelle Triangulation Francaise"},
    {"North Sahara 1959", "Nord Sahara 1959"},
    {"Oman 1993", "PDO Survey Datum 1993"},
    {"Portugal 1973", "Datum 73"},
    {"Rauenberg", "Rauenberg Datum/83"},
    {"Romania 1933", "Dealul Piscului 1933"},
    {"Romania 1970", "Dealul Piscului 1970"},
    {"S-42 Pulkovo 1942", "Pulkovo 1942"},
    {"Samoa Islands 1962", "American Samoa 1962"},
    {"Singapore", "SVY21"},
    {"St.Helena DOS 71/4", "St. Helena 1971"},
    {"Stockholm RT 1938", "Stockholm 1938"},
    {"Stockholm RT 1990", "Rikets koordinatsystem 1990"},
    {"Swiss CH1903+", "CH1903+"},
    {"Swiss CHTRF95", "Swiss Terrestrial Reference Frame 1995"},
    {"Tern Astro 1961", "Tern Island 1961"},
    {"Yemen 1996", "Yemen National Geodetic Network 1996"},
    {"SIRGAS 2000", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
    {"SIRGAS 1995", "Sistema de Referencia Geocentrico para America del Sur 1995"},
};

// The keys are spelled as sanitize_name writes them in case style 4, which is why "OF" is in
// capitals: "Ordinate 1 of evaluation point" becomes "Ordinate_1_OF_Evaluation_Point". A new key
// must follow that spelling to be found.
constexpr std::pair<const char*, const char*> keys[] = {
    {"X_Axis_Translation", "dx"},
    {"Y_Axis_Translation", "dy"},
    {"Z_Axis_Translation", "dz"},
    {"X_Axis_Rotation", "ex"},
    {"Y_Axis_Rotation", "ey"},
    {"Z_Axis_Rotation", "ez"},
    {"Scale_Difference", "ppm"},
    {"Ordinate_1_OF_Evaluation_Point", "cx"},
    {"Ordinate_2_OF_Evaluation_Point", "cy"},
    {"Ordinate_3_OF_Evaluation_Point", "cz"},
    {"Rate_OF_Change_OF_X_Axis_Translation", "rate_dx"},
    {"Rate_OF_Change_OF_Y_Axis_Translation", "rate_dy"},
    {"Rate_OF_Change_OF_Z_Axis_Translation", "rate_dz"},
    {"Rate_OF_Change_OF_X_Axis_Rotation", "rate_ex"},
    {"Rate_OF_Change_OF_Y_Axis_Rotation", "rate_ey"},
    {"Rate_OF_Change_OF_Z_Axis_Rotation", "rate_ez"},
    {"Rate_OF_Change_OF_Scale_Difference", "rate_ppm"},
    {"Parameter_Reference_Epoch", "t_0"},
    {"Transformation_Reference_Epoch", "t_trans"},
};

// The keys keep their "D_" prefix, so they have to be looked up before it is stripped. They cover
// names the general expansion would not complete: "D_European_1950" would end as "European 1950",
// without the word "Datum".
constexpr std::pair<const char*, const char*> prefixed[] = {
    {"D_North_American_1983_CSRS98", "NAD83 Canadian Spatial Reference System"},
    {"D_Swiss_TRF_1995", "Swiss Terrestrial Reference Frame 1995"},
    {"D_North_American_1983_HARN", "NAD83 (High Accuracy Reference Network)"},
    {"D_NAD_1983_NSRS2007", "NAD83 (National Spatial Reference System 2007)"},
    {"D_European_1950_ED77", "European Datum 1950(1977)"},
    {"D_S_JTSK", "System Jednotne Trigonometricke Site Katastralni"},
    {"D_Yemen_NGN_1996", "Yemen National Geodetic Network 1996"},
    {"D_NZGD_2000", "New Zealand Geodetic Datum 2000"},
    {"D_SIRGAS", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
    {"D_Pulkovo_1942_Adj_1983", "Pulkovo 1942(83)"},
    {"D_Pulkovo_1942_Adj_1958", "Pulkovo 1942(58)"},
    {"D_Australian_1966", "Australian Geodetic Datum 1966"},
    {"D_Australian_1984", "Australian Geodetic Datum 1984"},
    {"D_Lisbon", "Lisbon 1937"},
    {"D_Belge_1950", "Reseau National Belge 1950"},
    {"D_European_1950", "European Datum 1950"},
    {"D_European_1987", "European Datum 1987"},
    {"D_Hungarian_1972", "Hungarian Datum 1972"},
    {"D_Indonesian_1974", "Indonesian Datum 1974"},
    {"D_Provisional_S_American_1956", "Provisional South American Datum 1956"},
    {"D_Mporaloko", "M'poraloko"},
    {"D_North_American_1927", "North American Datum 1927"},
    {"D_North_American_Michigan", "NAD27 Michigan"},
    {"D_North_American_1983", "North American Datum 1983"},
    {"D_South_American_1969", "South American Datum 1969"},
    {"D_Belge_1972", "Reseau National Belge 1972"},
    {"D_NAD_1927_Definition_1976", "North American Datum 1927 (1976)"},
    {"D_NAD_1927_CGQ77", "North American Datum 1927 (CGQ77)"},
    {"D_RGFG_1995", "Reseau Geodesique Francais Guyane 1995"},
    {"D_RGR_1992", "Reseau Geodesique de la Reunion 1992"},
    {"D_European_1979", "European Datum 1979"},
    {"D_SIRGAS_2000", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
};

// Krovak variants, Colombia Urban, Tunisia Mining Grid, Bonne, Guam, modified
// azimuthal equidistant, Lambert cylindrical equal area, topocentric conversions and
// vertical perspective.
constexpr epsg_names::code_t unsupported[] = {1041, 1042, 1043, 1052, 9816, 9819, 9827,
                                              9831, 9832, 9834, 9835, 9836, 9837, 9838};

// Fixed ASCII ranges, so the bytes of accented letters in UTF-8 count as separators whatever the
// locale. The plus sign is kept because it tells "CH1903+" from "CH1903".
bool is_kept(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+';
}

// Changes only A to Z, so the same name gives the same key on every machine.
char to_lower(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char to_upper(char c)
{
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// Style 1 gives upper case, 2 lower case and 4 capitalised words; any other value leaves the case
// alone. "NAD83 (HARN)" becomes "nad83_harn" in style 2 and "Nad83_Harn" in style 4. An empty name
// returns false and stays empty, without the prefix.
bool epsg_names::sanitize_name(const std::string& prefix, std::string& name, int case_style)
{
  if (name.empty())
    return false;
  std::string out;
  out.reserve(name.size() + prefix.size());
  for (char c : name)
  {
    // An underscore already in the name is treated like any replaced character, so a mixed run
    // such as "_ (" also shrinks to one.
    const char kept = is_kept(c) ? c : '_';
    if (kept == '_' && !out.empty() && out.back() == '_')
      continue;
    out += kept;
  }
  // Trailing separators go, while a run at the start leaves one underscore. A name made only of
  // separators becomes empty here, and the result is then the bare prefix, still with true.
  while (!out.empty() && out.back() == '_')
    out.pop_back();
  switch (case_style)
  {
  case 1:
    for (char& c : out)
      c = to_upper(c);
    break;
  case 2:
    for (char& c : out)
      c = to_lower(c);
    break;
  case 4: {
    // Everything is lowered first, so the result does not depend on the case the name came in.
    for (char& c : out)
      c = to_lower(c);
    size_t start = 0;
    // The bound includes the size itself so that the step past the last word ends the loop; an
    // empty text makes one pass that changes nothing.
    while (start <= out.size())
    {
      size_t end = out.find('_', start);
      if (end == std::string::npos)
        end = out.size();
      // Words of more than three characters get a capital first letter, and shorter ones are put
      // wholly in capitals. "Mercator (1SP)" thus gives "Mercator_1SP", but "of" also becomes
      // "OF".
      if (end - start > 3)
      {
        out[start] = to_upper(out[start]);
      }
      else
      {
        for (size_t i = start; i < end; ++i)
          out[i] = to_upper(out[i]);
      }
      // Skips the underscore. An underscore at the start makes an empty first word, which passes
      // through the short branch unchanged.
      start = end + 1;
    }
    break;
  }
  default: break;
  }
  // The prefix is added last, so it keeps its own case and characters.
  name = prefix + out;
  return true;
}

// Leaves the given name untouched. The success flag is dropped, so an empty name simply comes back
// empty, even when a prefix is given.
std::string epsg_names::sanitized_name(const std::string& prefix, const std::string& name, int case_style)
{
  std::string out = name;
  sanitize_name(prefix, out, case_style);
  return out;
}

// Assignment through the index means that if a key stood twice in a table, the later row would
// win.
epsg_names::epsg_names()
{
  for (const auto& [key, value] : legacy)
    legacy_datum_aliases_[key] = value;
  for (const auto& [key, value] : keys)
    parameter_keys_[key] = value;
  for (const auto& [key, value] : prefixed)
    prefixed_datum_aliases_[key] = value;
  unsupported_methods_.insert(std::begin(unsupported), std::end(unsupported));
}

// Six significant digits, so the text can be rounded: 0.9996 and 500000 stay as they are, but
// 1234567 becomes "1.23457e+06". It does not always give back the exact value.
std::string epsg_names::number_text(double value)
{
  // %g without the process locale.
  char buffer[64];
  // With six digits even the longest result, such as "-1.23457e-308", is far shorter than the
  // buffer, so the error code needs no test.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  // to_chars writes no terminating zero, so the end of the text has to come from the returned
  // pointer.
  return std::string(buffer, result.ptr);
}

} // namespace Rux::geo2
