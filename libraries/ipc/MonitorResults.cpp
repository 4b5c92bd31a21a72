/*
 * Stores, restores and grades what a monitor reports. A result is stored in two layers, the common
 * part and then the part of its kind, and each layer carries its own version number. The
 * collection puts a type number before each object, so that on reading CreateMonitorResults can
 * build the right class before the object loads its own data. Reading fills temporaries and takes
 * them over at the end, so an archive that throws halfway leaves the target as it was. The
 * collection owns its results; find and at only lend pointers to them.
 */
#include "libraries/ipc/MonitorResults.h"

#include "libraries/ipc/MonitorCollectionArchive.h"

#include <cmath>

namespace Rux::Monitor
{
namespace
{
// Stored as a count followed by the strings, the form read_messages expects.
void write_messages(Rux::IArchive& archive, const std::vector<std::string>& messages)
{
    archive.write_uint32(static_cast<uint32_t>(messages.size()));
    for (const std::string& text : messages)
        archive.write_string(text);
}

std::vector<std::string> read_messages(Rux::IArchive& archive)
{
    std::vector<std::string> messages;
    uint32_t count = 0;
    archive.read_uint32(count);
    // One at a time: a count beyond the data ends at the end of the data.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string text;
        archive.read_string(text);
        messages.push_back(std::move(text));
    }
    return messages;
}
} // namespace

// ---- CMonitorResults -------------------------------------------------------

void CMonitorResults::clear()
{
    // Also drops the id, so a caller that wants to reuse the object under its old id has to set it
    // again.
    m_id = 0;
    m_valid = false;
    m_time = SYSTEMTIME{};
    for (auto& list : m_messages)
        list.clear();
}

// The order of the writes is the stored form: version, id, validity, time, then the message lists
// of levels 1, 2 and 3. serialize_from must follow the same order, and a change to either needs
// the other changed with it. The flags are not used.
void CMonitorResults::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(1);
    archive.write_uint32(m_id);
    archive.write_bool(m_valid);
    // The time goes out as the raw bytes of the structure, so its size and field layout are part
    // of the stored form.
    archive.write_bytes(&m_time, sizeof m_time);
    for (const auto& list : m_messages)
        write_messages(archive, list);
}

void CMonitorResults::serialize_from(Rux::IArchive& archive)
{
    // Read beside the object and taken over only when all of it was read.
    Rux::expect_version(archive, 1, "Rux::Monitor::CMonitorResults::serialize_from");
    uint32_t id = 0;
    bool valid = false;
    SYSTEMTIME time{};
    archive.read_uint32(id);
    archive.read_bool(valid);
    archive.read_bytes(&time, sizeof time);
    std::array<std::vector<std::string>, 3> messages;
    for (auto& list : messages)
        list = read_messages(archive);
    // Nothing below reads from the archive any more, so the members change together once the last
    // list has arrived.
    m_id = id;
    m_valid = valid;
    m_time = time;
    m_messages = std::move(messages);
}

int CMonitorResults::get_level() const
{
    if (has_level3_messages())
        return 3;
    if (has_level2_messages())
        return 2;
    if (has_level1_messages())
        return 1;
    return 0;
}

// The tests run in the order 3, 1, 2, unlike the 3, 2, 1 of get_level. A result with messages on
// levels 1 and 2 therefore has level 2 but the colour (1.0, 0.647, 0.0) of level 1. With no
// messages the colour is green.
Colour CMonitorResults::get_colour() const
{
    if (has_level3_messages())
        return {0.5f, 0.0f, 0.5f, 1.0f};
    if (has_level1_messages())
        return {1.0f, 0.647f, 0.0f, 1.0f};
    if (has_level2_messages())
        return {1.0f, 0.0f, 0.0f, 1.0f};
    return {0.0f, 0.5f, 0.0f, 1.0f};
}

// ---- CDynamicMoonPoolResults -----------------------------------------------

void CDynamicMoonPoolResults::clear()
{
    CMonitorResults::clear();
    m_first = m_second = m_third = sPoint2D{};
    m_points.clear();
}

void CDynamicMoonPoolResults::serialize_to(Rux::IArchive& archive, int32_t flags) const
{
    // The common part comes first and has its own version, so either part can be versioned without
    // touching the other.
    CMonitorResults::serialize_to(archive, flags);
    archive.write_int32(1);
    for (const sPoint2D* point : {&m_first, &m_second, &m_third})
    {
        archive.write_double(point->x);
        archive.write_double(point->y);
    }
    archive.write_uint32(static_cast<uint32_t>(m_points.size()));
    for (const sPoint2D& point : m_points)
    {
        archive.write_double(point.x);
        archive.write_double(point.y);
    }
}

