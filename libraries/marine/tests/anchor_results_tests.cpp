/*
 * Checks the stored form of the anchor and pipe result sets and the geometry worked out from their
 * catenaries. Objects from the fixture are serialized in memory and compared with golden files,
 * and the same files are loaded back whole, cut short or with single bytes changed. The damage
 * tests add up byte offsets from the field sizes, so a change of the stream layout has to be
 * carried into those sums as well as into the golden files. The later tests build small catenaries
 * whose lengths and contact points can be worked out by hand.
 */
#include "libraries/marine/AnchorResults.h"

#include "libraries/ipc/tests/ipc_test_folder.h"
#include "libraries/marine/tests/results_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace marine_test;
using Rux::Pipe::PipeHandlingResults;

namespace
{
// A missing file is reported but does not stop the test: the result is then an empty vector, and
// the comparison or load that follows fails as well.
std::vector<char> Golden(const char* name)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

template <class T> std::vector<char> Bytes(const T& object)
{
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return bytes;
}

template <class T> void Load(T& object, const std::vector<char>& bytes)
{
    Rux::ByteVectorArchive archive(static_cast<const std::vector<char>&>(bytes));
    object.serialize_from(archive);
}

// The text of archive error 7 with that message.
std::string Error7(const std::string& message)
{
    return Rux::IArchiveException(7, message).what();
}

// The archive error a load raises, or -1 when it loads.
template <class T> std::pair<int, std::string> LoadError(T& object, const std::vector<char>& bytes)
{
    try
    {
        Load(object, bytes);
    }
    catch (const Rux::IArchiveException& e)
    {
        return {e.code(), e.what()};
    }
    // -1 stands apart from the code 7 that the damage tests expect, so a load that succeeds there
    // fails the comparison.
    return {-1, ""};
}

// Being on the bottom takes two things: bit 2 of flags and a clearance not above 0. Flags 3 with
// clearance 1 is therefore still off the bottom.
CatenaryPoint Point(float x, float y, float z, float clearance, uint8_t flags, double value = 0)
{
    CatenaryPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.clearance = clearance;
    p.flags = flags;
    p.value = value;
    return p;
}
} // namespace

