/*
 * Keeps a fixed table of tidal surfaces and turns an entry into the name or the WKT of a vertical
 * coordinate system. Lookups and filtered lists scan the table and hand out pointers into it, so
 * their results live only as long as the catalogue. Building WKT first resolves the text to an
 * entry, then asks the dataset for a ready system, and composes one from the parts only when there
 * is none. The dataset pointer may be null, and each use of it is guarded.
 */
#include "libraries/geo2/epsg/tidal_datums.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_dataset.h"

namespace Rux::geo2::wkt
{

// The dataset is borrowed: it is not deleted here and must outlive the catalogue. Entries are
// sorted by abbreviation, which is the order that indexes and lists expose. A library code equals
// the entry's zero-based position plus 2, for example 35 for MTL at position 33, so inserting a
// row breaks that pattern. In this table is_epsg is true exactly for the codes from 1024 up; keep
// the two in step.
tidal_datum_catalogue::tidal_datum_catalogue(epsg_dataset* dataset)
    : dataset_(dataset), entries_{
                             {2, "Approximate Lowest Astronomical Tide", "ALAT", false},
                             {3, "Approximate Mean Low Water Springs", "AMLS", false},
                             {4, "Approximate Mean Low Water Tide", "AMLT", false},
                             {5, "Approximate Mean Low Water", "AMLW", false},
                             {6, "Approximate Mean Sea Level", "AMSL", false},
                             {7, "Equinoctial Spring Low Water", "ESLW", false},
                             {1082, "Highest Astronomical Tide", "HAT", true},
                             {1084, "Higher High Water Large Tide", "HHLT", true},
                             {10, "Highest Normal High Water", "HNHR", false},
                             {11, "Higher High Water", "HRHW", false},
                             {12, "Highest High Water", "HTHW", false},
                             {1094, "High Water", "HW", true},
                             {14, "High Water Springs", "HWS", false},
                             {15, "Indian Spring High Water", "ISHW", false},
                             {1085, "Indian Spring Low Water", "ISLW", true},
                             {1080, "Lowest Astronomical Tide", "LAT", true},
                             {1083, "Lower Low Water Large Tide", "LLLT", true},
                             {19, "Lowest Low Water Springs", "LLWS", false},
                             {20, "Lower Low Water", "LRLW", false},
                             {21, "Lowest Low Water", "LTLW", false},
                             {1093, "Low Water", "LW", true},
                             {23, "Low Water Springs", "LWS", false},
                             {1090, "Mean Higher High Water", "MHHW", true},
                             {25, "Mean Higher Water", "MHRW", false},
                             {1092, "Mean High Water", "MHW", true},
                             {27, "Mean High Water Neaps", "MHWN", false},
                             {1088, "Mean High Water Springs", "MHWS", true},
                             {1086, "Mean Lower Low Water Springs", "MLLS", true},
                             {1089, "Mean Lower Low Water", "MLLW", true},
                             {1091, "Mean Low Water", "MLW", true},
                             {32, "Mean Low Water Neaps", "MLWN", false},
                             {1087, "Mean Low Water Springs", "MLWS", true},
                             {5100, "Mean Sea", "MSL", true},
                             {35, "Mean Tide Level", "MTL", false},
                             {36, "Nearly Lowest Low Water", "NLLW", false},
                             {37, "Neap Tide", "NT", false},
                             {38, "Spring Tide", "ST", false},
                             {5113, "Instantaneous Water Level", "UNCORRECTED", true},
                         }
{}

// An index past the end gives null instead of reading outside the table.
const tidal_datum* tidal_datum_catalogue::entry_at(size_t index) const
{
  return index < entries_.size() ? &entries_[index] : nullptr;
}

const tidal_datum* tidal_datum_catalogue::find(int64_t code) const
{
  for (const tidal_datum& d : entries_)
  {
    if (d.code == code)
      return &d;
  }
  return nullptr;
}

// The match is exact and respects case: "MLLW" is found, "mllw" is not. Empty text matches
// nothing, since no entry has an empty name or abbreviation.
const tidal_datum* tidal_datum_catalogue::find(const std::string& text) const
{
  for (const tidal_datum& d : entries_)
  {
    if (d.name == text || d.abbreviation == text)
      return &d;
  }
  return nullptr;
}

// Filters 1 and 2 currently select the same entries, because the flag and the code range agree in
// every row.
bool tidal_datum_catalogue::passes(const tidal_datum& d, int filter) const
{
  return filter == 0 || (filter == 1 && d.code >= 1024) || (filter == 2 && d.is_epsg);
}

std::vector<const std::string*> tidal_datum_catalogue::names(int filter) const
{
  std::vector<const std::string*> out;
  for (const tidal_datum& d : entries_)
  {
    if (passes(d, filter))
      out.push_back(&d.name);
  }
  return out;
}

// It uses the same filter and order as names(), so equal positions in the two results belong to
// the same entry.
std::vector<const std::string*> tidal_datum_catalogue::abbreviations(int filter) const
{
  std::vector<const std::string*> out;
  for (const tidal_datum& d : entries_)
  {
    if (passes(d, filter))
      out.push_back(&d.abbreviation);
  }
  return out;
}

// The name is put together in a fixed order: surface, direction, location, years, unit. "Mean Low
// Water" with height, location "Dover", no epoch and unit 9002 gives "Mean Low Water height at
// Dover (ft)".
std::string tidal_datum_catalogue::vertical_crs_name(const std::string& name, int64_t unit_code, bool height,
                                                     bool normalise, const std::string& location, int32_t epoch_start,
                                                     int32_t epoch_years) const
{
  std::string out = name + (height ? " height" : " depth");
  if (!location.empty())
    out += " at " + location;
  // The end year is inclusive: a start of 1983 with 19 years gives "1983-2001". A start of 0 means
  // no epoch.
  if (epoch_start != 0)
    out += std::to_string(epoch_start) + "-" + std::to_string(epoch_start + epoch_years - 1);
  // The two foot units have fixed short suffixes and need no dataset. Unit 9001 adds nothing, and
  // neither does a unit that the dataset cannot find.
  if (unit_code == 9002)
    out += " (ft)";
  else if (unit_code == 9003)
    out += " (ftUS)";
  else if (unit_code != 9001 && dataset_)
  {
    unit_of_measure unit;
    if (dataset_->find_unit(unit_code, unit))
      out += " (" + unit.name + ")";
  }
  // This runs last so that the location and the unit suffix are cleaned along with the rest. The
  // call is static and works without a dataset.
  if (normalise)
    epsg_dataset::sanitize_name("", out, 0);
  return out;
}

std::string tidal_datum_catalogue::vertical_crs_wkt(const std::string& text, int64_t unit_code, bool height,
                                                    bool normalise, const std::string& location, int32_t epoch_start,
                                                    int32_t epoch_years) const
{
  const tidal_datum* d = find(text);
  // Text that matches no entry gives an empty string.
  if (!d)
    return {};
  std::string errors;
  if (dataset_)
  {
    // A nonzero code means the dataset has a system for this datum, unit and direction. Its WKT is
    // returned as it is, so location, epoch and normalise have no effect on this path.
    if (const epsg_dataset::code_t crs = dataset_->vertical_crs_code_by_direction(d->code, unit_code, height))
      return dataset_->vertical_crs_wkt(crs, errors);
  }
  std::string datum;
  // Library codes are written under the RUX authority so that they cannot be taken for EPSG codes;
  // "MTL" gives AUTHORITY["RUX","35"].
  if (d->code < 1024)
    datum = "VERT_DATUM[\"" + d->name + "\",2006,AUTHORITY[\"RUX\",\"" + std::to_string(d->code) + "\"]]";
  else if (dataset_)
    datum = dataset_->vertical_datum_wkt(d->code, errors);
  const std::string unit = dataset_ ? dataset_->uom_wkt(unit_code, errors) : std::string();
  // The name is built from the entry, not from the caller's text, so "MTL" yields "Mean Tide Level
  // height". The height flag sets both the word in the name and the axis direction, which keeps
  // them consistent.
  return "VERT_CS[\"" + vertical_crs_name(d->name, unit_code, height, normalise, location, epoch_start, epoch_years) +
         "\"," + datum + "," + unit + "," + (height ? "AXIS[\"height\",UP]" : "AXIS[\"depth\",DOWN]") + "]";
}

} // namespace Rux::geo2::wkt
