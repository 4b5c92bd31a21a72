/*
 * Loads side scan devices and their channels from header records and turns them into a list of
 * selectable channel sources; it also supplies side, brand and model names for combo boxes.
 * BuildSideScanChannelList collects system ids, loads a C6041SideScanDevice for each and hands it
 * to BuildChannelSources. Loading tries the stored records first and falls back to a default
 * device with two channels. The flags set while loading, m_newerRecords and m_default, later
 * decide how channels are named and grouped.
 */
#include "libraries/drivers/SideScanDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <cstring>
#include <map>

#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"

namespace
{
// Gives 0 when the entry is too short, so a stored 0 and an absent word look alike; callers that
// must tell them apart check Size first. At offset 4 an entry of 7 bytes gives 0, one of 8 bytes
// is read. Copying with memcpy avoids any need for alignment.
int32_t Int32At(const sHdrEntry& entry, size_t offset)
{
    int32_t v = 0;
    if (entry.Size >= offset + 4 && entry.data())
        std::memcpy(&v, entry.data() + offset, 4);
    return v;
}

// A stored frequency as a whole number of kHz: the record is outside input,
// so a value no int holds (or not a number) is clamped instead of converted.
int TruncatedKHz(float kHz)
{
    if (std::isnan(kHz))
        return 0;
    // As a float this constant is 2147483648, one above the largest int, so >= catches exactly the
    // values that do not fit at the upper end.
    if (kHz >= 2147483647.0f)
        return INT32_MAX;
    if (kHz <= -2147483648.0f)
        return INT32_MIN;
    return int(kHz);
}

// Groups by frequency need an ordering: not-a-number goes with the infinite.
float GroupKey(float kHz)
{
    // Without this a not-a-number key would compare as equivalent to every other key in std::map
    // and channels could join the wrong group.
    return std::isnan(kHz) ? std::numeric_limits<float>::infinity() : kHz;
}

// Port and forward are the first half of a pair, starboard and backward the second; this split
// decides between firstChannel and secondChannel.
bool IsFirstSide(int side)
{
    return side == SideScanPort || side == SideScanForward;
}

bool IsSecondSide(int side)
{
    return side == SideScanStarboard || side == SideScanBackward;
}

// The first record of the id whose system id (at offset 4) is the given one.
const sHdrEntry* FindBySystemAt4(const CHdrList& header, int recId, int systemId)
{
    for (const sHdrEntry* e : header.EntriesOf(recId))
        if (e && e->Size >= 8 && Int32At(*e, 4) == systemId)
            return e;
    return nullptr;
}

sH920n MakeChannel(int systemId, int channel, int side, float frequency)
{
    // The empty braces zero every field not set below.
    sH920n c{};
    c.systemId = systemId;
    c.channel = channel;
    c.side = side;
    c.frequency = frequency;
    return c;
}
} // namespace

// The default is tried only when the records give nothing.
bool C6041SideScanDevice::Load(int callerValue, int systemId, const CHdrList* header)
{
    return LoadFromRecords(callerValue, systemId, header) || LoadDefault(systemId, header);
}

// Tries two layouts: a multibeam record together with a snippets record for the system takes
// precedence over a side scan device record. With a null or empty header the object is left as it
// was; a later failure leaves the channel list empty.
bool C6041SideScanDevice::LoadFromRecords(int callerValue, int systemId, const CHdrList* header)
{
    if (!header || header->GetCount() == 0)
        return false;
    m_channels.clear();
    if (FindBySystemAt4(*header, kHdrMultibeam, systemId) && FindBySystemAt4(*header, kHdrSnippets, systemId))
    {
        // Only the system id of these records has a known place: the rest of
        // the device block and the words the channels carry stay 0.
        m_device.fill(0);
        std::memcpy(m_device.data(), &systemId, 4);
        for (int32_t channel : {0, 1})
        {
            // The frequency is a fixed value, not read from a record; GetChannelName leaves it out
            // of names for this layout.
            sH920n c = MakeChannel(systemId, channel, channel == 0 ? SideScanPort : SideScanStarboard, 300.0f);
            c.carried32 = 1;
            m_channels.push_back(c);
        }
        m_callerValue = 0;
        m_default = false;
        m_newerRecords = true;
        return true;
    }
    m_newerRecords = false;
    const sHdrEntry* device = nullptr;
    // The first long enough record of the system wins and later duplicates are ignored. The size
    // test also keeps the fixed-size copy below inside the record.
    for (const sHdrEntry* e : header->EntriesOf(kHdrSideScanDevice))
        if (e && e->Size >= kDeviceRecordSize && Int32At(*e, 0) == systemId)
        {
            device = e;
            break;
        }
    // The count covers channel records of all systems, so loading can succeed with no channel for
    // this one; BuildChannelSources then adds no entry.
    if (!device || header->CountRecords(kHdrSideScanChannel) == 0)
        return false;
    uint8_t record[kDeviceRecordSize];
    std::memcpy(record, device->data(), kDeviceRecordSize);
    SetDeviceRecord(record, callerValue);
    for (const sHdrEntry* e : header->EntriesOf(kHdrSideScanChannel))
    {
        // A channel record shorter than its layout is not a channel.
        if (!e || e->Size < sizeof(sH920n) || Int32At(*e, offsetof(sH920n, systemId)) != systemId)
            continue;
        sH920n channel;
        std::memcpy(&channel, e->data(), sizeof channel);
        AddChannel(&channel);
    }
    return true;
}

