// Soundings by area and in batches: every query returns exactly the
// footprints a scan of all pings of the files finds, in file and record
// order.
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/kvt2/SpatialIterator.h"
#include "libraries/kvt2/tests/collection_fixture.h"

using namespace Rux::KVT2;
using Rux::KVT2::Testing::ScanPings;
using Rux::KVT2::Testing::SurveyFolder;

namespace
{
// Base of the time argument to AddLine; the tests add 100 per line, so no two files of a folder
// get the same one.
constexpr double kSpatialT0 = 1.62e9;

// File index, ping record position, footprint index.
using Hit = std::tuple<int32_t, uint32_t, int32_t>;

// The expected side of the tests. The first element of a hit is also the index into boxes, so
// boxes must keep one entry per file in collection order.
struct Survey
{
    struct Footprint
    {
        Hit hit;
        double x, y;
    };
    std::vector<Footprint> footprints; // in file, record and footprint order
    std::vector<std::array<double, 4>> boxes;
};

// The files' footprints read record by record, in the collection's order.
Survey Scan(const KVTFileCollection& c)
{
    Survey s;
    for (size_t f = 0; f < c.GetCount(); ++f)
    {
        // Starts inverted so that the first footprint sets all four sides. A file without
        // footprints keeps this box, and 1e300 < q[2] then fails for the queries here.
        std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
        for (const auto& ping : ScanPings(c.GetEntry(f).FileName))
            for (size_t b = 0; b < ping.footprints.size(); ++b)
            {
                const Position& p = ping.footprints[b];
                s.footprints.push_back({{int32_t(f), ping.position, int32_t(b)}, p.x, p.y});
                box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
            }
        s.boxes.push_back(box);
    }
    return s;
}

// Even-odd rule by ray crossing, written apart from the library's.
bool InsideRings(double x, double y, const RingList& rings)
{
    bool in = false;
    // One flag runs through all rings, so a point in both the outer ring and a hole is toggled
    // twice and ends outside. Horizontal edges fail the first comparison, which also keeps the
    // division from meeting a zero height.
    for (const CRealPolygon& r : rings)
        for (int i = 0, j = r.GetCount() - 1; i < r.GetCount(); j = i++)
            if ((r[i].y > y) != (r[j].y > y) && x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
                in = !in;
    return in;
}

// Reads from the iterator's current position until it is exhausted. The file offset is narrowed to
// 32 bits to compare with the record position kept in Hit.
std::vector<Hit> Collect(SpatialIterator& it)
{
    std::vector<Hit> hits;
    PointRecord p;
    while (it.next(p))
        hits.emplace_back(p.FileIndex, uint32_t(p.FileOffset), p.BeamIndex);
    return hits;
}

// Adds nothing to the base class; it only supplies the progress object that the iterator's
// constructor takes.
struct Silent : Rux::IProgress
{};
} // namespace

// One iterator serves all the boxes and the attribute pass at the end, so changing the query on a
// used iterator is tested too. Each polygon gets an iterator of its own.
TEST(SpatialIterator, BoxesAndPolygonsReturnWhatAScanFinds)
{
    SurveyFolder folder("spatial_queries");
    std::vector<std::string> paths;
    // Lays the six lines out as three columns and two rows: i = 4 starts at x = 1040 and y = 2060.
    // Queries can thus meet several files, and the order of the results across files matters.
    for (int i = 0; i < 6; ++i)
        paths.push_back(folder.AddLine("s" + std::to_string(i) + ".kvt", kSpatialT0 + 100.0 * i,
                                       1000.0 + 40.0 * (i % 3), 2000.0 + 60.0 * (i / 3), 30, 12));
    KVTFileCollection c(paths, true, true);
    const Survey s = Scan(c);
    ASSERT_EQ(s.footprints.size(), 6u * 30u * 12u);
    Silent silent;

    // The fixed seed repeats the same queries on each run, so a failing one can be reproduced.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(980.0, 1110.0), uy(1990.0, 2120.0), size(2.0, 60.0);
    std::vector<SpatialIterator::Box2> boxes;
    for (int i = 0; i < 25; ++i)
    {
        const double x = ux(rng), y = uy(rng);
        // Values in braces are evaluated left to right, so the width is drawn before the height.
        boxes.push_back({x, y, x + size(rng), y + size(rng)});
    }
    // A box whose edge is a file's edge: that file is not searched, even for
    // the footprints on the edge.
    const auto& b0 = s.boxes[0];
    boxes.push_back({b0[2], b0[1], b0[2] + 10.0, b0[3]});

    // Counts the queries that find something; without it the comparisons could all pass on empty
    // lists.
    size_t nonEmpty = 0;
    // The zero box is only there to construct the iterator; set_box replaces it before the first
    // read.
    SpatialIterator it(c, SpatialIterator::Box2{0, 0, 0, 0}, silent);
    for (const auto& q : boxes)
    {
        std::vector<Hit> expected;
        for (const auto& f : s.footprints)
        {
            const auto& fb = s.boxes[size_t(std::get<0>(f.hit))];
            // The file test is strict while the footprint test below includes the edges. For the
            // last box q[0] equals fb[2], so file 0 drops out although its outermost footprints
            // would pass the second test.
            const bool fileMeets = fb[0] < q[2] && fb[2] > q[0] && fb[1] < q[3] && fb[3] > q[1];
            if (fileMeets && q[0] <= f.x && f.x <= q[2] && q[1] <= f.y && f.y <= q[3])
                expected.push_back(f.hit);
        }
        nonEmpty += expected.empty() ? 0 : 1;
        // The previous round drained the iterator, so set_box must also take it back to the first
        // file.
        it.set_box(q);
        EXPECT_EQ(Collect(it), expected);
        // Restart reads the same again.
        it.Restart();
        EXPECT_EQ(Collect(it), expected);
    }
    EXPECT_GT(nonEmpty, 10u);

    // Polygons: a triangle and a square with a hole, vertices on straight
    // lines included.
    for (int i = 0; i < 10; ++i)
    {
        const double x = ux(rng), y = uy(rng), d = size(rng);
        RingList rings(1);
        rings[0].Add(x, y);
        rings[0].Add(x + d / 2, y); // on the edge to the next vertex
        rings[0].Add(x + d, y);
        rings[0].Add(x + d / 3, y + d);
        if (i % 2)
        {
            // Odd rounds add a second ring that lies wholly inside the first, which the even-odd
            // rule turns into a hole.
            rings.emplace_back();
            rings[1].Add(x + d / 3, y + d / 8);
            rings[1].Add(x + d / 2, y + d / 8);
            rings[1].Add(x + d / 2, y + d / 4);
        }
        std::vector<Hit> expected;
        for (const auto& f : s.footprints)
        {
            const auto& fb = s.boxes[size_t(std::get<0>(f.hit))];
            // The limits are those of the outer ring alone; the inner ring cannot widen them.
            const bool fileMeets = fb[0] < x + d && fb[2] > x && fb[1] < y + d && fb[3] > y;
            if (fileMeets && InsideRings(f.x, f.y, rings))
                expected.push_back(f.hit);
        }
        SpatialIterator p(c, rings, silent);
        EXPECT_EQ(p.polygon()->front().GetCount(), 3); // the collinear vertex went
        EXPECT_EQ(p.box(), (SpatialIterator::Box2{x, y, x + d, y + d}));
        EXPECT_EQ(Collect(p), expected);
    }

    // Attribute records of the points inside, with their positions.
    it.set_box({1000, 2000, 1050, 2050});
    const AttributeBuffer* buffer = nullptr;
    int n = 0;
    while (it.next_beam(buffer))
    {
        double xyz[3];
        // Copying the bytes out avoids assuming that the attribute is aligned for double.
        std::memcpy(xyz, buffer->Find(attributes::PositionValidated()), sizeof xyz);
        EXPECT_TRUE(xyz[0] >= 1000 && xyz[0] <= 1050 && xyz[1] >= 2000 && xyz[1] <= 2050);
        ++n;
    }
    EXPECT_GT(n, 0);
}

// Reads the same files through three kinds of box, with step and batch size fixed, and checks the
// batch boundaries as well as the footprints.
TEST(FootprintIteratorPing, StepsBatchesAndBoxes)
{
    SurveyFolder folder("footprint_batches");
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(
            folder.AddLine("b" + std::to_string(i) + ".kvt", kSpatialT0 + 100.0 * i, 500.0 + 30.0 * i, 700.0, 7, 9));
    KVTFileCollection c(paths, true, true);
    const Survey s = Scan(c);

    struct Case
    {
        const char* what;
        std::array<double, 4> box;
    } const cases[] = {
        {"all-zero box: no limit", {0, 0, 0, 0}},
        {"a box", {500, 700, 540, 710}},
        {"an inverted box: nothing", {540, 700, 500, 710}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        std::vector<Hit> expected;
        const bool unlimited = k.box == std::array<double, 4>{0, 0, 0, 0};
        // A step of 2 keeps the even footprint indexes, counted anew in each ping. With the
        // inverted box no x is both at least 540 and at most 500, so nothing is expected.
        for (const auto& f : s.footprints)
            if (std::get<2>(f.hit) % 2 == 0 && (unlimited || (k.box[0] <= f.x && f.x <= k.box[2] && k.box[1] <= f.y &&
                                                              f.y <= k.box[3] && k.box[0] <= k.box[2])))
                expected.push_back(f.hit);

        FootprintIteratorPing it;
        it.m_footprintStep = 2;
        it.m_box = k.box;
        // Requested so that each point carries the transducer position that is compared with the
        // batch's reference position below.
        it.m_requestedAttributes = {attributes::TransducerPosition()};
        ASSERT_TRUE(it.open(c, 30, 10));
        std::vector<Hit> got;
        FootprintBatch batch;
        int batches = 0;
        bool whole = true;
        while (whole)
        {
            // True means a full batch of 10. The loop therefore ends on the first short batch,
            // whose points still have to be collected.
            whole = it.next_footprint(batch);
            ++batches;
            EXPECT_LE(batch.Points.size(), 10u);
            EXPECT_EQ(whole, batch.Points.size() == 10u);
            EXPECT_TRUE(batch.Flag);
            EXPECT_EQ(batch.Box, k.box);
            for (const PointRecord& p : batch.Points)
            {
                got.emplace_back(p.FileIndex, uint32_t(p.FileOffset), p.BeamIndex);
                // The reference position of every ping in the batch.
                ASSERT_EQ(batch.ReferencePositions.count(uint32_t(p.PingId)), 1u);
                EXPECT_EQ(batch.ReferencePositions.at(uint32_t(p.PingId))[0], p.TransducerPosition[0]);
            }
        }
        EXPECT_EQ(got, expected);
        // The short batch counts even when empty: 24 hits give 10, 10 and 4, and 20 hits give 10,
        // 10 and 0, three batches in both cases.
        EXPECT_EQ(size_t(batches), expected.size() / 10 + 1);
        // Three batches make a cycle.
        EXPECT_EQ(it.cycle_complete(), batches >= 3);
        // The iterator is exhausted here, so rewind must make the first footprint readable again,
        // now through next instead of a batch.
        it.rewind();
        PointRecord first;
        if (!expected.empty())
        {
            ASSERT_TRUE(it.next(first));
            EXPECT_EQ(Hit(first.FileIndex, uint32_t(first.FileOffset), first.BeamIndex), expected.front());
        }
    }
}
