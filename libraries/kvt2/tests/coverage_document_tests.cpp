// Coverage outlines against qconvex's hulls and the reference bytes, and the
// processed-data document's fixes, KP ranges, sorting and recording period.
#include <set>

#include <gtest/gtest.h>

#include "libraries/kvt2/Document.h"
#include "libraries/kvt2/tests/survey_reference.h"

using namespace Rux::KVT2;
using kvt2_test::Hex;
using kvt2_test::ReadError;
using kvt2_test::Save;
using kvt2_test::SurveyCases;
using kvt2_test::ToHex;

namespace
{

// Supplies the stored bytes and the point sets with their hulls that the container test and the
// random-swath test compare against. The other tests build their input in place, mostly through
// PingAt, and expect values worked out by hand. In the builder test pings go from a CKVT document
// through CoverageBuilder into a container, keyed by system id and then transducer id. The
// document tests change one CKVT step by step, so their later checks depend on the state left by
// the earlier ones.
const Json::Value& Coverage()
{
    return SurveyCases()["coverage"];
}

// A valid ping at (x, y) with footprints at the given cross-track offsets.
CPing PingAt(double time, double x, double y, std::initializer_list<double> across, uint32_t id = 0)
{
    CPing ping;
    ping.set_time_seconds(time);
    ping.ping_id = id;
    // Both position slots get the same point, so a result does not depend on which of the two the
    // tested code reads.
    ping.set_reference_positions(1, x, y, -10.0);
    ping.set_reference_positions(2, x, y, -10.0);
    ping.flags = CPing::kAccepted;
    uint16_t beam = 0;
    for (double dx : across)
    {
        sValidatedFootPrint fp;
        fp.beam_id = beam;
        fp.SetStatus(CPing::kAccepted);
        // The beam has to be appended first, because set_beam_offset addresses it by its number.
        // The offset goes into x only, so at heading 0 a footprint lies at (x + dx, y).
        ping.append_beam(fp, sRawFootPrint());
        ping.set_beam_offset(beam, dx, 0.0, -20.0, false);
        ++beam;
    }
    // Run once, after the last beam has been added, so that the index covers them all.
    ping.rebuild_beam_index();
    return ping;
}

} // namespace

TEST(CoverageContainer, StoredFormsFromReference)
{
    CKVTCoverageContainer c;
    EXPECT_EQ(ToHex(Save(c)), Coverage()["empty"].asString());
    Rux::deserialize_from_bytes(c, Hex(Coverage()["two_entries"].asString()));
    EXPECT_EQ(c.entry_count(), 2u);
    // The outer key is the system id, the inner one the transducer id, and the vertices come back
    // in stored order.
    EXPECT_EQ(c.systems[1][2], (CoverageOutline{{0, 0}, {1, 0}, {1, 1}}));

    CKVTCoverageContainer v1;
    Rux::deserialize_from_bytes(v1, Hex(Coverage()["v1"].asString()));
    EXPECT_EQ(v1.systems[1][2], (CoverageOutline{{0.5, 1.5}, {2.5, 3.5}, {-1, 7}}));
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    // Version 1 is asked for by number here, whereas Save leaves the choice of version to the
    // container. Writing back what was just read must reproduce the old bytes exactly.
    v1.serialize_to(out, 1);
    EXPECT_EQ(ToHex(bytes), Coverage()["v1"].asString());

    // 70000 vertices need the long form of the compact count.
    CKVTCoverageContainer big;
    big.systems[1][2].resize(70000);
    // The archive keeps writing into this same vector, so it is emptied before the next record and
    // the comparison below starts at that record's first byte.
    bytes.clear();
    big.serialize_to(out, 1);
    // Only the head is compared, 48 hex digits or 24 bytes. The vertices behind it are covered by
    // the round trip that follows.
    EXPECT_EQ(ToHex(bytes).substr(0, 48), Coverage()["v1_big_head"].asString());
    CKVTCoverageContainer back;
    Rux::deserialize_from_bytes(back, bytes);
    EXPECT_EQ(back, big);

    std::string text;
    auto bad = Hex(Coverage()["v1"].asString());
    // Damaging the first byte alone must fail the read with code 7 and a text that names the
    // record.
    bad[0] = 3;
    EXPECT_EQ(ReadError(back, bad, text), 7);
    EXPECT_NE(text.find("KVT Coverage data"), std::string::npos);
    // Starts again from the intact bytes, so that the vertex count is the only damage in this
    // second case.
    bad = Hex(Coverage()["v1"].asString());
    bad[20] = char(0xFE); // a vertex count the record cannot hold
    bad[21] = char(0xFF);
    EXPECT_EQ(ReadError(back, bad, text), 7);
}

