#pragma once
// Every attribute of a transducer's pings has a stream of its own in a
// processed-data file (type 3000 + n, keyed by system and transducer), with
// the attribute's layout in the stream's meta value. The index lists a file's
// attribute streams with the built-in attribute each carries, looked up by
// (system, transducer), by system, by attribute and by stream id; within equal
// keys entries keep the order in which they were added.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "libraries/genbin2/StreamIndex.h"
#include "libraries/kvt2/Attribute.h"

namespace Rux::GenBin2
{
class File;
}

namespace Rux::KVT2
{

inline constexpr uint32_t kFirstAttributeStreamType = 3000;

struct AttributeStreamEntry
{
    uint32_t id = 0;
    uint32_t stream_type = 0;
    uint32_t system_id = 0;
    uint32_t transducer_id = 0;
    // A built-in attribute; not owned.
    const Attribute* attribute = nullptr;
};

class AttributeStreamIndex
{
public:
    // Transducer id that stands for every transducer of a system.
    static constexpr int32_t kAllTransducers = -1;

    void Clear();
    size_t Size() const { return m_byId.size(); }
    size_t Count(uint32_t systemId, int32_t transducerId) const;
    std::vector<const AttributeStreamEntry*> GetFor(uint32_t systemId, int32_t transducerId) const;
    std::vector<const AttributeStreamEntry*> GetForAttribute(const Attribute* attribute) const;
    // Ascending id order.
    std::vector<const AttributeStreamEntry*> GetAll() const;
    const AttributeStreamEntry* FindById(uint32_t id) const;
    uint32_t GetMaxId() const { return m_byId.empty() ? 0 : m_byId.rbegin()->first; }

    // A new entry with the next id after the largest.
    std::pair<const AttributeStreamEntry*, bool> Register(uint32_t streamType, uint32_t systemId, uint32_t transducerId,
                                                          const Attribute* attribute);
    // An entry for a container stream; an id already present adds nothing and
    // gives the entry there with false.
    std::pair<const AttributeStreamEntry*, bool> Insert(const GenBin2::StreamEntry& stream, const Attribute* attribute);

    // The index from a file's streams of type 3000 and above whose layout
    // names a built-in attribute. A stream whose meta value is missing or
    // names an unknown attribute is left out (and the first logged), so a
    // damaged layout costs that attribute, not the file.
    void Rebuild(const GenBin2::File& file);

private:
    const AttributeStreamEntry* Add(std::unique_ptr<AttributeStreamEntry> entry);

    std::map<uint32_t, std::unique_ptr<AttributeStreamEntry>> m_byId;
    std::multimap<std::pair<uint32_t, uint32_t>, const AttributeStreamEntry*> m_byPair;
    std::multimap<uint32_t, const AttributeStreamEntry*> m_bySystem;
    std::multimap<const Attribute*, const AttributeStreamEntry*> m_byAttribute;
};

} // namespace Rux::KVT2
