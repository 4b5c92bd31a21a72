#include "libraries/genbin2/StreamIndex.h"

#include <algorithm>
#include <cstring>

#include "libraries/core/Json.h"

namespace Rux::GenBin2
{

namespace
{
constexpr const char* kIndexTag = "STREAM INDEX";
constexpr size_t kVersion1EntrySize = 72;
} // namespace

void StreamIndex::Clear()
{
    m_byId.clear();
    m_byKey.clear();
    m_byType.clear();
    m_largestId = 0;
}

const StreamEntry* StreamIndex::FindByKey(const StreamKey& key) const
{
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : &m_byId.at(it->second);
}

const StreamEntry* StreamIndex::FindById(uint32_t id) const
{
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : &it->second;
}

const StreamEntry* StreamIndex::FindFirstOfType(uint32_t streamType) const
{
    const auto it = m_byType.find(streamType);
    return it == m_byType.end() ? nullptr : &m_byId.at(it->second);
}

std::vector<StreamEntry> StreamIndex::All() const
{
    std::vector<StreamEntry> entries;
    entries.reserve(m_byId.size());
    for (const auto& [id, entry] : m_byId)
        entries.push_back(entry);
    return entries;
}

std::vector<StreamEntry> StreamIndex::OfType(uint32_t streamType) const
{
    std::vector<StreamEntry> entries;
    const auto range = m_byType.equal_range(streamType);
    for (auto it = range.first; it != range.second; ++it)
        entries.push_back(m_byId.at(it->second));
    return entries;
}

bool StreamIndex::Insert(const StreamEntry& entry)
{
    if (m_byId.count(entry.id) || m_byKey.count(entry.key))
        return false;
    m_byId.emplace(entry.id, entry);
    m_largestId = m_byId.rbegin()->first;
    m_byKey.emplace(entry.key, entry.id);
    m_byType.emplace(entry.key.first, entry.id);
    return true;
}

const StreamEntry* StreamIndex::Create(const StreamKey& key)
{
    if (m_byKey.count(key) || m_byId.size() >= kMaxStreams)
        return nullptr;
    StreamEntry entry;
    entry.id = LargestId() + 1;
    entry.key = key;
    if (!Insert(entry))
        return nullptr;
    return &m_byId.at(entry.id);
}

bool StreamIndex::Update(uint32_t id, uint32_t firstPosition, uint32_t lastPosition, uint32_t recordCount)
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        return false;
    it->second.firstPosition = firstPosition;
    it->second.lastPosition = lastPosition;
    it->second.recordCount = recordCount;
    return true;
}

bool StreamIndex::EraseByKey(const StreamKey& key)
{
    const auto it = m_byKey.find(key);
    return it != m_byKey.end() && EraseById(it->second);
}

bool StreamIndex::EraseById(uint32_t id)
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        return false;
    const auto range = m_byType.equal_range(it->second.key.first);
    for (auto t = range.first; t != range.second; ++t)
        if (t->second == id)
        {
            m_byType.erase(t);
            break;
        }
    m_byKey.erase(it->second.key);
    m_byId.erase(it);
    m_largestId = m_byId.empty() ? 0 : m_byId.rbegin()->first;
    return true;
}

void StreamIndex::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(1);
    const size_t stored = std::min(m_byId.size(), kMaxStreams);
    archive.write_int32(int32_t(stored));
    size_t written = 0;
    for (const auto& [id, entry] : m_byId)
    {
        if (written == kMaxStreams)
            break;
        StreamEntry copy = entry;
        std::memset(copy.reserved, 0, sizeof copy.reserved);
        archive.write_bytes(&copy, sizeof copy);
        ++written;
    }
    const StreamEntry zero{};
    for (; written < kMaxStreams; ++written)
        archive.write_bytes(&zero, sizeof zero);
}

void StreamIndex::serialize_from(Rux::IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
        archive.raise_error(7, kIndexTag);
    int32_t count = 0;
    archive.read_int32(count);
    // A payload holds 256 entries at most; a larger or negative count is not an index.
    if (count < 0 || size_t(count) > kMaxStreams)
        archive.raise_error(7, kIndexTag);
    for (int32_t i = 0; i < count; ++i)
    {
        StreamEntry entry;
        archive.read_bytes(&entry, sizeof entry);
        if (entry.id == 0 || entry.key.first == 0)
            continue;
        std::memset(entry.reserved, 0, sizeof entry.reserved);
        Insert(entry);
    }
}

void StreamIndex::LoadVersion1(Rux::IArchive& archive)
{
    uint32_t count = 0;
    archive.read_uint32(count);
    for (uint32_t n = 0; n < count; ++n)
    {
        char raw[kVersion1EntrySize];
        archive.read_bytes(raw, sizeof raw);
        int32_t first = 0;
        int32_t second = 0;
        uint32_t firstPosition = 0;
        uint32_t lastPosition = 0;
        std::memcpy(&first, raw, 4);
        std::memcpy(&second, raw + 4, 4);
        std::memcpy(&firstPosition, raw + 8, 4);
        std::memcpy(&lastPosition, raw + 16, 4);
        if (first == 0)
            continue; // its number stays used
        if (m_byId.size() >= kMaxStreams)
            break;
        StreamEntry entry;
        entry.id = n + 1;
        entry.key = {kVersion1StreamType, uint32_t(first), uint32_t(second)};
        entry.firstPosition = firstPosition;
        entry.lastPosition = lastPosition;
        Insert(entry);
    }
}

void StreamMeta::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(0);
    archive.write_uint16(uint16_t(std::min<size_t>(m_values.size(), 0xFFFF)));
    size_t written = 0;
    for (const auto& [key, value] : m_values)
    {
        if (written++ == 0xFFFF)
            break;
        archive.write_uint32(key.first);
        archive.write_uint32(key.second);
        archive.write_uint32(key.third);
        archive.write_string(Rux::Json::ToString(value));
    }
}

void StreamMeta::serialize_from(Rux::IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    uint16_t count = 0;
    archive.read_uint16(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        StreamKey key;
        archive.read_uint32(key.first);
        archive.read_uint32(key.second);
        archive.read_uint32(key.third);
        std::string text;
        archive.read_string(text);
        try
        {
            m_values[key] = Rux::Json::Parse(text);
        }
        catch (const Rux::Json::Parse_error&)
        {}
    }
}

} // namespace Rux::GenBin2
