// Side-scan devices from the header list's device, channel and system
// records: channel names, channel sources, and the brand, model and side lists.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <limits>

#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/SideScanDevice.h"

namespace
{
// Adds an older device record: 40 bytes with the system id in the first four, which is what ties
// channels to it.
void AddDevice(CHdrList& header, int32_t systemId)
{
    uint8_t record[40] = {};
    std::memcpy(record, &systemId, 4);
    record[20] = 0x5A; // a word carried along unchanged
    header.AddRecord(kHdrSideScanDevice, 40, record, -1);
}

void AddChannel(CHdrList& header, int32_t systemId, int32_t channel, int32_t side, float kHz)
{
    sH920n c{};
    c.systemId = systemId;
    c.channel = channel;
    // Channel 1 gets key 101, the one looked up by FindChannelByKey below. From 1000 on the key is
    // -1, which also keeps the sum from overflowing for a channel number of INT32_MAX.
    c.key = channel < 1000 ? 100 + channel : -1;
    c.side = side;
    c.frequency = kHz;
    header.AddRecord(kHdrSideScanChannel, sizeof c, &c, -1);
}

void AddSystem(CSysDefList& systems, int id, const char* name)
{
    auto s = CSysDefList::NewRecord();
    s->id = id;
    std::strncpy(s->name, name, sizeof(s->name) - 1);
    // release() gives up ownership here, so the record is the list's from now on.
    systems.AddTail(s.release());
}

// Flattens each entry to "name|first|second" so that whole lists compare as strings; -1 marks a
// side without a channel, as in "SSS Stb|-1|4".
std::vector<std::string> Names(const std::vector<sSideScanChannelName>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(std::string(e.name.GetString()) + "|" + std::to_string(e.firstChannel) + "|" +
                      std::to_string(e.secondChannel));
    return out;
}
} // namespace

TEST(SideScanDevice, OlderRecordsDefaultsAndChannelNames)
{
    CHdrList header;
    AddDevice(header, 7);
    AddChannel(header, 7, 0, SideScanPort, 100.0f);
    AddChannel(header, 9, 0, SideScanPort, 400.0f); // another system's
    AddChannel(header, 7, 1, SideScanStarboard, 100.7f);
    // Systems 8 and 12 are listed without any records, while 7 has records and is not listed. This
    // separates the two ways in which Load can succeed.
    const int32_t listed[2] = {8, 12};
    header.AddRecord(kHdrSideScanSystems, sizeof listed, listed, -1);

    C6041SideScanDevice device;
    ASSERT_TRUE(device.Load(3, 7, &header));
    EXPECT_FALSE(device.IsDefaultDevice());
    EXPECT_EQ(device.CallerValue(), 3);
    EXPECT_EQ(device.DeviceRecord()[20], 0x5A);
    ASSERT_EQ(device.Channels().size(), 2u);
    CString name;
    // The name shows the channel number plus one and the frequency cut to whole kHz, so channel 1
    // at 100.7 reads "Ch2 100 KHz". The last argument picks the short side name, and an index past
    // the end gives an empty name.
    EXPECT_EQ(device.GetChannelName(name, 0, false), "Ch1 100 KHz Port");
    EXPECT_EQ(device.GetChannelName(name, 1, false), "Ch2 100 KHz Starboard");
    EXPECT_EQ(device.GetChannelName(name, 0, true), "Ch1 100 KHz Prt");
    EXPECT_EQ(device.GetChannelName(name, 2, true), "");
    EXPECT_EQ(device.FindChannelBySide(SideScanStarboard), 1);
    EXPECT_EQ(device.FindChannelBySide(SideScanForward), -1);
    EXPECT_EQ(device.FindChannelByKey(5, 101), 1);

    // Listed as a side-scan system without records: the default device.
    C6041SideScanDevice fallback;
    ASSERT_TRUE(fallback.Load(3, 12, &header));
    EXPECT_TRUE(fallback.IsDefaultDevice());
    EXPECT_EQ(fallback.GetChannelName(name, 0, false), "Chan 1 Port");
    EXPECT_EQ(fallback.GetChannelName(name, 1, false), "Chan 2 Starboard");
    EXPECT_EQ(fallback.Channels()[1].frequency, 455.0f);
    // The 40 bytes are viewed as ten words. Word 3 holds a float, so its bits are copied out
    // rather than converted from the integer.
    int32_t words[10];
    std::memcpy(words, fallback.DeviceRecord().data(), sizeof words);
    float soundSpeed = 0;
    std::memcpy(&soundSpeed, &words[3], 4);
    EXPECT_EQ(words[0], 12);
    EXPECT_EQ(words[1], -1);
    EXPECT_EQ(soundSpeed, 1465.0f);
    EXPECT_EQ((std::vector<int32_t>(words + 4, words + 10)), (std::vector<int32_t>{1, 0, 0, -1, 2, 1}));
    // System 99 has no records and is not in the list, so there is nothing to fall back on;
    // without a header even system 7 fails.
    EXPECT_FALSE(C6041SideScanDevice().Load(0, 99, &header));
    EXPECT_FALSE(C6041SideScanDevice().Load(0, 7, nullptr));

    // Default frequencies by type.
    for (auto [type, kHz] : {std::pair{0, 455.0f}, {1, 240.0f}, {2, 455.0f}, {3, 0.0f}})
    {
        C6041SideScanDevice d;
        d.MakeDefault(true, type);
        EXPECT_EQ(d.Channels().at(0).frequency, kHz) << type;
    }
}

