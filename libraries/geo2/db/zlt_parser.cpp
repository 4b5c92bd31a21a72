/*
 * Loads a coordinate manager from the header block of a survey database. The parser walks the
 * blocks through a bounded reader until it meets type 33, loads that payload, splits it into
 * records by id and hands the index to init, which runs the decoders in a fixed order. The index
 * only points into the loaded block, so the block must live until init returns.
 */
#include "libraries/geo2/db/zlt_parser.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "libraries/core/buffer_read_error.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/db/vertical_datums.h"
#include "libraries/geo2/db/zlt_decoders.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "platform/win32/FileStream.h"

namespace Rux::geo2::db
{
namespace
{

constexpr uint32_t kHeaderBlock = 33;
constexpr int32_t kIndexEllipsoidId = 13;
constexpr int32_t kIndexChartDatumId = 228;
// An entry's frame around its payload: size, flag and record id before it, the link after.
constexpr size_t kEntryHead = 9;
constexpr size_t kEntryLink = 4;

} // namespace

bounded_stream_reader::bounded_stream_reader(std::istream& in, uint64_t consumed, uint64_t total)
    : in_(in), consumed_(consumed), total_(total)
{}

void bounded_stream_reader::read_bytes(void* out, uint64_t n)
{
  // Checked before the stream is touched, so a refused read moves neither the position nor the
  // count.
  if (n > remaining())
    throw Rux::end_of_stream_read_error();
  in_.read(static_cast<char*>(out), std::streamsize(n));
  if (!in_ || uint64_t(in_.gcount()) != n)
    throw Rux::end_of_stream_read_error();
  consumed_ += n;
}

uint32_t bounded_stream_reader::read_uint32()
{
  uint32_t value = 0;
  read_bytes(&value, sizeof value);
  return value;
}

void bounded_stream_reader::read_block_header(uint32_t& type, uint32_t& length)
{
  type = read_uint32();
  length = read_uint32();
}

void bounded_stream_reader::skip(uint64_t n)
{
  // A seek past the end of a file can succeed, so the stream state alone would not reveal a length
  // that is too large.
  if (n > remaining())
    throw Rux::end_of_stream_read_error();
  in_.seekg(std::streamoff(n), std::ios::cur);
  if (!in_)
    throw Rux::end_of_stream_read_error();
  consumed_ += n;
}

record_index index_header_block(const uint8_t* block, size_t size)
{
  record_index index;
  size_t pos = 0;
  // An entry is accepted only when it fits together with its link, so pos never exceeds size and
  // the unsigned difference cannot wrap. A payload of 36 bytes makes an entry of 9 + 36 + 4 = 49.
  while (size - pos >= kEntryHead)
  {
    int32_t payload = 0;
    int32_t id = 0;
    std::memcpy(&payload, block + pos, 4);
    std::memcpy(&id, block + pos + 5, 4);
    const size_t start = pos + kEntryHead;
    // The sign is tested before the cast, which would turn a negative size into a huge one. A
    // misfit ends the walk but keeps the records found so far.
    if (payload < 0 || size_t(payload) + kEntryLink > size - start)
      break;
    if (id != 0)
      index[id].push_back(record_view{block + start, size_t(payload)});
    pos = start + size_t(payload) + kEntryLink;
  }
  return index;
}

void init(const record_index& index, coordinate_manager* manager, bool build_operations)
{
  const shift_model_list* shifts = default_shift_model_list();
  if (!shifts || shifts->empty())
    std::cerr << "Rux::geo2::db::init"
              << ": Encountered empty shift_model_list object." << std::endl;
  const geoid_model_list* geoids = default_geoid_model_list();
  if (!geoids || geoids->empty())
    std::cerr << "Rux::geo2::db::init"
              << ": Encountered empty geoid_model_list object." << std::endl;

  decode_survey_unit(index, manager);
  decode_angular_unit(index, manager);
  decode_datums(index, manager);
  decode_projection(index, manager);
  decode_harn_companions(index, manager);
  decode_datum_shift(index, manager);

  if (manager)
  {
    const auto& charts = records_of(index, kIndexChartDatumId);
    sDatumDef chart{};
    // Only the chart datum's own definition (bytes 16 to 591) is read.
    if (!charts.empty() && charts.front().size >= offsetof(sHdrChartDatumRecord, datumDefs) + sizeof chart)
    {
      std::memcpy(&chart, charts.front().data + offsetof(sHdrChartDatumRecord, datumDefs), sizeof chart);
      if (const vertical_datum* v = make_vertical_datum(chart, manager))
        manager->set_item_name(item_kind::vertical_datum, trim_right(v->name));
    }
  }

  decode_local_grid(index, manager);

  // Comes last, once every decoder has added its part to the manager.
  if (manager && build_operations)
    manager->build_operations();
}

zlt_parser::zlt_parser() = default;

zlt_parser::zlt_parser(const std::filesystem::path& database, bool build_operations)
{
  Rux::InFile in(database, std::ios::binary);
  if (!in)
    throw geo_error("zlt parser - could not open file stream");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 on failure, which must be caught before the cast below makes it a huge limit.
  if (size < 0 || !in)
    throw geo_error("zlt parser - could not open file stream");
  bounded_stream_reader reader(in, 0, uint64_t(size));
  parse(reader, build_operations);
}

zlt_parser::zlt_parser(bounded_stream_reader& reader, bool build_operations)
{
  parse(reader, build_operations);
}

zlt_parser::~zlt_parser() = default;

void zlt_parser::parse(bounded_stream_reader& reader, bool build_operations)
{
  uint32_t length = 0;
  bool found = false;
  try
  {
    // Every header takes 8 bytes of the file, so an absurd count ends at the file's end.
    const uint32_t count = reader.read_uint32();
    for (uint32_t i = 0; i < count && !found; ++i)
    {
      uint32_t type = 0;
      reader.read_block_header(type, length);
      // Stopping before the skip leaves the reader at the first byte of the payload.
      if (type == kHeaderBlock)
        found = true;
      else
        reader.skip(length);
    }
  }
  catch (const std::exception&)
  {
    // A stream that ends during the walk is reported as a missing header record, not as a read
    // error.
    found = false;
  }
  if (!found || length == 0)
    throw geo_error("zlt parser - no P2/94 record available");
  // Tested before the buffer is made, so a length beyond the remaining bytes never reaches the
  // allocation.
  if (reader.remaining() < length)
    throw Rux::array_read_error();
  std::vector<uint8_t> block(length);
  reader.read_bytes(block.data(), length);

  const record_index index = index_header_block(block.data(), block.size());
  coordinate_manager manager;
  // Without an ellipsoid record nothing is decoded and the result is a default manager.
  if (index.count(kIndexEllipsoidId))
    init(index, &manager, build_operations);
  manager_ = manager;
}

} // namespace Rux::geo2::db
