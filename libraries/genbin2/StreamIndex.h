#pragma once
// The two catalogues a container file keeps in records of its own: the stream
// index (every stream with its key, id, first and last record and record
// count, in a payload of a fixed 256 entries so that it can be rewritten in
// place) and the stream metadata (one JSON value per stream key).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <json/value.h>

#include "libraries/core/Archive.h"

namespace Rux::GenBin2
{

struct StreamKey
{
    uint32_t first = 0; // the stream type; 1 is the container's metadata stream
    uint32_t second = 0;
    uint32_t third = 0;

    auto operator<=>(const StreamKey&) const = default;
};
static_assert(sizeof(StreamKey) == 12);

// The container's metadata stream.
inline constexpr StreamKey kMetaStreamKey{1, 0, 0};

// Stored as is, 56 bytes, in the index payload.
struct StreamEntry
{
    uint32_t id = 0; // from 1; record headers carry its low 16 bits
    StreamKey key;
    uint32_t firstPosition = 0;
    uint32_t lastPosition = 0;
    uint32_t recordCount = 0;
    uint8_t reserved[28] = {};
};
static_assert(sizeof(StreamEntry) == 56);
static_assert(offsetof(StreamEntry, key) == 4);
static_assert(offsetof(StreamEntry, firstPosition) == 16);
static_assert(offsetof(StreamEntry, lastPosition) == 20);
static_assert(offsetof(StreamEntry, recordCount) == 24);

inline constexpr size_t kMaxStreams = 256;
inline constexpr size_t kStreamIndexPayloadSize = 4 + 4 + kMaxStreams * sizeof(StreamEntry);
static_assert(kStreamIndexPayloadSize == 14344);
// The first key number of streams read from a version-1 index.
inline constexpr uint32_t kVersion1StreamType = 9999999;

class StreamIndex final : public Rux::ISerializable
{
public:
    size_t Count() const { return m_byId.size(); }
    bool IsEmpty() const { return m_byId.empty(); }
    void Clear();

    const StreamEntry* FindByKey(const StreamKey& key) const;
    const StreamEntry* FindById(uint32_t id) const;
    const StreamEntry* FindFirstOfType(uint32_t streamType) const;
    std::vector<StreamEntry> All() const;
    std::vector<StreamEntry> OfType(uint32_t streamType) const;
    // Kept by every change: a record walk checks every header against it.
    uint32_t LargestId() const { return m_largestId; }

    // A new entry with the next id; none when the key exists or the index
    // already holds the 256 entries its record can store.
    const StreamEntry* Create(const StreamKey& key);
    bool Update(uint32_t id, uint32_t firstPosition, uint32_t lastPosition, uint32_t recordCount);
    bool EraseByKey(const StreamKey& key);
    bool EraseById(uint32_t id);

    // The version-2 payload (always 14344 bytes).
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    // Adds to the index; the owner clears it first.
    void serialize_from(Rux::IArchive& archive) override;
    // The read-only version-1 payload: a count and 72-byte entries.
    void LoadVersion1(Rux::IArchive& archive);

private:
    bool Insert(const StreamEntry& entry);

    std::map<uint32_t, StreamEntry> m_byId;
    std::map<StreamKey, uint32_t> m_byKey;
    // Equal types keep their insertion order.
    std::multimap<uint32_t, uint32_t> m_byType;
    uint32_t m_largestId = 0;
};

class StreamMeta final : public Rux::ISerializable
{
public:
    // Created as null when missing.
    ::Json::Value& Value(const StreamKey& key) { return m_values[key]; }
    // Throws std::out_of_range for a missing key.
    const ::Json::Value& ExistingValue(const StreamKey& key) const { return m_values.at(key); }
    bool Contains(const StreamKey& key) const { return m_values.count(key) != 0; }
    void Erase(const StreamKey& key) { m_values.erase(key); }
    void Clear() { m_values.clear(); }
    size_t Count() const { return m_values.size(); }
    bool IsEmpty() const { return m_values.empty(); }

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    // Entries whose text is not JSON are dropped.
    void serialize_from(Rux::IArchive& archive) override;

private:
    std::map<StreamKey, ::Json::Value> m_values;
};

} // namespace Rux::GenBin2