// Builds a default device, but only for a system id found in the kHdrSideScanSystems records, so
// an unknown system still fails to load.
bool C6041SideScanDevice::LoadDefault(int systemId, const CHdrList* header)
{
    if (!header)
        return false;
    bool listed = false;
    for (const sHdrEntry* e : header->EntriesOf(kHdrSideScanSystems))
        for (size_t offset = 0; e && offset + 4 <= e->Size && !listed; offset += 4)
            listed = Int32At(*e, offset) == systemId;
    if (!listed)
        return false;
    MakeDefault(true, 0);
    // MakeDefault copies into its channels whatever system id the device block held before, so the
    // id is written here and into each channel afterwards.
    std::memcpy(m_device.data(), &systemId, 4);
    for (sH920n& c : m_channels)
    {
        c.systemId = systemId;
        c.frequency = 455.0f;
    }
    m_newerRecords = false;
    m_default = true;
    return true;
}

// The array reference fixes the record size at compile time, so a buffer of another length does
// not compile.
int C6041SideScanDevice::SetDeviceRecord(const uint8_t (&record)[kDeviceRecordSize], int callerValue)
{
    std::memcpy(m_device.data(), record, kDeviceRecordSize);
    m_callerValue = callerValue;
    m_default = false;
    return 1;
}

// Stores a copy, so the caller's channel need not outlive the call. Returns 0 for null and 1 once
// added.
int C6041SideScanDevice::AddChannel(const sH920n* channel)
{
    if (!channel)
        return 0;
    m_channels.push_back(*channel);
    return 1;
}

int C6041SideScanDevice::FindChannelBySide(int side) const
{
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].side == side)
            return int(i);
    return -1;
}

// Either key will do and the lowest index wins; a has no priority over b. Returns -1 when neither
// is found.
int C6041SideScanDevice::FindChannelByKey(int a, int b) const
{
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].key == a || m_channels[i].key == b)
            return int(i);
    return -1;
}

// Replaces the channels with a port and starboard pair, or just empties the list when create is
// false. Both paths return 0, so the result does not tell them apart.
int C6041SideScanDevice::MakeDefault(bool create, int type)
{
    m_channels.clear();
    if (!create)
        return 0;
    // Words 1 to 9 of the default device record; word 0 (the system) is kept.
    const int32_t words[9] = {-1, 0, 0, 1, type, 0, -1, 2, 1};
    std::memcpy(m_device.data() + 4, words, sizeof words);
    const float soundSpeed = 1465.0f;
    // Byte 12 is word 3, which the array above has just set to 0, so this float must be copied
    // after it.
    std::memcpy(m_device.data() + 12, &soundSpeed, 4);
    const float frequency = type == 0 || type == 2 ? 455.0f : type == 1 ? 240.0f : 0.0f;
    int32_t systemId = 0;
    // The channels take their system id from word 0, which this method does not set.
    std::memcpy(&systemId, m_device.data(), 4);
    m_channels.push_back(MakeChannel(systemId, 0, SideScanPort, frequency));
    m_channels.push_back(MakeChannel(systemId, 1, SideScanStarboard, frequency));
    return 0;
}

// The text is both stored in name and returned; an index out of range gives an empty one.
CString C6041SideScanDevice::GetChannelName(CString& name, int index, bool shortSideNames) const
{
    name.Empty();
    if (index < 0 || size_t(index) >= m_channels.size())
        return name;
    const sH920n& c = m_channels[size_t(index)];
    const CString side = GetSideName(c.side, shortSideNames);
    if (m_default || m_newerRecords)
        name.Format("Chan %lld %s", static_cast<long long>(c.channel) + 1, side.GetString());
    else
        name.Format("Ch%lld %d KHz %s", static_cast<long long>(c.channel) + 1, TruncatedKHz(c.frequency),
                    side.GetString());
    return name;
}