// Each case lists points and, as indices into them, the expected hull. The vertices are compared
// as sets because neither the starting vertex nor the direction of the ring matters. Exact
// comparison of doubles works since hull vertices are input points passed through unchanged, not
// computed ones.
TEST(CoverageHull, EqualsQconvexOverRandomSwaths)
{
    for (const auto& c : Coverage()["hulls"])
    {
        CoverageHull hull;
        const auto& pts = c["points"];
        for (const auto& p : pts)
            hull.AddPoint(p[0].asDouble(), p[1].asDouble());
        std::set<std::pair<double, double>> expected, actual;
        for (const auto& i : c["hull"])
            expected.insert({pts[i.asUInt()][0].asDouble(), pts[i.asUInt()][1].asDouble()});
        for (const auto& v : hull.Vertices())
            actual.insert({v.x, v.y});
        EXPECT_EQ(actual, expected) << pts.size() << " points";
    }
}

TEST(CoverageHull, StartCases)
{
    CoverageHull hull;
    hull.AddPoint(0, 0);
    hull.AddPoint(0, 0); // a repeated first point is ignored
    hull.AddPoint(4, 0);
    // Two distinct points span no area yet, so there are no vertices to hand out.
    EXPECT_TRUE(hull.Vertices().empty());
    hull.AddPoint(2, 0); // on the line: the hull waits for a point off it
    hull.AddPoint(8, 0);
    EXPECT_FALSE(hull.Started());
    hull.AddPoint(4, 4);
    ASSERT_TRUE(hull.Started());
    // The four points on y = 0 shrink to their outermost two, (0, 0) and (8, 0). With (4, 4) they
    // form the first triangle, and (2, 0) and (4, 0) drop out as points on its base.
    EXPECT_EQ(hull.Vertices().size(), 3u);
    hull.AddPoint(4, 1); // inside
    EXPECT_EQ(hull.Vertices().size(), 3u);
    hull.AddPoint(4, -100); // far outside: the base becomes interior... except its ends
    std::set<std::pair<double, double>> v;
    for (const auto& p : hull.Vertices())
        v.insert({p.x, p.y});
    EXPECT_EQ(v, (std::set<std::pair<double, double>>{{0, 0}, {8, 0}, {4, 4}, {4, -100}}));
    hull.AddPoint(4, -1000);
    hull.AddPoint(4000, -1);
    // The point (4, -1000) swallows (4, -100), and (4000, -1) then swallows (8, 0), since the edge
    // from (4, 4) to (4000, -1) passes x = 8 at a height of nearly 4. What stays is (0, 0), (4,
    // 4), (4000, -1) and (4, -1000).
    EXPECT_EQ(hull.Vertices().size(), 4u);
}

