/*
 * Turns tide results into versioned archive streams and moves them through named channels. A
 * container writes its version and count and then lets each result write itself, and reading
 * follows the same order. Results are looked up by key pair or source id, and container equality
 * is built on those lookups, so order does not matter. WriteTideResults and ReadTideResults link
 * the streams to a channel, which must first be set up by CreateTideResultsWriter or
 * OpenTideResultsReader.
 */
#include "libraries/ipc/TideResults.h"

#include "libraries/core/StringFunctions.h"

#include <algorithm>

namespace Rux::Tides
{
namespace
{
// Both containers share this check. The method name is passed on so that the error tells which
// container met the wrong version.
void check_container_version(Rux::IArchive& archive, const char* method)
{
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
        Rux::raise_unsupported_version(archive, method);
}
} // namespace

// The day goes before the seconds and read_time depends on that order; a change here would shift
// every field that follows a time.
void write_time(Rux::IArchive& archive, const CRUXTime& time)
{
    archive.write_int32(time.m_day);
    archive.write_double(time.m_seconds);
}

CRUXTime read_time(Rux::IArchive& archive)
{
    int32_t day = 0;
    double seconds = 0.0;
    archive.read_int32(day);
    archive.read_double(seconds);
    // Both parts are read before this test, so the archive stands behind the time even when it is
    // invalid. The day is then dropped. An exact comparison works because -1 has an exact double
    // representation.
    if (seconds == -1.0)
        return CRUXTime();
    return CRUXTime(sMjdTime{day, seconds});
}

// ---- CTideStrategyResult ---------------------------------------------------

void CTideStrategyResult::serialize_to(Rux::IArchive& archive, int32_t) const
{
    // The current layout is always written as version 2. The fields carry no tags, so their order
    // must match serialize_from, and a new field needs a new version number there as well.
    archive.write_int32(2);
    write_time(archive, time);
    archive.write_uint32(first_key);
    archive.write_uint32(second_key);
    archive.write_int32(first_index);
    archive.write_int32(second_index);
    archive.write_double(value1);
    archive.write_double(value2);
    archive.write_double(value3);
    archive.write_int32(third_index);
    archive.write_int32(fourth_index);
    archive.write_double(value4);
    archive.write_double(value5);
    archive.write_double(value6);
    archive.write_double(value7);
    write_time(archive, second_time);
    archive.write_uint32(third_key);
    archive.write_uint32(fourth_key);
}

void CTideStrategyResult::serialize_from(Rux::IArchive& archive)
{
    *this = CTideStrategyResult();
    // The object was reset above, so fields absent from an older stream hold their defaults
    // instead of values from earlier use.
    int32_t version = 0;
    archive.read_int32(version);
    if (version > 2)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyResult::serialize_from");
    time = read_time(archive);
    archive.read_uint32(first_key);
    archive.read_uint32(second_key);
    archive.read_int32(first_index);
    archive.read_int32(second_index);
    archive.read_double(value1);
    archive.read_double(value2);
    archive.read_double(value3);
    archive.read_int32(third_index);
    archive.read_int32(fourth_index);
    archive.read_double(value4);
    archive.read_double(value5);
    archive.read_double(value6);
    archive.read_double(value7);
    // Version 2 added these fields at the end. A version 1 stream stops before them, and reading
    // on would consume bytes of the next result in the container.
    if (version == 2)
    {
        second_time = read_time(archive);
        archive.read_uint32(third_key);
        archive.read_uint32(fourth_key);
    }
}

bool CTideStrategyResult::operator==(const CTideStrategyResult& o) const
{
    // Doubles are compared exactly, without tolerance, so a NaN in any value makes a result
    // unequal even to its own copy.
    return time == o.time && second_time == o.second_time && first_key == o.first_key && second_key == o.second_key &&
           first_index == o.first_index && second_index == o.second_index && value1 == o.value1 && value2 == o.value2 &&
           value3 == o.value3 && third_index == o.third_index && fourth_index == o.fourth_index && value4 == o.value4 &&
           value5 == o.value5 && value6 == o.value6 && value7 == o.value7 && third_key == o.third_key &&
           fourth_key == o.fourth_key;
}

// ---- CTideSourceResult -----------------------------------------------------

void CTideSourceResult::serialize_to(Rux::IArchive& archive, int32_t) const
{
    // Version 2 places the second time and the quality between older fields, not at the end, so
    // the reader has to test the version at both places.
    archive.write_int32(2);
    write_time(archive, time);
    write_time(archive, second_time);
    archive.write_uint32(source_id);
    archive.write_double(alternative_value);
    archive.write_double(value);
    archive.write_float(standard_deviation);
    archive.write_float(quality);
    archive.write_uint32(status);
}

void CTideSourceResult::serialize_from(Rux::IArchive& archive)
{
    *this = CTideSourceResult();
    int32_t version = 0;
    archive.read_int32(version);
    // Only the two known layouts are accepted; any other number is reported before a field is
    // read.
    if (version != 1 && version != 2)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideSourceResult::serialize_from");
    time = read_time(archive);
    // In a version 1 stream the source id follows the first time directly. Reading a second time
    // there would take the id and part of the next value as a time.
    if (version == 2)
        second_time = read_time(archive);
    archive.read_uint32(source_id);
    archive.read_double(alternative_value);
    archive.read_double(value);
    archive.read_float(standard_deviation);
    // Without this test a version 1 stream would deliver its status bits as the quality, and
    // get_value and has_value would then work on a wrong status.
    if (version == 2)
        archive.read_float(quality);
    archive.read_uint32(status);
}

bool CTideSourceResult::operator==(const CTideSourceResult& o) const
{
    return time == o.time && second_time == o.second_time && source_id == o.source_id &&
           alternative_value == o.alternative_value && value == o.value && standard_deviation == o.standard_deviation &&
           quality == o.quality && status == o.status;
}

// ---- containers ------------------------------------------------------------

void CTideStrategyResultsContainer::serialize_to(Rux::IArchive& archive, int32_t) const
{
    // This is the version of the container layout alone. Each result writes its own version as
    // well, so the two can change independently.
    archive.write_int32(1);
    archive.write_uint32(static_cast<uint32_t>(size()));
    for (const auto& result : *this)
        result->serialize_to(archive, 0);
}

void CTideStrategyResultsContainer::serialize_from(Rux::IArchive& archive)
{
    // Old results go first, so they are lost even when the read fails later on.
    clear();
    check_container_version(archive, "Rux::Tides::CTideStrategyResultsContainer::serialize_from");
    uint32_t count = 0;
    archive.read_uint32(count);
    // Each result is read before it is kept; a count beyond the data ends at the end of the data.
    for (uint32_t i = 0; i < count; ++i)
    {
        auto result = std::make_unique<CTideStrategyResult>();
        result->serialize_from(archive);
        push_back(std::move(result));
    }
}

CTideStrategyResult* CTideStrategyResultsContainer::find(uint32_t first_key, uint32_t second_key) const
{
    // The returned pointer does not own the result; the container does, so it must not be deleted
    // or used after the result is removed.
    return find_if([&](const auto& r) { return r->first_key == first_key && r->second_key == second_key; });
}

bool CTideStrategyResultsContainer::remove(uint32_t first_key, uint32_t second_key)
{
    return remove_if([&](const auto& r) { return r->first_key == first_key && r->second_key == second_key; }) > 0;
}

bool CTideStrategyResultsContainer::operator==(const CTideStrategyResultsContainer& other) const
{
    // Equal sizes make a check in one direction enough, provided a key pair occurs once per
    // container. Two containers with the same results in a different order are equal.
    if (size() != other.size())
        return false;
    for (const auto& result : *this)
    {
        const auto* match = other.find(result->first_key, result->second_key);
        if (match == nullptr || *match != *result)
            return false;
    }
    return true;
}

void CTideSourceResultsContainer::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(1);
    archive.write_uint32(static_cast<uint32_t>(size()));
    for (const auto& result : *this)
        result->serialize_to(archive, 0);
}