void CDynamicMoonPoolResults::serialize_from(Rux::IArchive& archive)
{
    // The whole result is loaded into a second object, because the base call alone would already
    // change the common fields before the points are known to be readable.
    CDynamicMoonPoolResults loaded;
    // The qualified name picks the base version; a plain call would be virtual and enter this
    // method again without end.
    loaded.CMonitorResults::serialize_from(archive);
    Rux::expect_version(archive, 1, "Rux::Monitor::CDynamicMoonPoolResults::serialize_from");
    for (sPoint2D* point : {&loaded.m_first, &loaded.m_second, &loaded.m_third})
    {
        archive.read_double(point->x);
        archive.read_double(point->y);
    }
    uint32_t count = 0;
    archive.read_uint32(count);
    // Points are appended as they are read and nothing is reserved from the count, so a wrong
    // count cannot ask for a huge block of memory up front.
    for (uint32_t i = 0; i < count; ++i)
    {
        sPoint2D point;
        archive.read_double(point.x);
        archive.read_double(point.y);
        loaded.m_points.push_back(point);
    }
    *this = std::move(loaded);
}

bool CDynamicMoonPoolResults::get_points(std::vector<sPoint2D>& points) const
{
    if (!get_valid())
        return false;
    points = m_points;
    return true;
}

bool CDynamicMoonPoolResults::get_signed_distance(double& distance) const
{
    // A third point at the origin is what clear() leaves behind, so it counts as not set. On false
    // the caller's distance is not touched.
    if (!get_valid() || (m_third.x == 0.0 && m_third.y == 0.0))
        return false;
    // With the second point at (1, 2) and the third at (4, 6) the differences are 3 and 4 and the
    // distance is 5; a level-2 message turns it into -5.
    distance = std::hypot(m_third.x - m_second.x, m_third.y - m_second.y);
    if (has_level2_messages())
        distance = -distance;
    return true;
}

// ---- CSeabedCollisionResults -----------------------------------------------

void CSeabedCollisionResults::clear()
{
    CMonitorResults::clear();
    m_first = m_second = m_third = sPoint3D{};
    m_values = {};
}

void CSeabedCollisionResults::serialize_to(Rux::IArchive& archive, int32_t flags) const
{
    CMonitorResults::serialize_to(archive, flags);
    archive.write_int32(1);
    for (const sPoint3D* point : {&m_first, &m_second, &m_third})
    {
        archive.write_double(point->x);
        archive.write_double(point->y);
        archive.write_double(point->z);
    }
    // The three values have no count in front; their number is fixed by the array, so changing its
    // size changes the stored form.
    for (double value : m_values)
        archive.write_double(value);
}

void CSeabedCollisionResults::serialize_from(Rux::IArchive& archive)
{
    // As with the moon pool result, a temporary takes the data so that a failed read cannot leave
    // new common fields beside old points.
    CSeabedCollisionResults loaded;
    loaded.CMonitorResults::serialize_from(archive);
    Rux::expect_version(archive, 1, "Rux::Monitor::CSeabedCollisionResults::serialize_from");
    for (sPoint3D* point : {&loaded.m_first, &loaded.m_second, &loaded.m_third})
    {
        archive.read_double(point->x);
        archive.read_double(point->y);
        archive.read_double(point->z);
    }
    for (double& value : loaded.m_values)
        archive.read_double(value);
    *this = std::move(loaded);
}

std::unique_ptr<CMonitorResults> CreateMonitorResults(int type)
{
    // These numbers must match what get_type() of each class returns, since that is what the
    // collection stores. A new kind needs a case here, or reading a collection that holds one ends
    // in an error.
    switch (type)
    {
    case 6: return std::make_unique<CDynamicMoonPoolResults>();
    case 7: return std::make_unique<CSeabedCollisionResults>();
    default: return nullptr;
    }
}

// ---- CMonitorResultsCollection ---------------------------------------------

void CMonitorResultsCollection::add(std::unique_ptr<CMonitorResults> result)
{
    // Null is dropped here, which lets the other methods use each entry without a check. Ids are
    // not compared, so two results may share one; find and remove then act on the one added first.
    if (result)
        m_results.push_back(std::move(result));
}

std::unique_ptr<CMonitorResults> CMonitorResultsCollection::remove(uint32_t id)
{
    for (auto it = m_results.begin(); it != m_results.end(); ++it)
    {
        if ((*it)->get_id() == id)
        {
            // Ownership has to leave the list before the erase, which would otherwise destroy the
            // result.
            std::unique_ptr<CMonitorResults> taken = std::move(*it);
            m_results.erase(it);
            return taken;
        }
    }
    return nullptr;
}

// The pointer stays owned by the collection and is good only until that result is removed or the
// list is cleared or read anew.
CMonitorResults* CMonitorResultsCollection::find(uint32_t id) const
{
    for (const auto& result : m_results)
        if (result->get_id() == id)
            return result.get();
    return nullptr;
}

CMonitorResults* CMonitorResultsCollection::at(uint32_t index) const
{
    return index < m_results.size() ? m_results[index].get() : nullptr;
}

void CMonitorResultsCollection::serialize_to(Rux::IArchive& archive, int32_t) const
{
    WriteMonitorCollection(archive, m_results);
}

void CMonitorResultsCollection::serialize_from(Rux::IArchive& archive)
{
    // The assignment happens after the full list was returned; when the read throws, the old
    // results stay.
    m_results = ReadMonitorCollection<CMonitorResults>(archive, CreateMonitorResults,
                                                       "Rux::Monitor::CMonitorResultsCollection::serialize_from");
}
} // namespace Rux::Monitor
