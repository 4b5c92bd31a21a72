/*
 * Keeps one entry per attribute stream and answers lookups by several keys. The id map owns the
 * entries, while three multimaps hold plain pointers to them, so all four must change together;
 * Add() and Clear() are the two places where they do. Rebuild() fills the index from an opened
 * file through Insert(), which keeps the stream's own id, and Register() makes an entry under a
 * fresh id. Returned pointers stay valid until Clear() or Rebuild() runs, or the index is
 * destroyed.
 */
#include "libraries/kvt2/AttributeStreamIndex.h"

#include <stdexcept>

#include "libraries/core/QLog.h"
#include "libraries/genbin2/File.h"

namespace Rux::KVT2
{

namespace
{
// Works for the three pointer multimaps, whatever their key. A multimap places a new element after
// those with an equal key, which gives the order of adding; an unknown key gives an empty list.
template <class Map, class Key> std::vector<const AttributeStreamEntry*> Collect(const Map& map, const Key& key)
{
    std::vector<const AttributeStreamEntry*> out;
    const auto [first, last] = map.equal_range(key);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
    return out;
}
} // namespace

void AttributeStreamIndex::Clear()
{
    m_byPair.clear();
    m_bySystem.clear();
    m_byAttribute.clear();
    // Frees the entries, so it goes after the maps that point to them.
    m_byId.clear();
}

size_t AttributeStreamIndex::Count(uint32_t systemId, int32_t transducerId) const
{
    // Tested before the cast, which would turn -1 into 4294967295 and search for a transducer with
    // that id.
    if (transducerId == kAllTransducers)
        return m_bySystem.count(systemId);
    return m_byPair.count({systemId, uint32_t(transducerId)});
}

std::vector<const AttributeStreamEntry*> AttributeStreamIndex::GetFor(uint32_t systemId, int32_t transducerId) const
{
    if (transducerId == kAllTransducers)
        return Collect(m_bySystem, systemId);
    return Collect(m_byPair, std::pair<uint32_t, uint32_t>(systemId, uint32_t(transducerId)));
}

std::vector<const AttributeStreamEntry*> AttributeStreamIndex::GetForAttribute(const Attribute* attribute) const
{
    return Collect(m_byAttribute, attribute);
}

std::vector<const AttributeStreamEntry*> AttributeStreamIndex::GetAll() const
{
    std::vector<const AttributeStreamEntry*> out;
    out.reserve(m_byId.size());
    for (const auto& [id, entry] : m_byId)
        out.push_back(entry.get());
    return out;
}

const AttributeStreamEntry* AttributeStreamIndex::FindById(uint32_t id) const
{
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second.get();
}

const AttributeStreamEntry* AttributeStreamIndex::Add(std::unique_ptr<AttributeStreamEntry> entry)
{
    // The raw pointer is taken before ownership moves into m_byId. The id must be new: with a
    // duplicate, m_byId would keep its old entry and the other maps would point to a destroyed
    // one. Insert() checks for this first.
    const AttributeStreamEntry* e = entry.get();
    m_byId.emplace(e->id, std::move(entry));
    m_byPair.emplace(std::pair(e->system_id, e->transducer_id), e);
    m_bySystem.emplace(e->system_id, e);
    m_byAttribute.emplace(e->attribute, e);
    return e;
}

std::pair<const AttributeStreamEntry*, bool> AttributeStreamIndex::Register(uint32_t streamType, uint32_t systemId,
                                                                            uint32_t transducerId,
                                                                            const Attribute* attribute)
{
    auto e = std::make_unique<AttributeStreamEntry>();
    // An empty index gives id 1; ids 3 and 7 give 8, so gaps are not filled. No search for an
    // equal key is made, so the result is always true.
    e->id = GetMaxId() + 1;
    e->stream_type = streamType;
    e->system_id = systemId;
    e->transducer_id = transducerId;
    e->attribute = attribute;
    return {Add(std::move(e)), true};
}

std::pair<const AttributeStreamEntry*, bool> AttributeStreamIndex::Insert(const GenBin2::StreamEntry& stream,
                                                                          const Attribute* attribute)
{
    if (const AttributeStreamEntry* existing = FindById(stream.id))
        return {existing, false};
    auto e = std::make_unique<AttributeStreamEntry>();
    e->id = stream.id;
    e->stream_type = stream.key.first;
    e->system_id = stream.key.second;
    e->transducer_id = stream.key.third;
    e->attribute = attribute;
    return {Add(std::move(e)), true};
}

void AttributeStreamIndex::Rebuild(const GenBin2::File& file)
{
    Clear();
    for (const GenBin2::StreamEntry& stream : file.GetStreams())
    {
        // Streams below type 3000 are skipped before their meta value is asked for, so they cause
        // no warning.
        if (stream.key.first < kFirstAttributeStreamType)
            continue;
        const ::Json::Value* layout = nullptr;
        try
        {
            layout = &file.GetExistingStreamMeta(stream.key);
        }
        catch (const std::out_of_range&)
        {
            QLog::Log(QLog::Warning, "Attribute stream %u (%u, %u, %u) has no layout; its values are not read",
                      stream.id, stream.key.first, stream.key.second, stream.key.third);
            continue;
        }
        // Only the name picks the built-in attribute; the type, size and parts read from the
        // layout are not used here.
        const Attribute read = Attribute::FromJson(*layout);
        if (const Attribute* builtin = attribute_registry().Find(read.name))
            Insert(stream, builtin);
    }
}

} // namespace Rux::KVT2
