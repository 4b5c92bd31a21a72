#pragma once
// Geodetic header records built field by field from their stored layouts, and the header-list
// block and survey database file that hold them, for the parser's tests and seed corpora.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/record_conversions.h"
#include "libraries/geo2/db/record_index.h"

namespace db_test
{

template <size_t N> void put_text(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline sHdrSurveyUnitRecord survey_unit(const std::string& name, double factor)
{
  sHdrSurveyUnitRecord r{};
  put_text(r.name, name);
  r.metresPerUnit = factor;
  return r;
}

inline sHdrEllipsoidRecord datum(int32_t slot, const std::string& name, const std::string& ellipsoid, double a,
                                 double inverse_flattening, double factor = 1.0, int16_t reference = 0,
                                 int16_t method = 0)
{
  sHdrEllipsoidRecord r{};
  r.number = slot;
  put_text(r.datumName, name);
  put_text(r.ellipsoidName, ellipsoid);
  r.semiMajorAxis = a;
  r.metresPerUnit = factor;
  r.inverseFlattening = inverse_flattening;
  r.shiftReference = reference;
  r.shiftMethod = method;
  return r;
}

inline sHdrProjectionRecord projection(int32_t type, const std::string& name, double factor = 1.0)
{
  sHdrProjectionRecord r{};
  r.type = type;
  r.metresPerUnit = factor;
  put_text(r.name, name);
  return r;
}

inline sDMS lat(double degrees)
{
  return Rux::geo2::db::degrees_to_dms(degrees, true);
}

inline sDMS lon(double degrees)
{
  return Rux::geo2::db::degrees_to_dms(degrees, false);
}

inline sHdrDatumShiftRecord shift(int32_t source, int32_t target, const double (&values)[7], int32_t flags = 0,
                                  int32_t method = 0, int32_t code = 0)
{
  sHdrDatumShiftRecord r{};
  r.sourceDatum = source;
  r.targetDatum = target;
  r.flags = flags;
  r.shiftMethod = method;
  r.shiftCode = code;
  for (int i = 0; i < 3; ++i)
  {
    r.translation[i] = values[i];
    r.rotation[i] = values[3 + i];
  }
  r.scale = values[6];
  return r;
}

// The entries of one header-list block, in order.
class header_block
{
public:
  template <class T> header_block& add(int32_t id, const T& record)
  {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return add_raw(id, std::vector<uint8_t>(p, p + sizeof(T)));
  }
  header_block& add_raw(int32_t id, std::vector<uint8_t> payload)
  {
    entries_.push_back({id, std::move(payload)});
    return *this;
  }

  // The block's bytes: payload size, flag, record id, payload and link for each entry.
  std::vector<uint8_t> bytes() const
  {
    std::vector<uint8_t> out;
    for (const auto& [id, payload] : entries_)
    {
      append(out, int32_t(payload.size()));
      out.push_back(0);
      append(out, id);
      out.insert(out.end(), payload.begin(), payload.end());
      append(out, int32_t(-1));
    }
    return out;
  }

  // An index over the payloads held here (valid while this block lives).
  Rux::geo2::db::record_index index() const
  {
    Rux::geo2::db::record_index index;
    for (const auto& [id, payload] : entries_)
      index[id].push_back({payload.data(), payload.size()});
    return index;
  }

  // The same records in a header list, in order.
  void add_to(CHdrList& list) const
  {
    for (const auto& [id, payload] : entries_)
      list.AddRecord(id, int(payload.size()), payload.data(), -1);
  }

  // A survey database: the block count, a block of another type first, then block 33.
  std::vector<uint8_t> database() const
  {
    std::vector<uint8_t> out;
    append(out, uint32_t(3));
    append(out, uint32_t(7));
    append(out, uint32_t(5));
    out.insert(out.end(), {1, 2, 3, 4, 5});
    const std::vector<uint8_t> block = bytes();
    append(out, uint32_t(33));
    append(out, uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    append(out, uint32_t(8));
    append(out, uint32_t(0));
    return out;
  }

  template <class T> static void append(std::vector<uint8_t>& out, T value)
  {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
  }

private:
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> entries_;
};

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace db_test