// A record of the newer kind (220 multibeam, 243 snippets) with the system
// id at offset 4 and every other byte set, so that a word taken from it
// where none is placed shows.
void AddNewerRecord(CHdrList& header, int recId, int32_t systemId)
{
    std::vector<uint8_t> record(recId == kHdrMultibeam ? 360 : 208, 0xA5);
    std::memcpy(record.data() + 4, &systemId, 4);
    header.AddRecord(recId, int(record.size()), record.data(), -1);
}

TEST(SideScanDevice, NewerRecordsGiveTwoChannelsAndTheIntensitySource)
{
    CHdrList header;
    CSysDefList systems;
    AddSystem(systems, 5, "MBES");
    AddSystem(systems, 7, "SSS");
    AddSystem(systems, 8, "Half");
    // The two records of system 5 have one of system 8 between them, so the match has to go by id
    // and not by position.
    AddNewerRecord(header, kHdrSnippets, 5);
    AddNewerRecord(header, kHdrMultibeam, 8); // a multibeam record alone is no side-scan device
    AddNewerRecord(header, kHdrMultibeam, 5);
    AddDevice(header, 7);
    AddChannel(header, 7, 0, SideScanPort, 100.0f);
    AddChannel(header, 7, 1, SideScanStarboard, 100.0f);

    C6041SideScanDevice device;
    ASSERT_TRUE(device.Load(3, 5, &header));
    EXPECT_TRUE(device.IsFromNewerRecords());
    EXPECT_FALSE(device.IsDefaultDevice());
    // The 3 passed to Load is not kept for newer records, while the older ones return it.
    EXPECT_EQ(device.CallerValue(), 0);
    // The expected block is the id followed by zeros: none of the 0xA5 filling of the stored
    // records may show up in it.
    std::array<uint8_t, 40> block{};
    const int32_t id = 5;
    std::memcpy(block.data(), &id, 4);
    EXPECT_EQ(device.DeviceRecord(), block);
    ASSERT_EQ(device.Channels().size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const sH920n& c = device.Channels()[size_t(i)];
        EXPECT_EQ(c.systemId, 5);
        EXPECT_EQ(c.channel, i);
        EXPECT_EQ(c.side, i == 0 ? SideScanPort : SideScanStarboard);
        EXPECT_EQ(c.frequency, 300.0f);
        EXPECT_EQ(c.carried32, 1);
        // The values are joined with OR, so a single comparison with 0 fails if one of them has
        // any bit set.
        EXPECT_EQ(c.carried0 | c.key | c.carried16[0] | c.carried16[1] | c.carried16[2] | c.carried40[0] |
                      c.carried40[1] | c.carried48,
                  0);
    }
    CString name;
    // These names have the form of the default device's, without the 300 kHz that the channels do
    // carry.
    EXPECT_EQ(device.GetChannelName(name, 0, false), "Chan 1 Port");
    EXPECT_EQ(device.GetChannelName(name, 1, false), "Chan 2 Starboard");
    EXPECT_EQ(device.GetChannelName(name, 1, true), "Chan 2 Stb");

    // Loaded again for a system of the older records: the flag goes.
    ASSERT_TRUE(device.Load(3, 7, &header));
    EXPECT_FALSE(device.IsFromNewerRecords());
    EXPECT_EQ(device.GetChannelName(name, 0, false), "Ch1 100 KHz Port");
    EXPECT_FALSE(C6041SideScanDevice().Load(0, 8, &header));

    std::vector<sSideScanChannelName> entries;
    // The system with older records comes first although system 5 was added before it and has the
    // lower id. System 8 gets no entry.
    BuildSideScanChannelList(entries, header, systems);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"SSS|0|1", "MBES (Intensity Beam Time Series)|0|1"}));
    EXPECT_EQ(entries[1].systemId, 5);

    // A second snippets record of the system lists it once.
    AddNewerRecord(header, kHdrSnippets, 5);
    // Cleared so that the two entries counted come from this build alone.
    entries.clear();
    BuildSideScanChannelList(entries, header, systems);
    EXPECT_EQ(entries.size(), 2u);
}