// Adds an entry for a channel without a partner, setting just one of its two channel fields. A
// side that is not port or forward, even an unknown one, goes to secondChannel. The frequency is
// rounded here but truncated in GetChannelName: 455.6 appears as 456 here and 455 there.
void AddChannelSource(std::vector<sSideScanChannelName>& entries, const CString& name, const sH920n& channel,
                      bool withFrequency)
{
    sSideScanChannelName entry;
    const CString side = GetSideName(channel.side, true);
    if (withFrequency)
        entry.name.Format("%s %.0fkHz %s", name.GetString(), double(channel.frequency), side.GetString());
    else
        entry.name.Format("%s %s", name.GetString(), side.GetString());
    entry.systemId = channel.systemId;
    if (IsFirstSide(channel.side))
        entry.firstChannel = channel.channel;
    else
        entry.secondChannel = channel.channel;
    entries.push_back(entry);
}

// Adds one entry for the whole device. If several channels share a half of the pair, the last one
// stays; channels of unknown sides are passed over.
void AddIntensitySource(std::vector<sSideScanChannelName>& entries, const CString& name,
                        const C6041SideScanDevice& device)
{
    sSideScanChannelName entry;
    entry.name.Format("%s (Intensity Beam Time Series)", name.GetString());
    std::memcpy(&entry.systemId, device.DeviceRecord().data(), 4);
    for (const sH920n& c : device.Channels())
    {
        if (IsFirstSide(c.side))
            entry.firstChannel = c.channel;
        else if (IsSecondSide(c.side))
            entry.secondChannel = c.channel;
    }
    entries.push_back(entry);
}

void BuildChannelSources(std::vector<sSideScanChannelName>& entries, const sSysDef& system,
                         const C6041SideScanDevice& device)
{
    // The name may fill its field without a terminating zero, so its length is bounded by the
    // field size.
    const CString name(std::string(system.name, strnlen(system.name, sizeof system.name)).c_str());
    if (device.IsFromNewerRecords())
    {
        AddIntensitySource(entries, name, device);
        return;
    }
    // The map orders groups by rising frequency, which sets the order of the entries. It holds
    // copies, so erasing paired channels below leaves the device unchanged.
    std::map<float, std::vector<sH920n>> groups;
    for (const sH920n& c : device.Channels())
        groups[GroupKey(c.frequency)].push_back(c);
    // With a single group the frequency would distinguish nothing, so it is left out of the names.
    const bool withFrequency = groups.size() > 1;
    for (auto& [frequency, channels] : groups)
    {
        // Pairs first: the first port with the first starboard channel, then
        // the first forward with the first backward one.
        for (const std::pair<int32_t, int32_t> sides :
             {std::pair{SideScanPort, SideScanStarboard}, {SideScanForward, SideScanBackward}})
        {
            const int32_t a = sides.first, b = sides.second;
            auto first = std::find_if(channels.begin(), channels.end(), [a](const sH920n& c) { return c.side == a; });
            auto second = std::find_if(channels.begin(), channels.end(), [b](const sH920n& c) { return c.side == b; });
            // A side without its partner stays in the group and gets its own entry after the
            // pairs.
            if (first == channels.end() || second == channels.end())
                continue;
            sSideScanChannelName entry;
            if (withFrequency)
                entry.name.Format("%s %.0fkHz", name.GetString(), double(frequency));
            else
                entry.name = name;
            entry.systemId = first->systemId;
            entry.firstChannel = first->channel;
            entry.secondChannel = second->channel;
            entries.push_back(entry);
            // Positions are taken first because erasing invalidates the iterators, and the higher
            // one is erased first so the lower stays correct. For positions 0 and 2, erasing 0
            // first would move the second channel to 1.
            const auto firstAt = first - channels.begin();
            const auto secondAt = second - channels.begin();
            channels.erase(channels.begin() + std::max(firstAt, secondAt));
            channels.erase(channels.begin() + std::min(firstAt, secondAt));
        }
        // Only one pair per direction is formed in a group: port, starboard and another port at
        // one frequency give a pair entry and a single port entry.
        for (const sH920n& c : channels)
            AddChannelSource(entries, name, c, withFrequency);
    }
}

