#pragma once
// Reads the coordinate reference system of a survey database into a coordinate manager. The
// parser walks the database's block list to the header-list block, indexes its geodetic
// records by record id and runs the record decoders on them in a fixed order (`init`). Callers
// that hold the header records already index them themselves and call `init` directly.
//
// The file is outside input: every block length and entry size is bounded by what the file and
// the block really hold. The parser throws only its own failures (geo_error, texts beginning
// "zlt parser - "), the end-of-input errors of its bounded readers, and whatever the geodetic
// library raises while building objects.
#include <cstdint>
#include <filesystem>
#include <istream>

#include "libraries/geo2/db/record_index.h"
#include "libraries/geo2/model/coordinate_manager.h"

namespace Rux::geo2::db
{

// An input stream with the count of bytes consumed and the size of the whole file; every read
// and skip is checked against the rest (end_of_stream_read_error).
class bounded_stream_reader
{
public:
  bounded_stream_reader(std::istream& in, uint64_t consumed, uint64_t total);

  uint32_t read_uint32();
  // A block header: its type and its data length.
  void read_block_header(uint32_t& type, uint32_t& length);
  void skip(uint64_t n);
  // Reads n bytes into `out`; end_of_stream_read_error when the rest is shorter.
  void read_bytes(void* out, uint64_t n);
  uint64_t remaining() const { return consumed_ <= total_ ? total_ - consumed_ : 0; }
  uint64_t consumed() const { return consumed_; }

private:
  std::istream& in_;
  uint64_t consumed_;
  uint64_t total_;
};

class zlt_parser
{
public:
  // An empty coordinate reference system.
  zlt_parser();
  zlt_parser(const std::filesystem::path& database, bool build_operations);
  // From the stream reader's position, which stands at the start of a survey database.
  zlt_parser(bounded_stream_reader& reader, bool build_operations);
  virtual ~zlt_parser();

  coordinate_manager& manager() { return manager_; }
  const coordinate_manager& manager() const { return manager_; }

private:
  void parse(bounded_stream_reader& reader, bool build_operations);

  coordinate_manager manager_;
};

// The records of a header-list block (block 33): each entry is a payload size (int32), a flag
// byte, a record id (int32), the payload and a link (int32). The walk stops at the first entry
// that does not lie wholly within the block; record id 0 is never indexed.
record_index index_header_block(const uint8_t* block, size_t size);

// Fills `manager` from the geodetic records of `index`; a null manager only checks the model
// catalogues.
void init(const record_index& index, coordinate_manager* manager, bool build_operations);

} // namespace Rux::geo2::db
