// The view over stored ping bodies answers what an independent reader of the
// same bytes (tools/ping_view_ref.py) reads from them: identifiers, reference
// positions and, per footprint, beam id, status words, position, quality and
// intensity, over generated pings of every footprint resolution, with and
// without beam offsets, quality and distinct intensities.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include "libraries/core/Archive.h"
#include "libraries/core/Json.h"
#include "libraries/kvt2/PingView.h"
#include "libraries/kvt2/tests/ping_fixture.h"

using namespace Rux::KVT2;

namespace
{
namespace fs = std::filesystem;

// Writes two lowercase digits per byte, high half first: 0xAF becomes "af". The cast to uint8_t
// matters where char is signed, since a byte from 0x80 up would otherwise give a negative index
// into the digits.
std::string PingHex(const std::vector<char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes)
    {
        out += digits[uint8_t(c) >> 4];
        out += digits[uint8_t(c) & 15];
    }
    return out;
}

// The reader's answers for the bodies, in order.
Json::Value ReadWithReference(const std::vector<std::vector<char>>& bodies)
{
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's input.
    const fs::path input = fs::temp_directory_path() / ("ping_view_ref_" + std::to_string(::getpid()) + ".txt");
    {
        // The stream lives in a scope of its own, so the file is flushed and closed before the
        // reader opens it. One line holds one body, which ties the answers to the bodies by order.
        std::ofstream out(input);
        for (const auto& b : bodies)
            out << PingHex(b) << '\n';
    }
    const std::string tool =
        (fs::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "ping_view_ref.py").string();
    std::string text;
    if (FILE* p = popen(("python3 '" + tool + "' < '" + input.string() + "'").c_str(), "r"))
    {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            text.append(buffer, n);
        // Waits for the reader to end, so the input file can be removed afterwards.
        pclose(p);
    }
    fs::remove(input);
    return Rux::Json::Parse(text);
}

// Compares doubles exactly. This holds only while the view and the reader do the same arithmetic
// and the JSON carries the full precision.
void ExpectPosition(const Position& p, const Json::Value& j, const std::string& what)
{
    EXPECT_EQ(p.x, j[0].asDouble()) << what;
    EXPECT_EQ(p.y, j[1].asDouble()) << what;
    EXPECT_EQ(p.z, j[2].asDouble()) << what;
}

TEST(PingViewReference, EverySlotEqualsTheIndependentReader)
{
    std::mt19937 rng(20261218);
    // One kind of ping to generate. A flag that is false leaves the generated values as they are;
    // it does not clear them.
    struct Shape
    {
        size_t beams;
        bool distinctIntensities;
        bool noQuality;
    };
    const Shape shapes[] = {{0, false, false}, {1, false, false}, {7, true, false},
                            {33, true, true},  {64, false, true}, {257, true, false}};
    std::vector<std::vector<char>> bodies;
    for (const Shape& s : shapes)
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            CPing p = kvt2_test::GeneratedPing(rng, s.beams);
            for (size_t i = 0; i < s.beams; ++i)
            {
                // Gives multiples of one seventh from -5000 to about 9285.6, so negative values
                // and fractions without an exact binary form both occur.
                if (s.distinctIntensities)
                    p.beams[i].intensity = float(rng() % 100000) / 7.0f - 5000.0f;
                if (s.noQuality)
                    p.beams[i].quality = 0;
            }
            // The body is serialised straight into its place in the list. Six shapes with three
            // repeats give 18 bodies, all read by one run of the reader.
            bodies.emplace_back();
            Rux::serialize_to_bytes(bodies.back(), p);
        }
    const Json::Value expected = ReadWithReference(bodies);
    ASSERT_EQ(expected.size(), bodies.size()) << "the reference reader did not run";

    for (Json::ArrayIndex k = 0; k < expected.size(); ++k)
    {
        const Json::Value& e = expected[k];
        auto memory = std::make_shared<RawPingMemory>();
        RawPingBlock block;
        block.Header.recordType = kPingBodyRecord;
        // The version has to be one the view accepts: the holder test shows a body of version 6
        // being refused.
        block.Header.recordVersion = 7;
        block.Payload = bodies[k];
        // The body is the only block, so these getters must manage without any side record.
        memory->Blocks.push_back(std::move(block));
        PingView view(memory);
        const std::string ping = "ping " + std::to_string(k);
        EXPECT_EQ(view.GetTimeSeconds(), e["time"].asDouble()) << ping;
        EXPECT_EQ(view.GetPingId(), e["ping_id"].asUInt()) << ping;
        EXPECT_EQ(view.GetPingNumber(), e["ping_number"].asUInt()) << ping;
        EXPECT_EQ(view.GetStatus(), e["status"].asUInt()) << ping;
        ExpectPosition(view.GetRawPosition(), e["raw_position"], ping + " raw position");
        ExpectPosition(view.GetValidatedPosition(), e["position"], ping + " position");
        const Json::Value& footprints = e["footprints"];
        // Stops the test on a mismatch, because the loop below indexes the reader's footprints by
        // the view's count.
        ASSERT_EQ(view.GetFootprintCount(), int32_t(footprints.size())) << ping;
        for (int32_t i = 0; i < view.GetFootprintCount(); ++i)
        {
            const Json::Value& f = footprints[Json::ArrayIndex(i)];
            const std::string what = ping + " footprint " + std::to_string(i);
            EXPECT_EQ(view.GetBeamId(i), f["beam_id"].asUInt()) << what;
            // The pointer leads to two consecutive words, the status and its extension.
            const uint32_t* status = view.GetFootprintStatus(i);
            EXPECT_EQ(status[0], f["status"][0].asUInt()) << what;
            EXPECT_EQ(status[1], f["status"][1].asUInt()) << what;
            ExpectPosition(view.GetFootprintPosition(i), f["position"], what);
            EXPECT_EQ(view.GetQuality(i), f["quality"].asUInt()) << what;
            EXPECT_EQ(view.GetIntensity(i), f["intensity"].asFloat()) << what;
        }
    }
}
} // namespace