// Two systems carry the same five pings, but only the one of type 2 may count. If the type 5
// system were not passed over, there would be ten progress reports and two outlines instead of
// five and one.
TEST(CoverageBuilder, DocumentPingsSingleFootprintsAndProgress)
{
    CKVT doc;
    doc.systems.push_back(std::make_unique<CSystem>());
    doc.systems[0]->system_id = 1;
    doc.systems[0]->type = 2;
    doc.systems.push_back(std::make_unique<CSystem>());
    doc.systems[1]->system_id = 2;
    doc.systems[1]->type = 5; // not sounding
    CTransducer t;
    t.system_id = 1;
    t.transducer_id = 3;
    for (int i = 0; i < 4; ++i)
        t.pings.push_back(PingAt(100.0 + i, 1000.0, 5000.0 + 10.0 * i, {-30.0, 0.0, 25.0}));
    t.pings.push_back(PingAt(200.0, 1000.0, 4990.0, {5.0})); // single footprint, heading 0
    doc.AddTransducer(t);
    CTransducer other = t;
    other.system_id = 2;
    doc.AddTransducer(other);

    // Keeps every report and asks for a stop once stop_after of them have arrived. With stop_after
    // at 2, the first call returns true (1 < 2) and the second false.
    struct Recorder : Rux::IProgress
    {
        std::vector<Rux::ProgressInfo> seen;
        size_t stop_after = 1000;
        bool OnProgress(Rux::ProgressInfo info) override
        {
            seen.push_back(info);
            return seen.size() < stop_after;
        }
    } progress;
    CoverageBuilder builder;
    ASSERT_TRUE(builder.DetermineCoverage(doc, &progress));
    ASSERT_EQ(progress.seen.size(), 5u);
    EXPECT_EQ(progress.seen[1].message, "Processing ping 2 of 5");
    // The fraction counts the ping being reported, so the fifth of five gives exactly 1.
    EXPECT_EQ(progress.seen[4].fraction, 1.0);
    EXPECT_EQ(progress.seen[0].caption, "Determining coverage");
    CKVTCoverageContainer c;
    int received = 0;
    // The callback runs once for each exported outline, here only that of system 1, transducer 3.
    builder.ExportTo(c, [&](int32_t, int32_t, const CoverageOutline&) { ++received; });
    EXPECT_EQ(received, 1);
    // The footprints at y 5010 and 5020 lie inside the outline or on its straight sides, so only
    // the outer corners of the first and fourth ping remain, together with the two points made
    // from the single footprint.
    std::set<std::pair<double, double>> v;
    for (const auto& p : c.systems[1][3])
        v.insert({p.x, p.y});
    // The single footprint at (1005, 4990) stands for the points 0.5 m west and east.
    EXPECT_EQ(v, (std::set<std::pair<double, double>>{
                     {970, 5000}, {1025, 5000}, {970, 5030}, {1025, 5030}, {1004.5, 4990}, {1005.5, 4990}}));

    // The recorder decides by the length of this list, so leftover reports would make it stop at
    // the first call.
    progress.seen.clear();
    progress.stop_after = 2;
    CoverageBuilder stopped;
    // A stop asked for by the progress object makes the whole call return false, and no third
    // report follows.
    EXPECT_FALSE(stopped.DetermineCoverage(doc, &progress));
    EXPECT_EQ(progress.seen.size(), 2u);

    CKVT none;
    none.systems.push_back(std::make_unique<CSystem>(*doc.systems[1]));
    progress.seen.clear();
    CoverageBuilder empty;
    // Having no sounding system is a success with an empty result, not a failure, and progress is
    // not called at all.
    EXPECT_TRUE(empty.DetermineCoverage(none, &progress));
    EXPECT_TRUE(progress.seen.empty());
    EXPECT_TRUE(empty.Hulls().empty());
}

TEST(Document, FixesRangesAndPositions)
{
    CKVT doc;
    EXPECT_EQ(doc.format_number, 9);
    EXPECT_FALSE(doc.modified);
    // Added out of order on purpose: the lowest and highest numbers must come from comparison, not
    // from the first and last fix added.
    for (int n : {5, 2, 9})
        doc.AddFix(CFixData(n, 100.0 + n));
    EXPECT_EQ(doc.lowest_fix_number, 2);
    EXPECT_EQ(doc.highest_fix_number, 9);
    EXPECT_TRUE(doc.modified);
    doc.fixes = {CFixData(1, 10), CFixData(2, 20), CFixData(3, 30), CFixData(4, 40), CFixData(5, 50)};
    EXPECT_EQ(doc.FindFixAtOrBefore(5.0, -1), -1);
    // The results are indices into the list, not fix numbers: time 40 gives index 3, which holds
    // fix 4. No match gives -1.
    EXPECT_EQ(doc.FindFixAtOrBefore(40.0, -1), 3);
    EXPECT_EQ(doc.FindFixAtOrAfter(41.0, -1), 4);
    EXPECT_EQ(doc.FindFixAtOrAfter(41.0, 5), -1);

    // From pings: between two valid pings 1 s apart, before the first, after the last.
    doc.systems.push_back(std::make_unique<CSystem>());
    doc.systems[0]->system_id = 1;
    CTransducer t;
    t.system_id = 1;
    t.pings = {PingAt(20.0, 0.0, 0.0, {0.0}), PingAt(21.0, 10.0, 20.0, {0.0}), PingAt(22.0, 10.0, 40.0, {0.0})};
    t.pings[1].flags = 0; // not valid: skipped
    doc.AddTransducer(t);
    doc.fixes = {CFixData(1, 20.0), CFixData(2, 21.5), CFixData(3, 99.0)};
    // Given a value beforehand to show that a fix later than the last ping keeps its position.
    doc.fixes[2].x = 7.0;
    // The arguments are places in the lists, not ids: the system's id is 1, yet it is found under
    // 0. Places that do not exist return false, as checked below.
    EXPECT_TRUE(doc.SetFixPositionsFromPings(0, 0));
    EXPECT_EQ(doc.fixes[0].x, 0.0);
    // Bracketed by the ping before the first valid one at or after it.
    EXPECT_DOUBLE_EQ(doc.fixes[1].y, 30.0);
    // This x tells which pings were used. The pings at 21 s and 22 s both have x 10 and give 10,
    // while the two valid pings at 20 s and 22 s would give 7.5. The y of 30 would be the same
    // either way.
    EXPECT_DOUBLE_EQ(doc.fixes[1].x, 10.0);
    EXPECT_EQ(doc.fixes[2].x, 7.0);
    EXPECT_FALSE(doc.SetFixPositionsFromPings(3, 0));
    EXPECT_FALSE(doc.SetFixPositionsFromPings(0, 1));

    // From the node: interpolated between the bracketing records.
    CKVTNode node;
    node.NodeId = 7;
    for (int i = 0; i < 2; ++i)
    {
        CKVTNodeData d;
        // The records lie at 20 s and 30 s with x 0 and 100, so the fix at 21.5 s lands at x 15
        // and replaces the 10 taken from the pings.
        d.Time = CRUXTime(sMjdTime{0, 10.0 * (i + 2)});
        d.SetPosition(2, 100.0 * i, 0.0, 1.0);
        node.Add(d);
    }
    EXPECT_TRUE(doc.MergeNode(node));
    doc.SetFixPositionsFromNode();
    EXPECT_DOUBLE_EQ(doc.fixes[1].x, 15.0);
}

