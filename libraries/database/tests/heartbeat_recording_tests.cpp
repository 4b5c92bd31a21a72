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

// Epochs added with the append writes, in any batches, give byte for byte
// the image made with all epochs at once; the patches touch only bytes the
// recording already holds.
TEST(DbHeartbeatRecording, AppendsGiveTheWholeImage)
{
    const auto tmpl = HeartbeatTemplateFrame(
        {{5, std::vector<uint8_t>(3, 4)}, {33, std::vector<uint8_t>(12, 1)}, {43, std::vector<uint8_t>(7, 2)}});
    std::vector<SYSTEMTIME> epochs(7);
    for (size_t i = 0; i < epochs.size(); ++i)
    {
        epochs[i].wYear = 2026;
        epochs[i].wMonth = 12;
        epochs[i].wDay = 28;
        epochs[i].wSecond = WORD(i);
    }
    const struct
    {
        std::vector<size_t> batches;
    } cases[] = {{{1, 1, 1, 1, 1, 1, 1}}, {{3, 4}}, {{7}}, {{2, 0, 5}}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> file = DbRecordingWithHeartbeats(tmpl, {});
        size_t written = 0;
        for (const size_t n : c.batches)
        {
            const std::vector<SYSTEMTIME> added(epochs.begin() + long(written), epochs.begin() + long(written + n));
            sHeartbeatAppend append;
            ASSERT_TRUE(DbHeartbeatAppend(tmpl, written, added, append));
            ASSERT_EQ(append.offset, file.size());
            file.insert(file.end(), append.epochs.begin(), append.epochs.end());
            for (const auto& patch : append.patches)
            {
                ASSERT_LE(patch.offset + 4, append.offset) << "a patch past what was written";
                for (int b = 0; b < 4; ++b)
                    file[patch.offset + b] = uint8_t(patch.value >> (8 * b));
            }
            written += n;
            const std::vector<SYSTEMTIME> sofar(epochs.begin(), epochs.begin() + long(written));
            ASSERT_EQ(file, DbRecordingWithHeartbeats(tmpl, sofar)) << written;
        }
    }
    sHeartbeatAppend append;
    EXPECT_FALSE(DbHeartbeatAppend(HeartbeatTemplateFrame({{5, {}}}), 0, epochs, append));
}
