// The made-up survey file reads back as the survey it describes.
#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <unistd.h>

#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/SyntheticSurvey.h"

using namespace Rux::KVT2;
namespace fs = std::filesystem;

// Writes a small survey through SyntheticSurvey, finishes it, then opens the same path read-only,
// so that each check rests on what reached the file and not on the writer's memory. The ASSERT
// lines guard what later lines use; the EXPECT lines let the test run on.
TEST(SyntheticSurvey, FileHoldsPingsOverTheSeafloorWithHistoryAndExtents)
{
    // The process id in the name keeps test programs running at the same time from sharing one
    // file.
    const fs::path path = fs::temp_directory_path() / ("synthetic_" + std::to_string(::getpid()) + ".kvt");
    SyntheticSurvey::Options options;
    options.system_id = 4;
    options.transducer_id = 2;
    options.beams = 9;
    SyntheticSurvey survey(options);
    ASSERT_TRUE(survey.Start(path.string()));
    // Unix seconds. The 20 pings are 0.5 s apart, so the last falls at t0 + 9.5, at easting 1019
    // and northing 5038.
    const double t0 = 1.7e9;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(survey.AddPing(t0 + 0.5 * i, 1000.0 + i, 5000.0 + 2.0 * i, 30.0));
    ASSERT_TRUE(survey.AddFix(7, t0 + 1.0, 1001.0, 5002.0));
    ASSERT_TRUE(survey.AddFix(8, t0 + 6.0, 1011.0, 5022.0));
    ASSERT_TRUE(survey.Finish());

    KVTFile f;
    ASSERT_TRUE(f.open(path.string(), KVTFile::kOpenRead));
    // What the recording came from, and the fixes it holds.
    MetaData meta;
    ASSERT_TRUE(f.read_metadata(meta));
    EXPECT_EQ(meta.configuration.get_first_vehicle_name(), "Survey vessel");
    // Must hold before the next line follows the pointer.
    ASSERT_NE(meta.find_system(4), nullptr);
    EXPECT_TRUE(meta.find_system(4)->IsSoundingType());
    EXPECT_EQ(meta.fix_number_min, 7);
    EXPECT_EQ(meta.fix_number_max, 8);
    // The coverage is the swath's outline: every footprint inside, the track's ends on it.
    CKVTCoverageContainer coverage;
    ASSERT_TRUE(f.read_coverage(coverage));
    ASSERT_EQ(coverage.systems.count(4), 1u);
    ASSERT_EQ(coverage.systems[4].count(2), 1u);
    const CoverageOutline& outline = coverage.systems[4][2];
    ASSERT_GE(outline.size(), 4u);
    // Starts beyond any real coordinate, so the first vertex replaces both limits.
    double minX = 1e300, maxX = -1e300;
    for (const CoverageVertex& v : outline)
    {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    // Half the 60 m swath across a course of 30 degrees reaches 30 cos 30 east and west of the track.
    EXPECT_NEAR(minX, 1000.0 - 30.0 * std::cos(M_PI / 6), 0.01);
    // 30 cos 30 is 25.98, so the outline runs from about 974.02 to 1044.98 in easting.
    EXPECT_NEAR(maxX, 1019.0 + 30.0 * std::cos(M_PI / 6), 0.01);
    EXPECT_EQ(f.count_records(kValidatedPingStream, 4, 2), 20);
    EXPECT_EQ(f.count_records(kRawPingStream, 4, 2), 20);
    EXPECT_EQ(f.count_records(kRefNodeStream, 4, 2), 20);
    // Fixes are counted under -1, -1, not under the system and transducer of the pings.
    EXPECT_EQ(f.count_records(kFixStream, -1, -1), 2);
    EXPECT_EQ(f.count_attribute_records(4), 20);
    CRUXTime start;
    CRUXTime end;
    ASSERT_TRUE(f.get_recording_span(start, end));
    // Taking off the epoch offset brings the recorded time to the Unix seconds used for t0.
    EXPECT_NEAR(start.GetTotalSeconds() - Rux::KVT2::CPing::kUnixEpochSeconds, t0, 1e-3);
    EXPECT_NEAR(end.GetTotalSeconds() - Rux::KVT2::CPing::kUnixEpochSeconds, t0 + 9.5, 1e-3);
    SystemExtentsContainer extents;
    ASSERT_TRUE(f.read_system_extents(extents));
    ASSERT_EQ(extents.entries.size(), 1u);
    // 20 pings of 9 beams make 180 footprints.
    EXPECT_EQ(extents.entries[0].validated_count, 180u);

    Rux::GenBin2::StreamRecordList list;
    ASSERT_TRUE(f.container().GetStreamRecords({kValidatedPingStream, 4, 2}, list));
    const Box& box = extents.entries[0].validated;
    for (size_t i = 0; i < list.records.size(); ++i)
    {
        Rux::GenBin2::RecordHeader h;
        // The order matters: the header read follows the seek, and gives the payload size and
        // record version that the reads below need.
        ASSERT_TRUE(f.container().SeekToRecord(list.records[i].position) && f.container().ReadRecordHeader(h));
        std::vector<char> bytes(h.payloadSize);
        ASSERT_TRUE(f.container().ReadBytes(bytes.data(), h.payloadSize));
        CPing p;
        ::Json::Value meta;
        ASSERT_TRUE(f.format().Decode(&p, kPingBodyRecord, h.recordVersion, bytes, meta));
        // Ids count from zero in list order, so this also checks that the records are listed in
        // the order the pings were added.
        EXPECT_EQ(p.ping_id, i);
        EXPECT_NEAR(p.GetUnixTime(), t0 + 0.5 * double(i), 1e-3);
        ASSERT_EQ(p.GetFootprintCount(), 9);
        // Every footprint lies on the seafloor, across the track, inside the extents.
        for (int b = 0; b < 9; ++b)
        {
            const Position q = p.GetFootprintPosition(b);
            // Depth is positive downwards and z upwards, hence the sign.
            EXPECT_NEAR(q.z, -survey.DepthAt(q.x, q.y), 0.02) << i << " " << b;
            // Projects the offset from the ping's position onto the heading (sin 30, cos 30); zero
            // means purely across the track. A footprint 10 m to starboard is offset by (8.66,
            // -5), which gives 4.33 - 4.33 = 0.
            const double along = (q.x - (1000.0 + double(i))) * std::sin(M_PI / 6) +
                                 (q.y - (5000.0 + 2.0 * double(i))) * std::cos(M_PI / 6);
            EXPECT_NEAR(along, 0.0, 0.02);
            // The box keeps the x limits at 0 and 3 and the z limits at 2 and 5.
            EXPECT_TRUE(q.x >= box[0] - 1e-9 && q.x <= box[3] + 1e-9 && q.z >= box[2] - 1e-9 && q.z <= box[5] + 1e-9);
        }
    }
    // The spatial index names every ping by the position of its record.
    SpatialIndex index;
    ASSERT_TRUE(f.read_spatial_index(index));
    FilePointerSet all;
    // The rectangle reaches far past the survey, so nothing is left out by place.
    index.Root().CollectInRect({-1e9, -1e9, 1e9, 1e9}, all);
    std::set<uint32_t> positions;
    for (const auto& at : list.records)
        positions.insert(at.position);
    // As sets, repeated entries for one ping count once, while a ping missing from the index or a
    // position without a record breaks the equality.
    std::set<uint32_t> named;
    for (const FilePointer& p : all)
    {
        EXPECT_EQ(p.system_id, 4u);
        EXPECT_EQ(p.transducer_id, 2u);
        named.insert(p.record_index);
    }
    EXPECT_EQ(named, positions);
    f.close();
    fs::remove(path);
}
