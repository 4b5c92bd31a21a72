/*
 * Holds the tide strategies and sources, and copies, compares, stores and searches them. Both
 * lists own objects of different concrete classes, so copying goes through clone and a stored
 * element is preceded by its type number. Reading uses that number to create the right object,
 * which then reads its own fields. The finders return pointers to elements that the container
 * still owns.
 */
#include "libraries/ipc/TideSettingsContainer.h"

#include "libraries/core/StringFunctions.h"

namespace Rux::Tides
{
namespace
{
constexpr const char* kReadMethod = "Rux::Tides::CTideSettingsContainer::serialize_from";

// Callers use a pointer straight after its null check, so they depend on this function never
// returning.
[[noreturn]] void fail(Rux::IArchive& archive, int32_t code, const std::string& message)
{
    archive.raise_error(code, message);
    throw Rux::IArchiveException(code, message); // archives always throw; kept for the compiler
}

// Pairs elements by id, so order is ignored. Comparing in one direction is enough because the
// sizes match, provided ids are unique within a list.
template <typename Container> bool lists_equal(const Container& a, const Container& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& element : a)
    {
        const auto* match = b.find_by_id(element->get_id());
        if (match == nullptr || !(*element == *match))
            return false;
    }
    return true;
}
} // namespace

void CTideSettingsContainer::clear()
{
    m_strategies.clear();
    m_sources.clear();
}

CTideSettingsContainer& CTideSettingsContainer::operator=(const CTideSettingsContainer& other)
{
    // Without this test, assigning a container to itself would clear the elements before they
    // could be cloned.
    if (this == &other)
        return *this;
    // Every element is cloned, so the two containers share no objects and later edits to one do
    // not show in the other.
    clear();
    for (const auto& strategy : other.m_strategies)
        m_strategies.push_back(strategy->clone());
    for (const auto& source : other.m_sources)
        m_sources.push_back(source->clone());
    return *this;
}

bool CTideSettingsContainer::operator==(const CTideSettingsContainer& other) const
{
    return lists_equal(m_strategies, other.m_strategies) && lists_equal(m_sources, other.m_sources);
}

void CTideSettingsContainer::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(1);
    archive.write_uint32(static_cast<uint32_t>(m_strategies.size()));
    for (const auto& strategy : m_strategies)
    {
        // The type must come before the element, because the reader has to know the class before
        // it can read the fields.
        archive.write_int32(strategy->get_type());
        strategy->serialize_to(archive, 0);
    }
    archive.write_uint32(static_cast<uint32_t>(m_sources.size()));
    for (const auto& source : m_sources)
    {
        archive.write_int32(source->get_type());
        source->serialize_to(archive, 0);
    }
}

void CTideSettingsContainer::serialize_from(Rux::IArchive& archive)
{
    clear();
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
        fail(archive, 7, Rux::format("Unsupported version in %s", kReadMethod));

    // Counts come from outside; every element is read before it is kept, so a
    // count beyond the data ends at the archive's end-of-data error.
    uint32_t count = 0;
    archive.read_uint32(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t type = 0;
        archive.read_int32(type);
        auto strategy = CreateTideStrategy(type);
        // An unknown type ends the whole read: the length of its data is not stored, so there is
        // no way to skip to the next element.
        if (!strategy)
            fail(archive, 1, Rux::format("Failed to create CTideStrategyBase in %s", kReadMethod));
        strategy->serialize_from(archive);
        m_strategies.add(std::move(strategy));
    }

    // The count variable is reused; the sources follow directly after the last strategy, in the
    // order serialize_to writes them.
    archive.read_uint32(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t type = 0;
        archive.read_int32(type);
        auto source = CreateTideSource(type);
        if (!source)
            fail(archive, 1, Rux::format("Failed to create CTideSourceBase in %s", kReadMethod));
        source->serialize_from(archive);
        m_sources.add(std::move(source));
    }
}

CTideStrategyBase* CTideSettingsContainer::find_first_of_type(int32_t type) const
{
    return m_strategies.find_if([type](const auto& strategy) { return strategy->get_type() == type; });
}

CTideSourceBase* CTideSettingsContainer::find_same_source(const CTideSourceBase& source) const
{
    // The argument decides what counts as the same source, so its concrete class sets the rule and
    // the ids need not agree.
    return m_sources.find_if([&source](const auto& element) { return source.is_same_source(*element); });
}

CTideSourceFile* CTideSettingsContainer::find_file_source_by_node(uint32_t node_id) const
{
    // The static_cast is valid because the predicate accepts an element only after dynamic_cast
    // has proved its class. A null result stays null through the cast.
    return static_cast<CTideSourceFile*>(m_sources.find_if([node_id](const auto& element) {
        const auto* file = dynamic_cast<const CTideSourceFile*>(element.get());
        return file != nullptr && file->get_node_id() == node_id;
    }));
}

CTideSourceObservation* CTideSettingsContainer::find_observation_source(uint32_t observation_id) const
{
    // Same pattern as the file search: other source classes fail the dynamic_cast and are passed
    // over.
    return static_cast<CTideSourceObservation*>(m_sources.find_if([observation_id](const auto& element) {
        const auto* observation = dynamic_cast<const CTideSourceObservation*>(element.get());
        return observation != nullptr && observation->get_observation_id() == observation_id;
    }));
}

void CTideSettingsContainer::reset_offset_observations()
{
    for (auto& strategy : m_strategies)
    {
        // The two classes are tried in turn because each has its own setter; strategies of any
        // other class are left unchanged.
        if (auto* with_sources = dynamic_cast<CTideStrategyWithSources*>(strategy.get()))
            with_sources->set_offset_observation_id(-1);
        else if (auto* computed = dynamic_cast<CTideStrategyComputed*>(strategy.get()))
            computed->set_offset_observation_id(-1);
    }
}
} // namespace Rux::Tides