// Appends to entries without clearing it. Systems with device records come first, then those known
// only from snippets records.
void BuildSideScanChannelList(std::vector<sSideScanChannelName>& entries, const CHdrList& header,
                              const CSysDefList& systems)
{
    // A system with a device record and a snippets record, or with two of
    // either, is listed once.
    std::vector<int> listed;
    auto add = [&](int systemId) {
        if (std::find(listed.begin(), listed.end(), systemId) != listed.end())
            return;
        // Noted before loading, so an id that is unknown or fails to load is not tried again.
        listed.push_back(systemId);
        C6041SideScanDevice device;
        const sSysDef* system = systems.FindById(systemId);
        if (system && device.Load(0, systemId, &header))
            BuildChannelSources(entries, *system, device);
    };
    for (const sHdrEntry* e : header.EntriesOf(kHdrSideScanDevice))
        if (e)
            add(Int32At(*e, 0));
    for (const sHdrEntry* e : header.EntriesOf(kHdrSnippets))
        if (e && e->Size >= 8)
            add(Int32At(*e, 4));
}

namespace
{
// A brand is identified by its position in the list and a model by its position in models.
struct Brand
{
    const char* name;
    std::vector<const char*> models;
};

const std::vector<Brand>& Brands()
{
    // Built once, on the first call. These positions are the numbers the combo boxes hand out, so
    // inserting or reordering entries changes what an existing number means.
    static const std::vector<Brand> brands = {
        {"Not Specified", {}},
        {"Reson", {"Reson Generic", "Reson 8101", "Reson 8125"}},
        {"Klein",
         {"Klein Generic", "Klein 5400", "Klein 5500", "Klein 5800", "Klein 595", "Klein 2000", "Klein HydroChart 3500",
          "Klein 4000", "Klein 4900", "Klein Ma-x view 600"}},
        {"Odom", {"Odom Generic"}},
        {"Elac", {"Elac Generic"}},
        {"EG&G", {"EG&G Generic", "EG&G 260"}},
        {"Simrad", {"Simrad Generic", "Simrad EA400", "Simrad EA600", "Simrad EM3000"}},
        {"R2Sonic", {"R2Sonic Generic"}},
        {"Tritech", {"Tritech Generic", "Tritech Starfish 450/452", "Tritech Starfish 990"}},
    };
    return brands;
}
} // namespace

// The side is the index into both tables; anything outside 0 to 3 gives an empty string.
CString GetSideName(int side, bool shortName)
{
    static const char* const kLong[] = {"Port", "Starboard", "Forward", "Backward"};
    static const char* const kShort[] = {"Prt", "Stb", "Fwd", "Bwd"};
    if (side < 0 || side > 3)
        return CString();
    return CString(shortName ? kShort[side] : kLong[side]);
}

CString GetBrandName(int brand)
{
    const auto& brands = Brands();
    return brand >= 0 && size_t(brand) < brands.size() ? CString(brands[size_t(brand)].name) : CString("Invalid Brand");
}

// An unknown brand and an unknown model give the same text, so the result does not show which was
// wrong.
CString GetModelName(int brand, int model)
{
    if (brand < 0 || size_t(brand) >= Brands().size())
        return CString("Not Specified");
    const auto& models = Brands()[size_t(brand)].models;
    return model >= 0 && size_t(model) < models.size() ? CString(models[size_t(model)]) : CString("Not Specified");
}

// Returns -1 for brand 0 as well as for unknown brands, which makes the loop in FillModelCombo run
// zero times.
int GetModelCount(int brand)
{
    if (brand <= 0 || size_t(brand) >= Brands().size())
        return -1;
    return int(Brands()[size_t(brand)].models.size());
}

void FillBrandCombo(DriversIO::ListSink& combo)
{
    combo.ResetContent();
    // The item value is the brand number that GetModelName and FillModelCombo expect.
    for (size_t b = 0; b < Brands().size(); ++b)
        combo.AddString(Brands()[b].name, int(b));
}

void FillModelCombo(DriversIO::ListSink& combo, int brand)
{
    combo.ResetContent();
    // Brand 0 has no models to loop over, so it gets one item with value -1; an unknown brand
    // leaves the list empty.
    if (brand == 0)
    {
        combo.AddString("Not Specified", -1);
        return;
    }
    for (int m = 0; m < GetModelCount(brand); ++m)
        combo.AddString(GetModelName(brand, m).GetString(), m);
}

void FillSideCombo(DriversIO::ListSink& combo)
{
    combo.ResetContent();
    for (int side = 0; side < 4; ++side)
        combo.AddString(GetSideName(side, false).GetString(), side);
}
