// The survey database walk, the header-list index and the decoder order, with databases the
// tests build from the stored record layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "libraries/core/buffer_read_error.h"
#include "libraries/geo2/db/tests/header_records.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/projections/map_projection.h"

namespace
{
using namespace db_test;
namespace g2 = Rux::geo2;

// ED50 is added before WGS 84, and the tests rely on that order: the first record 13 becomes datum
// index 0 and the second becomes index 1.
header_block two_datums()
{
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  b.add(13, datum(1, "ED50", "International 1924", 6378388.0, 297.0));
  b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
  return b;
}

// Only the fixed offset of slot 0 can take effect. The value initialisation leaves geoid_model at
// 0, and level model 1000 lies just below the 1001 to 1998 range that counts as in use. Slot 1
// keeps a zero offset, so it defines nothing. The horizontal datum index also stays 0, which is
// the first datum of the block.
sHdrChartDatumRecord chart_datum(double offset)
{
  sHdrChartDatumRecord r{};
  r.head[2] = -999;
  r.datumDefs[0].level_model = 1000;
  r.datumDefs[0].fixed_offset = offset;
  r.datumDefs[1].level_model = 1000;
  return r;
}

// Runs the parser over the bytes alone, with the reader's limit set to their exact size, and
// returns the exception's message. An empty string means that nothing was thrown.
std::string parse_error(const std::vector<uint8_t>& bytes)
{
  std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
  g2::db::bounded_stream_reader reader(in, 0, bytes.size());
  try
  {
    g2::db::zlt_parser parser(reader, false);
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  return {};
}

class ZltParserFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id in the folder name keeps test processes that run at the same time from
    // deleting each other's files.
    folder_ = std::filesystem::temp_directory_path() / ("zlt_parser_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

} // namespace

TEST(ZltParser, BlockListsWithoutAUsableHeaderBlock)
{
  using B = header_block;
  // The list is a block count, then for each block an id, a payload length and the payload. Here
  // that is one block with id 7 and two payload bytes, so the count starts at byte 0 and the
  // length at byte 8, the two places patched below.
  std::vector<uint8_t> other_only;
  B::append(other_only, uint32_t(1));
  B::append(other_only, uint32_t(7));
  B::append(other_only, uint32_t(2));
  other_only.insert(other_only.end(), {0, 0});
  // Block 33 is present here but has length zero, and the expected message is the same as when it
  // is absent.
  std::vector<uint8_t> empty_block;
  B::append(empty_block, uint32_t(1));
  B::append(empty_block, uint32_t(33));
  B::append(empty_block, uint32_t(0));
  std::vector<uint8_t> list_cut_short = other_only;
  list_cut_short[0] = 9; // the count promises blocks that the file does not hold
  std::vector<uint8_t> skip_past_end = other_only;
  skip_past_end[8] = 200; // the first block's length runs past the file

  const char* none = "zlt parser - no P2/94 record available";
  for (const auto& bytes : {other_only, empty_block, list_cut_short, skip_past_end, std::vector<uint8_t>{}})
    EXPECT_EQ(parse_error(bytes), none);

  // A header block longer than the rest of the file.
  std::vector<uint8_t> long_block = two_datums().database();
  // The last 8 bytes belong to the block after the header block, so cutting 12 also takes 4 bytes
  // from the header block itself. Cutting 8 or fewer would leave it whole and the test would miss
  // its case.
  long_block.resize(long_block.size() - 12);
  EXPECT_THROW(
      {
        std::istringstream in(std::string(long_block.begin(), long_block.end()), std::ios::binary);
        g2::db::bounded_stream_reader reader(in, 0, long_block.size());
        g2::db::zlt_parser parser(reader, false);
      },
      Rux::array_read_error);
}

TEST(ZltParser, IndexStopsAtAnEntryThatLeavesTheBlock)
{
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  // An entry with id 0 gets no key in the index, but the walk must still step over its three bytes
  // to reach the datum behind it.
  b.add_raw(0, {1, 2, 3});
  b.add(13, datum(1, "ED50", "International 1924", 6378388.0, 297.0));
  std::vector<uint8_t> bytes = b.bytes();
  // Marks the end of the intact entries. The last of them ends with a 4-byte link, so its payload
  // starts at whole - 4 - sizeof(sHdrEllipsoidRecord), which is what the pointer check below works
  // out.
  const size_t whole = bytes.size();
  header_block tail;
  tail.add(16, projection(1, "cut"));
  const std::vector<uint8_t> cut = tail.bytes();
  // Dropping 10 bytes removes the 4-byte link and the last 6 bytes of the payload.
  bytes.insert(bytes.end(), cut.begin(), cut.end() - 10); // payload and link run past the end

  // The index points into bytes instead of copying the payloads, so the vector must neither grow
  // nor go away while the index is in use.
  const g2::db::record_index index = g2::db::index_header_block(bytes.data(), bytes.size());
  EXPECT_EQ(index.count(0), 0u);
  EXPECT_EQ(index.count(16), 0u);
  ASSERT_EQ(index.at(13).size(), 1u);
  EXPECT_EQ(index.at(13)[0].size, sizeof(sHdrEllipsoidRecord));
  EXPECT_EQ(index.at(13)[0].data, bytes.data() + whole - 4 - sizeof(sHdrEllipsoidRecord));
  // A negative payload size ends the walk too.
  std::vector<uint8_t> negative = b.bytes();
  header_block::append(negative, int32_t(-8));
  negative.insert(negative.end(), 12, 0);
  // The two keys are 153 and 13; neither the id 0 entry nor the negative one adds a key.
  EXPECT_EQ(g2::db::index_header_block(negative.data(), negative.size()).size(), 2u);
}

TEST(ZltParser, DecoderOrderAndRecordsThatDecideNothing)
{
  // A projection but no record 13: an empty system.
  {
    header_block b;
    b.add(153, survey_unit("metre", 1.0));
    b.add(16, projection(1000, "geographic"));
    const std::vector<uint8_t> bytes = b.database();
    std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
    g2::db::bounded_stream_reader reader(in, 0, bytes.size());
    g2::db::zlt_parser parser(reader, true);
    EXPECT_EQ(parser.manager().datum_count(), 0);
    EXPECT_EQ(parser.manager().get_map_projection(), nullptr);
    EXPECT_EQ(reader.consumed(), bytes.size() - 8); // the block after it is not read
  }
  // Two datums; the first chart datum record alone gives the survey datum its vertical datum.
  {
    header_block b = two_datums();
    // The two offsets differ so that the result shows which record was used: 0.5 for the first,
    // 2.0 if the second had replaced it.
    b.add(228, chart_datum(0.5));
    b.add(228, chart_datum(2.0));
    g2::coordinate_manager m;
    g2::db::init(b.index(), &m, true);
    ASSERT_EQ(m.datum_count(), 2);
    EXPECT_EQ(m.get_datum(0)->name, "ED50");
    EXPECT_EQ(m.survey_datum_name(), "ED50");
    ASSERT_NE(m.survey_vertical_datum(), nullptr);
    EXPECT_DOUBLE_EQ(m.fixed_vertical_offset(-1, 0), 0.5);
    EXPECT_EQ(m.item_name(g2::item_kind::vertical_datum, false), m.survey_vertical_datum()->name);
  }
  // A payload shorter than its record's layout is passed over, never read past.
  {
    header_block b = two_datums();
    sHdrChartDatumRecord chart = chart_datum(0.5);
    const auto* p = reinterpret_cast<const uint8_t*>(&chart);
    // Keeps the first 500 bytes of the record. The offset of 0.5 would give a vertical datum if
    // the record were accepted, so the null result below shows that it was passed over.
    b.add_raw(228, std::vector<uint8_t>(p, p + 500));
    const sHdrEllipsoidRecord short_datum = datum(3, "Short", "Short", 6378137.0, 298.257223563);
    const auto* d = reinterpret_cast<const uint8_t*>(&short_datum);
    // With only 60 bytes kept, this third datum must not be counted, and the count stays at 2.
    b.add_raw(13, std::vector<uint8_t>(d, d + 60));
    g2::coordinate_manager m;
    g2::db::init(b.index(), &m, true);
    EXPECT_EQ(m.datum_count(), 2);
    EXPECT_EQ(m.survey_vertical_datum(), nullptr);
  }
}

TEST(ZltParser, InitWithoutAManagerOnlyChecksTheCatalogues)
{
  const header_block b = two_datums();
  testing::internal::CaptureStderr();
  g2::db::init(b.index(), nullptr, true);
  // The whole captured text is compared, so an extra message or a change in their order fails the
  // test. The two valid datums in the block must not cause any output.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Rux::geo2::db::init: Encountered empty shift_model_list object.\n"
            "Rux::geo2::db::init: Encountered empty geoid_model_list object.\n");
}

TEST_F(ZltParserFile, FileAndStreamGiveOneSystem)
{
  EXPECT_THROW(
      try { g2::db::zlt_parser(folder_ / "missing.db", true); } catch (const g2::geo_error& e) {
        // The inner handler checks the message and then rethrows; without the rethrow EXPECT_THROW
        // would see no exception and fail.
        EXPECT_STREQ(e.what(), "zlt parser - could not open file stream");
        throw;
      },
      g2::geo_error);

  header_block b = two_datums();
  b.add(16, projection(1000, "Geographical grid"));
  const std::filesystem::path path = folder_ / "survey.db";
  write_file(path.string(), b.database());
  g2::db::zlt_parser parser(path, true);
  g2::coordinate_manager& m = parser.manager();
  ASSERT_EQ(m.datum_count(), 2);
  // Index 1 is the second record 13, so the order of the datums survives the trip through the
  // file.
  EXPECT_EQ(m.get_datum(1)->name, "WGS 84");
  ASSERT_NE(m.get_map_projection(), nullptr);
  EXPECT_EQ(m.item_name(g2::item_kind::projection, false), "Geographical grid");
  EXPECT_TRUE(m.is_built());
}