TEST(AnchorResults, GoldenStreams)
{
    struct sCase
    {
        const char* file;
        std::vector<char> written;
    };
    const sCase cases[] = {
        {"anchor_results.bin", Bytes(Results())},
        {"anchor_results_empty.bin", Bytes(AnchorHandlingResults())},
        {"pipe_results.bin", Bytes(PipeResults())},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(c.written, Golden(c.file)) << c.file;

    AnchorHandlingResults loaded;
    Load(loaded, Golden("anchor_results.bin"));
    EXPECT_EQ(loaded, Results());
    // Starting from a filled set shows that loading replaces the old content instead of adding to
    // it.
    AnchorHandlingResults empty = Results();
    Load(empty, Golden("anchor_results_empty.bin"));
    EXPECT_EQ(empty, AnchorHandlingResults());
    PipeHandlingResults pipe;
    Load(pipe, Golden("pipe_results.bin"));
    EXPECT_EQ(pipe, PipeResults());
}

TEST(AnchorResults, EmptySetAndEmptyTexts)
{
    // version, id, time, count 1 and one position, two zero counts, two doubles.
    EXPECT_EQ(Bytes(AnchorHandlingResults()).size(), 1u + 4 + 16 + 4 + 121 + 4 + 4 + 8 + 8);
    CatenaryCalculatorStatus s;
    const std::vector<char> bytes = Bytes(s);
    // An empty text is its 4-byte zero count.
    EXPECT_EQ(bytes.size(), 1u + 4 + 4 + 4 + 4 + 8 + 16 + 4);
    // The version byte and two 4-byte fields take 9 bytes, so bytes 9 to 16 are the zero counts of
    // the two texts.
    EXPECT_EQ(std::vector<char>(bytes.begin() + 9, bytes.begin() + 17), std::vector<char>(8, 0));
    // A catenary without points writes its count and no block.
    EXPECT_EQ(Bytes(CatenaryResult()).size(), 1u + 4 + bytes.size() + 4);
    AnchorResult a;
    sPoint3 end;
    EXPECT_FALSE(a.GetAnchorEnd(end));
}

TEST(AnchorResults, PipeVersions)
{
    // A version 4 stream loads the first part and leaves the later members.
    PipeHandlingResults pipe;
    // Marks in members that a version 4 stream does not carry. They have to survive the load,
    // which shows that the later part is neither cleared nor set to defaults.
    pipe.pipe_position_6.value_120 = 77;
    pipe.block_128[5] = 9;
    pipe.touchdown_settings.flags = 1;
    pipe.block_136[16] = -1;
    Load(pipe, Golden("pipe_results_v4.bin"));
    EXPECT_EQ(pipe.result_id, 42u);
    EXPECT_EQ(pipe.catenary, PipeResults().catenary);
    EXPECT_EQ(pipe.pipe_position_4, PipeResults().pipe_position_4);
    EXPECT_EQ(pipe.pipe_position_6.value_120, 77);
    EXPECT_EQ(pipe.block_128[5], 9);
    EXPECT_EQ(pipe.touchdown_settings.flags, 1);
    EXPECT_EQ(pipe.block_136[16], -1);

    // Version 4 loads above; 0 and 6 are refused before anything in the object changes.
    for (uint8_t version : {0, 6})
    {
        std::vector<char> bytes = Golden("pipe_results.bin");
        bytes[0] = static_cast<char>(version);
        PipeHandlingResults before = PipeResults();
        PipeHandlingResults p = before;
        EXPECT_EQ(LoadError(p, bytes), std::make_pair(7, Error7("PipeHandlingResults"))) << int(version);
        EXPECT_EQ(p, before);
    }
}

TEST(AnchorResults, VersionsAndDamagedStreams)
{
    const std::vector<char> good = Golden("anchor_results.bin");
    // Offsets of each class's version byte in the golden stream, and its tag.
    struct sCase
    {
        size_t at;
        const char* tag;
    };
    // The first anchor starts at 150: 25 bytes up to the one reference position, 121 for that
    // position and 4 for the anchor count. The later offsets add the anchor's own fields, which
    // puts its catenary at 435 and the status inside it at 440.
    const size_t anchorAt = 1 + 4 + 16 + 4 + 121 + 4;
    const sCase cases[] = {
        {0, "AnchorHandlingResults"},
        {1 + 4 + 16 + 4, "AnchorPosition"},
        {anchorAt, "AnchorResult"},
        {anchorAt + 1 + 4 + 6 + 4 + 4, "AnchorPosition"},
        {anchorAt + 1 + 4 + 6 + 4 + 4 + 2 * 121 + 8 + 16, "CatenaryResult"},
        {anchorAt + 1 + 4 + 6 + 4 + 4 + 2 * 121 + 8 + 16 + 5, "CatenaryCalculatorStatus"},
    };
    for (const sCase& c : cases)
    {
        std::vector<char> bytes = good;
        // Version 2 is refused by each class listed, and the message names the class that refused,
        // so an offset that is off shows up as a different tag.
        bytes[c.at] = 2;
        AnchorHandlingResults r;
        EXPECT_EQ(LoadError(r, bytes), std::make_pair(7, Error7(c.tag))) << c.at;
        EXPECT_EQ(r, AnchorHandlingResults()) << "a failed load keeps the old set";
    }
    // Cut anywhere, the stream fails cleanly and the set stays as it was.
    for (size_t n = 0; n < good.size(); n += 7)
    {
        AnchorHandlingResults r = Results();
        // A value of the set's own, so that a load which assigned members before failing would be
        // noticed.
        r.value_a = 1234;
        const AnchorHandlingResults before = r;
        // The first pass has n = 0, an empty stream, which has to fail with the same code as the
        // longer ones.
        EXPECT_EQ(LoadError(r, std::vector<char>(good.begin(), good.begin() + long(n))).first, 7) << n;
        EXPECT_EQ(r, before) << n;
    }
}

TEST(AnchorResults, CountsBeyondTheBytesLeftAreRefusedBeforeAllocating)
{
    const std::vector<char> good = Golden("anchor_results.bin");
    const size_t referenceCount = 1 + 4 + 16;
    const size_t anchorCount = referenceCount + 4 + 121;
    // Comes to 496: the catenary starts at 435, has 5 bytes before its status, and the status
    // takes 56, of which 4 and 7 are the characters of its two texts.
    const size_t pointCount =
        anchorCount + 4 + 1 + 4 + 6 + 4 + 4 + 2 * 121 + 8 + 16 + 1 + 4 + (1 + 4 + 4 + (4 + 4) + (4 + 7) + 8 + 16 + 4);
    for (size_t at : {referenceCount, anchorCount, pointCount})
    {
        std::vector<char> bytes = good;
        const uint32_t huge = 0xFFFFFFFFu;
        // The counts can lie at odd offsets such as 21, so the value is copied as bytes and not
        // written through a uint32_t pointer.
        std::memcpy(&bytes[at], &huge, 4);
        AnchorHandlingResults r;
        const auto [code, text] = LoadError(r, bytes);
        EXPECT_EQ(code, 7) << at;
        // The text tells the count check apart from a refused version, which raises the same code
        // 7.
        EXPECT_EQ(text, Error7(Rux::kOutsideBlockMessage)) << at;
    }
    // The point count sits where the offsets say.
    uint32_t points = 0;
    std::memcpy(&points, &good[pointCount], 4);
    EXPECT_EQ(points, 5u);

    // A stream archive has no size to check: the points are read in runs, so a
    // short stream fails after reading what is there.
    std::vector<char> bytes = Bytes(Catenary(1, 3));
    const uint32_t claimed = 100000000;
    // The stream ends with the 4-byte count and three points of 40 bytes. The count now claims 4
    // GB of points where 120 bytes follow.
    std::memcpy(&bytes[bytes.size() - 3 * 40 - 4], &claimed, 4);
    std::stringstream stream(std::string(bytes.begin(), bytes.end()));
    Rux::IOStreamArchive archive(static_cast<std::istream&>(stream));
    CatenaryResult c;
    EXPECT_THROW(c.serialize_from(archive), Rux::IArchiveException);
}

TEST(AnchorResults, ContactAndTouchdownPoints)
{
    CatenaryResult c;
    // Counted from 0, only points 2 and 4 are on the bottom: point 1 has the flag but a clearance
    // of 1, and point 3 lies at -0.5 without the flag.
    for (const CatenaryPoint& p : {Point(0, 0, 10, 5, 1), Point(1, 0, 5, 1, 3), Point(2, 0, 1, 0, 3),
                                   Point(3, 0, 0, -0.5f, 1), Point(4, 0, 0, -1, 3)})
        c.AddPoint(p);
    // The first bottom point wins even though a later point lies lower.
    ASSERT_NE(c.GetTouchdownPoint(), nullptr);
    EXPECT_EQ(c.GetTouchdownPoint()->x, 2.0f);
    EXPECT_EQ(c.FindContactPoint(0)->x, 2.0f);
    // With a target height: least clearance up to the first point near the target.
    EXPECT_EQ(c.FindContactPoint(5.05)->x, 1.0f);
    // No point has a height near -7, so the search covers all five and ends at the least
    // clearance, -1 at x = 4.
    EXPECT_EQ(c.FindContactPoint(-7)->x, 4.0f);
    EXPECT_EQ(CatenaryResult().FindContactPoint(0), nullptr);
    // A flagged point with clearance above 0 is not on the bottom.
    EXPECT_FALSE(Point(0, 0, 0, 0.1f, 2).on_bottom());

    double laid = 0;
    EXPECT_NEAR(c.GetLengths(laid), std::sqrt(26.0) + std::sqrt(17.0) + std::sqrt(2.0) + 1.0, 1e-6);
    EXPECT_NEAR(laid, 0.0, 1e-12); // points 2 and 4 are on the bottom but not next to each other
    double layback = -1;
    // The suspended part ends at the first bottom point: 5.10 + 4.12 = 9.22 m of line over a
    // horizontal 2 m, which is the layback.
    EXPECT_NEAR(c.GetSuspendedLength(layback), std::sqrt(26.0) + std::sqrt(17.0), 1e-6);
    EXPECT_NEAR(layback, 2.0, 1e-12);

    CatenaryResult grounded;
    grounded.AddPoint(Point(0, 0, 0, 0, 2));
    grounded.AddPoint(Point(5, 0, 0, 0, 2));
    // The first point is already on the bottom, so nothing hangs free and both results are 0,
    // while the whole 5 m count as laid.
    EXPECT_EQ(grounded.GetSuspendedLength(layback), 0.0);
    EXPECT_EQ(layback, 0.0);
    EXPECT_NEAR(grounded.GetLengths(laid), 5.0, 1e-12);
    EXPECT_NEAR(laid, 5.0, 1e-12);

    AnchorResult a;
    a.first_catenary = c;
    a.origin_position.x = 100;
    a.origin_position.z = -10;
    a.alternate_origin.x = 200;
    sPoint3 p;
    double clearance = 0;
    ASSERT_TRUE(a.GetAnchorEnd(p));
    EXPECT_EQ(p.x, 104.0);
    // The end is the last point moved by the origin, with its clearance taken off: -10 + 0 - (-1)
    // = -9.
    EXPECT_EQ(p.z, -10.0 + 0.0 + 1.0);
    ASSERT_TRUE(a.FindContactPoint(p, clearance));
    EXPECT_EQ(p.x, 102.0);
    // Kind 3 counts from alternate_origin, so the same contact at 2 becomes 200 + 2.
    a.kind = 3;
    ASSERT_TRUE(a.FindContactPoint(p, clearance));
    EXPECT_EQ(p.x, 202.0);
    a.kind = 4;
    // For kind 4 the contact is the point whose height, 5, matches the one point of the second
    // catenary. It counts from origin_position again: 100 + 1.
    a.second_catenary.AddPoint(Point(0, 0, 5.0f, 0, 0, 8.5));
    ASSERT_TRUE(a.FindContactPoint(p, clearance));
    EXPECT_EQ(p.x, 101.0);
    EXPECT_EQ(clearance, 1.0);
    EXPECT_EQ(a.GetSecondLastPointValue(), 8.5);
    AnchorResult none;
    // Filled first to show that a failed search clears the point and leaves no old coordinates in
    // it.
    p = {1, 1, 1};
    EXPECT_FALSE(none.FindContactPoint(p, clearance));
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(none.GetFirstPointValue(), 0.0);

    const AnchorHandlingResults set = Results();
    ASSERT_NE(set.FindAnchor(7), nullptr);
    EXPECT_EQ(set.FindAnchor(8), nullptr);
    ASSERT_NE(set.FindTug(11), nullptr);
    EXPECT_EQ(set.FindTug(7), nullptr);
    EXPECT_TRUE(set.tugs[0].FindContactPoint(p, clearance));
    EXPECT_EQ(p.x, set.tugs[0].position.x + 1.5 * 2);
}

TEST(AnchorResults, SampleRingMatchesReference)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/anchor_ring.txt");
    ASSERT_TRUE(in);
    AnchorHandlingResults set;
    MakeSampleAnchorRing(set, sPoint3{500000.0, 6000000.0, -12.0}, 250.0, 8);
    ASSERT_EQ(set.anchors.size(), 8u);
    int i = 0;
    double x = 0, y = 0, z = 0, length = 0;
    while (in >> i >> x >> y >> z >> length)
    {
        const AnchorResult& a = set.anchors[static_cast<size_t>(i)];
        EXPECT_EQ(a.anchor_id, i);
        EXPECT_EQ(a.name, "anchor_" + std::to_string(i));
        EXPECT_EQ(a.kind, 2);
        EXPECT_EQ(a.first_catenary.points.size(), 100u);
        sPoint3 end;
        ASSERT_TRUE(a.GetAnchorEnd(end));
        EXPECT_NEAR(end.x, x, 1e-6) << i;
        EXPECT_NEAR(end.y, y, 1e-6) << i;
        EXPECT_NEAR(end.z, z, 1e-9) << i;
        EXPECT_NEAR(a.catenary_length, length, 1e-6) << i;
        EXPECT_EQ(a.first_catenary.status.state, 2);
    }
    // An extraction that finds only the end of the file leaves i alone, so it still holds the
    // index of the last row read.
    EXPECT_EQ(i, 7);
    // Asking for no anchors has to empty the set of the eight from before.
    MakeSampleAnchorRing(set, sPoint3{}, 1, 0);
    EXPECT_TRUE(set.anchors.empty());
    AnchorResult negative;
    MakeSampleAnchorResult(negative, -3, sPoint3{}, sPoint3{1, 0, 0});
    EXPECT_EQ(negative.name, "anchor_-3");
    AnchorResult linked;
    // From 0, 0, 0 to 0, 3, 4 is 5 m, the length expected below.
    MakeSampleLinkedAnchorResult(linked, 4, 9, sPoint3{}, sPoint3{0, 3, 4});
    EXPECT_EQ(linked.name, "");
    EXPECT_EQ(linked.link_id, 9);
    EXPECT_EQ(linked.kind, 1);
    EXPECT_EQ(linked.first_catenary.id, 4);
    EXPECT_NEAR(linked.catenary_length, 5.0, 1e-6);
    CatenaryCalculatorStatus failed;
    MakeSampleStatus(failed, false);
    EXPECT_EQ(failed.code, 12);
    EXPECT_EQ(failed.message, "Terrible Errror old boy");
    EXPECT_TRUE(failed.time.IsValid());
}