void CTideSourceResultsContainer::serialize_from(Rux::IArchive& archive)
{
    // As with the strategy results, the previous content is gone before the version is checked.
    clear();
    check_container_version(archive, "Rux::Tides::CTideSourceResultsContainer::serialize_from");
    uint32_t count = 0;
    archive.read_uint32(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        auto result = std::make_unique<CTideSourceResult>();
        result->serialize_from(archive);
        push_back(std::move(result));
    }
}

CTideSourceResult* CTideSourceResultsContainer::find(uint32_t source_id) const
{
    // The source id alone identifies a result here, so results of one source at different times
    // are not told apart.
    return find_if([&](const auto& r) { return r->source_id == source_id; });
}

bool CTideSourceResultsContainer::remove(uint32_t source_id)
{
    return remove_if([&](const auto& r) { return r->source_id == source_id; }) > 0;
}

bool CTideSourceResultsContainer::operator==(const CTideSourceResultsContainer& other) const
{
    if (size() != other.size())
        return false;
    for (const auto& result : *this)
    {
        // Matching by source id ignores the order; the full comparison then covers times, values
        // and status.
        const auto* match = other.find(result->source_id);
        if (match == nullptr || *match != *result)
            return false;
    }
    return true;
}

// ---- buffers ---------------------------------------------------------------

bool CreateTideResultsWriter(CResultsChannel& channel, const std::string& bufferName)
{
    // The buffer name decides the block type, which keeps strategy and source results apart in the
    // channel. A new buffer needs a branch here and an entry in the name test of
    // OpenTideResultsReader.
    if (bufferName == kTideStrategyResultsBuffer)
        return channel.Create(bufferName, kTideStrategyResultsBlockType);
    if (bufferName == kTideSourceResultsBuffer)
        return channel.Create(bufferName, kTideSourceResultsBlockType);
    return false;
}

bool OpenTideResultsReader(CResultsChannel& channel, const std::string& bufferName)
{
    // Unknown names are refused before the channel is touched. Unlike the writer, the reader
    // passes no block type.
    if (bufferName != kTideStrategyResultsBuffer && bufferName != kTideSourceResultsBuffer)
        return false;
    return channel.Open(bufferName);
}

bool WriteTideResults(CResultsChannel& channel, const Rux::ISerializable& results, const CRUXTime& time)
{
    std::vector<char> bytes;
    // The stream is built completely in memory first, so a failed serialisation leaves the
    // channel's block as it was.
    if (!Rux::try_serialize_to_bytes(results, bytes))
        return false;
    return channel.Write(bytes, time);
}

bool ReadTideResults(CResultsChannel& channel, Rux::ISerializable& results, bool& changed)
{
    std::vector<char> bytes;
    if (!channel.Read(bytes, changed))
        return false;
    // Cuts off bytes beyond the last written length: 4096 bytes read with a length of 300 leave
    // 300. The minimum prevents the opposite, where a larger length would pad the stream with
    // zeros.
    bytes.resize(std::min(bytes.size(), channel.GetLastLength()));
    // The changed flag is not consulted, so the container is rebuilt on every successful read. A
    // caller that wants to skip unchanged data must look at the flag itself.
    return Rux::try_deserialize_from_bytes(bytes, results);
}
} // namespace Rux::Tides
