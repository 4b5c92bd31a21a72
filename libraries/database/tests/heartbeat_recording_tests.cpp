// A recording made from a template, and the templates it must not extend.
#include "libraries/database/DbHeartbeatRecording.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8_t> HeartbeatTemplateFrame(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& blocks,
                                            int32_t count = INT32_MIN)
{
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    put(uint32_t(count == INT32_MIN ? int32_t(blocks.size()) : count));
    for (const auto& [type, data] : blocks)
    {
        put(type);
        put(uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}
} // namespace

// A template with a header list takes the heartbeat record and the epochs;
// one that is no database frame, already holds recorded events, has no
// header list or claims more than it holds is not extended.
TEST(DbHeartbeatRecording, ExtendsOnlyATemplateFrame)
{
    const std::vector<uint8_t> header(12, 1), other(5, 2);
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 17;
    t.wHour = 12;
    const std::vector<SYSTEMTIME> two = {t, t};

    const auto good = HeartbeatTemplateFrame({{33, header}, {5, other}});
    const auto image = DbRecordingWithHeartbeats(good, two);
    // Count + 1, the header list 17 bytes longer, an event block of 8 + 2 x 24.
    ASSERT_EQ(image.size(), good.size() + 17 + 8 + 8 + 2 * 24);
    EXPECT_EQ(image[0], 3);
    // 2026-12-17 is modified Julian day 61391: the first epoch's day.
    const size_t events = image.size() - 2 * 24;
    const uint32_t day = uint32_t(image[events + 8]) | uint32_t(image[events + 9]) << 8 |
                         uint32_t(image[events + 10]) << 16 | uint32_t(image[events + 11]) << 24;
    EXPECT_EQ(day, 61391u);

    auto cut = good;
    cut.resize(cut.size() - 1);
    for (const auto& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}, HeartbeatTemplateFrame({{5, other}}),
                            HeartbeatTemplateFrame({{33, header}, {7, other}}),
                            HeartbeatTemplateFrame({{33, header}}, 2), cut, HeartbeatTemplateFrame({{33, header}}, -5)})
        EXPECT_TRUE(DbRecordingWithHeartbeats(bad, two).empty()) << bad.size();
}