TEST(Document, KpRangesAndStableSort)
{
    CKVT doc;
    doc.systems.push_back(std::make_unique<CSystem>());
    doc.systems[0]->system_id = 1;
    CTransducer t;
    t.system_id = 1;
    // KP along a line running east: pings at x 30, 10, 20, 10 (two equal KPs).
    const double xs[] = {30.0, 10.0, 20.0, 10.0};
    for (uint32_t i = 0; i < 4; ++i)
        t.pings.push_back(PingAt(i, xs[i], 0.0, {0.0}, i + 1));
    doc.AddTransducer(t);
    doc.SortPingsByKp(); // no line yet: nothing moves
    EXPECT_EQ(doc.systems[0]->transducers[0]->pings[0].ping_id, 1u);

    CSurveyLine line;
    // On this section the KP of a ping equals its x, so the range below can be read straight from
    // the ping positions.
    line.SetSection(0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0);
    doc.survey_line = line;
    ASSERT_EQ(doc.survey_line.GetSectionCount(), 1);
    EXPECT_TRUE(doc.ComputeKpRange(nullptr, true));
    EXPECT_DOUBLE_EQ(doc.kp_own_min, 10.0);
    EXPECT_DOUBLE_EQ(doc.kp_own_max, 30.0);
    doc.SortPingsByKp();
    std::vector<uint32_t> ids;
    for (const auto& p : doc.systems[0]->transducers[0]->pings)
        ids.push_back(p.ping_id);
    // Pings 2 and 4 share KP 10 and must keep their earlier order, which only a stable sort
    // guarantees.
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 4, 3, 1}));

    CKVT single;
    single.systems.push_back(std::make_unique<CSystem>());
    single.systems[0]->system_id = 1;
    t.pings.resize(1);
    single.AddTransducer(t);
    single.survey_line = line;
    // With one ping left the range has no length. That is reported as false, with both ends equal.
    EXPECT_FALSE(single.ComputeKpRange(nullptr, false));
    EXPECT_EQ(single.kp_own_min, single.kp_own_max);
}

TEST(Document, RecordingHistoryResetAndCopies)
{
    CKVT doc;
    EXPECT_FALSE(doc.UpdateRecordingHistory());
    doc.systems.push_back(std::make_unique<CSystem>());
    doc.systems[0]->system_id = 1;
    CTransducer t;
    t.system_id = 1;
    // The later ping comes first, so the start of recording has to be found by searching for the
    // earliest time. The times are seconds counted from day 59000 at 86400 seconds a day.
    t.pings = {PingAt(86400.0 * 59000 + 50.0, 0, 0, {0.0}), PingAt(86400.0 * 59000 + 10.0, 0, 0, {0.0})};
    doc.AddTransducer(t);
    doc.history.items = {CHistoryItem(Recording, CRUXTime(), CRUXTime()),
                         CHistoryItem(Recording, CRUXTime(), CRUXTime())};
    EXPECT_TRUE(doc.UpdateRecordingHistory());
    // Only the last of the two recording items is filled in. The earlier one keeps its invalid
    // times.
    EXPECT_FALSE(doc.history.items[0].start.IsValid());
    EXPECT_EQ(doc.history.items[1].start.GetTotalSeconds(), 86400.0 * 59000 + 10.0);
    EXPECT_TRUE(doc.IsRecordingPeriodValid());

    CKVT copy = doc;
    EXPECT_NE(copy.systems[0].get(), doc.systems[0].get());
    // The copied transducer must point to the copied system. An owner pointer copied as it stood
    // would still refer to the system of the source document.
    EXPECT_EQ(copy.systems[0]->transducers[0]->owner, copy.systems[0].get());
    EXPECT_NE(copy, doc); // other system objects

    CKVTCoverageContainer c;
    c.systems[1][1] = {{1, 2}};
    doc.SetCoverage(c);
    doc.file_name = "D:\\Jobs\\line_01.kvt";
    EXPECT_EQ(doc.GetFileName(), "line_01.kvt");
    doc.Reset();
    // Reset empties the systems and sets the fix numbers back to -1, but the coverage set before
    // it survives.
    EXPECT_EQ(doc.coverage, c);
    EXPECT_TRUE(doc.systems.empty());
    EXPECT_EQ(doc.lowest_fix_number, -1);
}