TEST(SideScanDevice, ChannelSourcesPairSidesPerFrequency)
{
    struct Case
    {
        const char* name;
        std::vector<std::tuple<int, int, float>> channels; // number, side, kHz
        std::vector<std::string> expected;
    };
    // Port and starboard of equal frequency share one entry, and the frequency joins the name when
    // the system has more than one, lowest first. Channels left over get entries of their own with
    // a short side name: port and forward in the first place, starboard and backward in the
    // second. In "pair and leftovers" port 0 takes starboard 3, so port 1 gives "SSS Prt|1|-1" and
    // backward 2 gives "SSS Bwd|-1|2".
    const Case cases[] = {
        {"two frequencies",
         {{0, SideScanPort, 400.0f},
          {1, SideScanStarboard, 400.0f},
          {2, SideScanPort, 100.0f},
          {3, SideScanStarboard, 100.0f}},
         {"SSS 100kHz|2|3", "SSS 400kHz|0|1"}},
        {"one pair", {{0, SideScanPort, 100.0f}, {1, SideScanStarboard, 100.0f}}, {"SSS|0|1"}},
        {"lone starboard", {{4, SideScanStarboard, 100.0f}}, {"SSS Stb|-1|4"}},
        {"pair and leftovers",
         {{0, SideScanPort, 100.0f},
          {1, SideScanPort, 100.0f},
          {2, SideScanBackward, 100.0f},
          {3, SideScanStarboard, 100.0f}},
         {"SSS|0|3", "SSS Prt|1|-1", "SSS Bwd|-1|2"}},
        {"leftover with frequency",
         {{0, SideScanForward, 200.0f}, {1, SideScanPort, 100.0f}, {2, SideScanStarboard, 100.0f}},
         {"SSS 100kHz|1|2", "SSS 200kHz Fwd|0|-1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHdrList header;
        CSysDefList systems;
        AddSystem(systems, 7, "SSS");
        AddDevice(header, 7);
        for (auto [number, side, kHz] : c.channels)
            AddChannel(header, 7, number, side, kHz);
        std::vector<sSideScanChannelName> entries;
        BuildSideScanChannelList(entries, header, systems);
        EXPECT_EQ(Names(entries), c.expected);
    }
}

TEST(SideScanDevice, BrandModelAndSideLists)
{
    EXPECT_EQ(GetModelName(2, 6), "Klein HydroChart 3500");
    EXPECT_EQ(GetModelName(1, 3), "Not Specified");
    EXPECT_EQ(GetModelName(0, 0), "Not Specified");
    // Brands run from 0 to 8, so 9 is the first invalid one. It has a model count of -1, as has
    // brand 0, which offers no models to choose from.
    EXPECT_EQ(GetBrandName(9), "Invalid Brand");
    EXPECT_EQ(GetBrandName(5), "EG&G");
    EXPECT_EQ(GetModelCount(0), -1);
    EXPECT_EQ(GetModelCount(2), 10);
    EXPECT_EQ(GetModelCount(9), -1);
    EXPECT_EQ(GetSideName(3, true), "Bwd");
    EXPECT_EQ(GetSideName(4, false), "");

    DriversIO::VectorListSink combo;
    FillBrandCombo(combo);
    ASSERT_EQ(combo.items.size(), 9u);
    EXPECT_EQ(combo.items[8], (std::pair<std::string, int>{"Tritech", 8}));
    // Each fill replaces the earlier items: nine brands become four models. Brand 0 leaves a
    // single entry with the value -1, and the invalid brand 9 leaves the list empty.
    FillModelCombo(combo, 6);
    ASSERT_EQ(combo.items.size(), 4u);
    EXPECT_EQ(combo.items[3], (std::pair<std::string, int>{"Simrad EM3000", 3}));
    FillModelCombo(combo, 0);
    EXPECT_EQ(combo.items, (std::vector<std::pair<std::string, int>>{{"Not Specified", -1}}));
    FillModelCombo(combo, 9);
    EXPECT_TRUE(combo.items.empty());
    FillSideCombo(combo);
    EXPECT_EQ(combo.items[1], (std::pair<std::string, int>{"Starboard", 1}));
}

// Found by the fuzzer: a device record, then a channel of that system whose
// frequency (-2.29e27 kHz) no int holds. Names stay defined for any stored
// frequency and channel number.
TEST(SideScanDevice, StoredValuesOutsideTheUsualRanges)
{
    const std::string hex = "01280100000000000000000000000000000000000000000000000000000000000000000000000000000002"
                            "340000000001000000000000006400000000000000000000000000008000000000ecececececececececec"
                            "626262626262626262626262626262626262626262626262626262626262620000000000000200000300"
                            "000800";
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    CHdrList header;
    const int ids[3] = {kHdrSideScanSystems, kHdrSideScanDevice, kHdrSideScanChannel};
    // The bytes are a run of records, each with a kind byte, a length byte and the data. The kind
    // is taken modulo 3, so 4 would pick ids[1], and the length is cut to what is left. Empty
    // records are skipped, and the position moves on by at least 2, so the loop ends.
    for (size_t at = 0; at + 2 <= bytes.size();)
    {
        const size_t length = std::min<size_t>(bytes[at + 1], bytes.size() - at - 2);
        if (length > 0)
            header.AddRecord(ids[bytes[at] % 3], int(length), bytes.data() + at + 2, -1);
        at += 2 + length;
    }
    C6041SideScanDevice device;
    ASSERT_TRUE(device.Load(0, 1, &header));
    ASSERT_EQ(device.Channels().size(), 1u);
    CString name;
    // Just the channel part is compared, which leaves open how such a frequency is written.
    EXPECT_EQ(device.GetChannelName(name, 0, false).Left(3), "Ch1");

    CHdrList extreme;
    AddDevice(extreme, 7);
    AddChannel(extreme, 7, INT32_MAX, SideScanPort, std::numeric_limits<float>::quiet_NaN());
    AddChannel(extreme, 7, 1, SideScanStarboard, 3e38f);
    ASSERT_TRUE(device.Load(0, 7, &extreme));
    // INT32_MAX plus one is shown as 2147483648, so the sum needs a type wider than 32 bits. A
    // frequency that is not a number reads as 0, and 3e38 is held at the largest int.
    EXPECT_EQ(device.GetChannelName(name, 0, false), "Ch2147483648 0 KHz Port");
    EXPECT_EQ(device.GetChannelName(name, 1, true), "Ch2 2147483647 KHz Stb");
    CSysDefList systems;
    AddSystem(systems, 7, "SSS");
    std::vector<sSideScanChannelName> entries;
    BuildSideScanChannelList(entries, extreme, systems);
    // The two frequencies do not match, so port and starboard stay apart and give an entry each.
    EXPECT_EQ(entries.size(), 2u);
}