TEST(LegacyConversion, ListsBecomePings)
{
    // Builds an old-style point whose coordinates are whole hundredths: 50 stands for 0.5 m and
    // -1000 for -10 m. The tide is in centimetres.
    auto point = [](double time, int x, uint32_t status = 0x40000, int16_t tide = 0) {
        CPointData p;
        p.time = time;
        p.code_1 = 1;
        p.code_2 = 2;
        p.first_scaled[0] = p.second_scaled[0] = x;
        p.first_scaled[2] = p.second_scaled[2] = -1000;
        p.short_value_2 = tide;
        p.flags = status;
        return p;
    };
    auto record = [](double time, int x) {
        CTransducerData d;
        d.time = time;
        d.code_1 = 1;
        d.code_2 = 2;
        d.scaled_values[0] = x;
        return d;
    };
    {
        CSystem s;
        // Records and points pair up by equal times, giving three pings of one beam each. The
        // third footprint ends at 250 / 100 = 2.5.
        s.transducer_data = {record(1, 0), record(2, 100), record(3, 200)};
        s.point_data = {point(1, 50), point(2, 150), point(3, 250)};
        ASSERT_TRUE(s.ConvertLegacyData());
        EXPECT_EQ(s.type, 1);
        ASSERT_EQ(s.transducers.size(), 1u);
        const auto& pings = s.transducers[0]->pings;
        ASSERT_EQ(pings.size(), 3u);
        EXPECT_EQ(pings[2].beams.size(), 1u);
        EXPECT_NEAR(pings[2].GetFootprintPosition(0).x, 2.5, 1e-9);
        // The old lists are emptied once their content has become pings, so the data is not held
        // twice.
        EXPECT_TRUE(s.transducer_data.empty() && s.point_data.empty());
    }
    {
        // Points only: one ping per point at its raw position, type 4 kept.
        CSystem s;
        s.point_data = {point(1, 50), point(2, 150)};
        ASSERT_TRUE(s.ConvertLegacyData());
        EXPECT_EQ(s.type, 4);
        EXPECT_NEAR(s.transducers[0]->pings[1].GetValidatedPosition().x, 1.5, 1e-9);
    }
    {
        // Two points at one ping's time, one matching no ping, one with tide.
        CSystem s;
        s.transducer_data = {record(1, 0), record(2, 0)};
        s.point_data = {point(1, 10), point(1, 20), point(1.5, 30), point(2, 40, 0x80000 | 0x40000, 35)};
        ASSERT_TRUE(s.ConvertLegacyData());
        const auto& pings = s.transducers[0]->pings;
        EXPECT_EQ(pings[0].beams.size(), 2u);
        EXPECT_EQ(pings[0].beams[1].beam_id, 1);
        // The point at 1.5 s matches no record and becomes no beam, so the four points yield three
        // beams.
        EXPECT_EQ(pings[1].beams.size(), 1u);
        EXPECT_EQ(s.type, 1);
        EXPECT_EQ(pings[1].tide_cm, 35);
        // The record's height of 0 is raised by the tide of 35 cm. The footprint offset of -10.35
        // makes up for it: 0.35 - 10.35 gives the stored height of -10 again.
        EXPECT_NEAR(pings[1].GetValidatedPosition().z, 0.35, 1e-6);
        // The offset was taken from the height lowered by the tide.
        EXPECT_NEAR(pings[1].GetFootprintOffset(0).z, -10.35, 1e-6);
    }
    CSystem nothing;
    nothing.type = 3;
    // Without old data the call returns false and leaves the type as it was.
    EXPECT_FALSE(nothing.ConvertLegacyData());
    EXPECT_EQ(nothing.type, 3);
}
