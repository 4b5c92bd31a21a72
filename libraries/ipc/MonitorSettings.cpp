/*
 * Holds the configuration of the monitors: the settings of each kind, the list that owns them, the
 * type names shown for them and the loader for the moon pool angle table. Settings are stored as a
 * common part and a part of their kind, each with its own version, and read into a temporary that
 * replaces the object only at the end. CreateMonitorSettings turns a type number into an empty
 * object, both for reading a collection and for copying one. In a collection, id 0 stands for not
 * yet assigned, and add replaces it with the lowest free number.
 */
#include "libraries/ipc/MonitorSettings.h"

#include "libraries/core/QLog.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/ipc/MonitorCollectionArchive.h"
#include "platform/win32/FileStream.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace Rux::Monitor
{
namespace
{
// Paths may come from either platform's file dialogs: both separators count.
size_t last_separator(const std::string& path)
{
    return path.find_last_of("\\/");
}
} // namespace

// ---- CMonitorSettings ------------------------------------------------------

void CMonitorSettings::clear()
{
    m_id = 0;
    m_name.clear();
}

// The name comes before the id here, and serialize_from relies on that order.
void CMonitorSettings::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(1);
    archive.write_string(m_name);
    archive.write_uint32(m_id);
}

void CMonitorSettings::serialize_from(Rux::IArchive& archive)
{
    // Read beside the object and taken over only when all of it was read.
    Rux::expect_version(archive, 1, "Rux::Monitor::CMonitorSettings::serialize_from");
    std::string name;
    uint32_t id = 0;
    archive.read_string(name);
    archive.read_uint32(id);
    m_name = std::move(name);
    m_id = id;
}

// Compares only the common fields; the derived operators add the type and their own data.
bool CMonitorSettings::base_equals(const CMonitorSettings& other) const
{
    return m_id == other.m_id && m_name == other.m_name;
}

// ---- CDynamicMoonPoolSettings ----------------------------------------------

void CDynamicMoonPoolSettings::clear()
{
    CMonitorSettings::clear();
    // -1 stands in both node fields after a clear, so a cleared object refers to no node from 0
    // upwards.
    m_top_node_id = -1;
    m_bottom_node_id = -1;
    m_angle_model_file.clear();
    m_angle_model.clear();
}

void CDynamicMoonPoolSettings::serialize_to(Rux::IArchive& archive, int32_t flags) const
{
    CMonitorSettings::serialize_to(archive, flags);
    archive.write_int32(1);
    archive.write_int32(m_top_node_id);
    archive.write_int32(m_bottom_node_id);
    archive.write_string(m_angle_model_file);
    // The count is followed by bearing and angle pairs in ascending order of bearing, the order in
    // which the table is walked.
    archive.write_uint32(static_cast<uint32_t>(m_angle_model.size()));
    for (const auto& [bearing, angle] : m_angle_model)
    {
        archive.write_double(bearing);
        archive.write_double(angle);
    }
}

void CDynamicMoonPoolSettings::serialize_from(Rux::IArchive& archive)
{
    // Loading into a second object keeps the current settings whole if the archive throws partway,
    // and starts the angle table empty so that no old pairs are mixed in.
    CDynamicMoonPoolSettings loaded;
    // The base version is named explicitly; an unqualified call would be dispatched back to this
    // method.
    loaded.CMonitorSettings::serialize_from(archive);
    Rux::expect_version(archive, 1, "Rux::Monitor::CDynamicMoonPoolSettings::serialize_from");
    archive.read_int32(loaded.m_top_node_id);
    archive.read_int32(loaded.m_bottom_node_id);
    archive.read_string(loaded.m_angle_model_file);
    uint32_t count = 0;
    archive.read_uint32(count);
    // Pairs are read one at a time: a count beyond the data ends at the end of the data.
    for (uint32_t i = 0; i < count; ++i)
    {
        double bearing = 0.0;
        double angle = 0.0;
        archive.read_double(bearing);
        archive.read_double(angle);
        // Going through set_angle applies the same rules as elsewhere: a NaN bearing is dropped
        // and a repeated one keeps its last angle, so the table can end up smaller than the count.
        loaded.set_angle(bearing, angle);
    }
    *this = std::move(loaded);
}

bool CDynamicMoonPoolSettings::operator==(const CMonitorSettings& other) const
{
    // The type is compared before the cast, so settings of different kinds are unequal even with
    // the same name and id.
    if (!base_equals(other) || other.get_type() != get_type())
        return false;
    const auto* same = dynamic_cast<const CDynamicMoonPoolSettings*>(&other);
    // The file path and the table both count: the same pairs loaded from another path make the
    // settings unequal. Doubles are compared exactly, without a tolerance.
    return same != nullptr && m_top_node_id == same->m_top_node_id && m_bottom_node_id == same->m_bottom_node_id &&
           m_angle_model_file == same->m_angle_model_file && m_angle_model == same->m_angle_model;
}

// Takes over the name and id from settings of any kind, but the rest only from the same kind. On
// false the object therefore carries the other's name and id with its own fields at their cleared
// values. The source must be a different object, because clear() runs before anything is read from
// it.
bool CDynamicMoonPoolSettings::copy_from(const CMonitorSettings& other)
{
    clear();
    set_name(other.get_name());
    set_id(other.get_id());
    const auto* same = dynamic_cast<const CDynamicMoonPoolSettings*>(&other);
    if (same == nullptr)
        return false;
    m_top_node_id = same->m_top_node_id;
    m_bottom_node_id = same->m_bottom_node_id;
    m_angle_model_file = same->m_angle_model_file;
    m_angle_model = same->m_angle_model;
    return true;
}

void CDynamicMoonPoolSettings::set_angle(double bearing, double angle)
{
    // A NaN key would break the ordering of the table.
    if (std::isnan(bearing))
        return;
    // A bearing already in the table gets the new angle instead of a second entry. Keys match only
    // when exactly equal, so 10.0 and 10.0001 are two entries.
    m_angle_model[bearing] = angle;
}

// The index counts in ascending order of bearing, not in order of insertion: after setting 90 and
// then 10, index 0 gives bearing 10. Outside the range the outputs are left alone.
bool CDynamicMoonPoolSettings::get_angle_pair(int i, double& bearing, double& angle) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_angle_model.size())
        return false;
    // The table has no random access, so this steps i entries from the start; a loop over all
    // indices grows with the square of the size.
    auto it = std::next(m_angle_model.begin(), i);
    bearing = it->first;
    angle = it->second;
    return true;
}

// Gives the file name without its folder and without anything from the first dot on:
// "models/pool.v2.csv" gives "pool". The result is empty for a path without a separator, one that
// ends in a separator, or a file name without a dot.
std::string CDynamicMoonPoolSettings::get_angle_model_name() const
{
    const size_t slash = last_separator(m_angle_model_file);
    if (slash == std::string::npos || slash + 1 >= m_angle_model_file.size())
        return std::string();
    const std::string name = m_angle_model_file.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return std::string();
    return name.substr(0, dot);
}

// ---- CSeabedCollisionSettings ----------------------------------------------

void CSeabedCollisionSettings::clear()
{
    CMonitorSettings::clear();
    // These values are what a cleared object compares and serializes with, and what copy_from
    // leaves in place when the source is of another kind.
    m_node_id = -1;
    m_maximum_time = 60.0;
    m_seabed_model_file.clear();
    m_seabed_model_layer = -1;
    m_seabed_model_source = 2;
    m_terrain_index = -1;
}

void CSeabedCollisionSettings::serialize_to(Rux::IArchive& archive, int32_t flags) const
{
    CMonitorSettings::serialize_to(archive, flags);
    archive.write_int32(1);
    archive.write_int32(m_node_id);
    archive.write_double(m_maximum_time);
    archive.write_string(m_seabed_model_file);
    archive.write_int32(m_seabed_model_layer);
    // The source is stored in 16 bits while its neighbours take 32, so the read must use the
    // matching width or every later field shifts.
    archive.write_uint16(m_seabed_model_source);
    archive.write_int32(m_terrain_index);
}

void CSeabedCollisionSettings::serialize_from(Rux::IArchive& archive)
{
    // The temporary is taken over in one move after the last field, so a short archive changes
    // nothing in this object.
    CSeabedCollisionSettings loaded;
    loaded.CMonitorSettings::serialize_from(archive);
    Rux::expect_version(archive, 1, "Rux::Monitor::CSeabedCollisionSettings::serialize_from");
    archive.read_int32(loaded.m_node_id);
    archive.read_double(loaded.m_maximum_time);
    archive.read_string(loaded.m_seabed_model_file);
    archive.read_int32(loaded.m_seabed_model_layer);
    archive.read_uint16(loaded.m_seabed_model_source);
    archive.read_int32(loaded.m_terrain_index);
    *this = std::move(loaded);
}

bool CSeabedCollisionSettings::operator==(const CMonitorSettings& other) const
{
    if (!base_equals(other) || other.get_type() != get_type())
        return false;
    const auto* same = dynamic_cast<const CSeabedCollisionSettings*>(&other);
    // The maximum time is compared exactly; a NaN there makes the settings unequal even to
    // themselves.
    return same != nullptr && m_node_id == same->m_node_id && m_maximum_time == same->m_maximum_time &&
           m_seabed_model_file == same->m_seabed_model_file && m_seabed_model_layer == same->m_seabed_model_layer &&
           m_seabed_model_source == same->m_seabed_model_source && m_terrain_index == same->m_terrain_index;
}

bool CSeabedCollisionSettings::copy_from(const CMonitorSettings& other)
{
    // Clearing first gives the fields of the kind defined values for the case where the cast below
    // fails. It also means the source cannot be this object itself.
    clear();
    set_name(other.get_name());
    set_id(other.get_id());
    const auto* same = dynamic_cast<const CSeabedCollisionSettings*>(&other);
    if (same == nullptr)
        return false;
    m_node_id = same->m_node_id;
    m_maximum_time = same->m_maximum_time;
    m_seabed_model_file = same->m_seabed_model_file;
    m_seabed_model_layer = same->m_seabed_model_layer;
    m_seabed_model_source = same->m_seabed_model_source;
    m_terrain_index = same->m_terrain_index;
    return true;
}

// Keeps the extension, unlike get_angle_model_name: "maps/area.grd" gives "area.grd". A path
// without a separator gives an empty string, and so does one that ends in a separator.
std::string CSeabedCollisionSettings::get_seabed_model_file_name() const
{
    const size_t slash = last_separator(m_seabed_model_file);
    if (slash == std::string::npos)
        return std::string();
    return m_seabed_model_file.substr(slash + 1);
}

// ---- factory and type names ------------------------------------------------

std::unique_ptr<CMonitorSettings> CreateMonitorSettings(int type)
{
    // A kind missing here makes the reading of a stored collection fail, while assign leaves such
    // a monitor out, so each new settings class needs its case.
    switch (type)
    {
    case kDynamicMoonPoolMonitor: return std::make_unique<CDynamicMoonPoolSettings>();
    case kSeabedCollisionMonitor: return std::make_unique<CSeabedCollisionSettings>();
    default: return nullptr;
    }
}

const std::map<int, std::string>& GetMonitorTypeTable()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::map<int, std::string> table = {
        {kDynamicMoonPoolMonitor, "Dynamic Moon Pool Area"},
        {kSeabedCollisionMonitor, "Seabed Collision Avoidance"},
    };
    return table;
}

const std::map<int, std::string>& GetSystemMonitorTable()
{
    static const std::map<int, std::string> table = {
        {1, "Total CPU usage"},
        {2, "Free space Database"},
    };
    return table;
}

std::string GetMonitorTypeName(int type)
{
    // The system table is searched first, so its name would win if a number stood in both tables.
    for (const auto* table : {&GetSystemMonitorTable(), &GetMonitorTypeTable()})
    {
        auto it = table->find(type);
        if (it != table->end())
            return it->second;
    }
    return "Unknown";
}

// Walks the map in ascending key order, as GetMonitorTypeNames does, so for the same table the
// entries at one index of both lists belong together.
std::vector<int> GetMonitorTypeIds(const std::map<int, std::string>& table)
{
    std::vector<int> ids;
    for (const auto& entry : table)
        ids.push_back(entry.first);
    return ids;
}

std::vector<std::string> GetMonitorTypeNames(const std::map<int, std::string>& table)
{
    std::vector<std::string> names;
    for (const auto& entry : table)
        names.push_back(entry.second);
    return names;
}

// ---- CMonitorSettingsCollection --------------------------------------------

uint32_t CMonitorSettingsCollection::get_next_free_id() const
{
    // Counts up from 1 and takes the first gap: with ids 1, 2 and 4 in use the answer is 3. The id
    // of a removed monitor can therefore be given out again, and 0 is never returned by the search
    // as long as a number is free.
    for (uint32_t id = 1;; ++id)
        if (find(id) == nullptr)
            return id;
}

// Takes ownership and returns the id under which the monitor is now listed, or 0 when given null.
// An id other than 0 is kept without looking for duplicates.
uint32_t CMonitorSettingsCollection::add(std::unique_ptr<CMonitorSettings> monitor)
{
    if (!monitor)
        return 0;
    if (monitor->get_id() == 0)
        monitor->set_id(get_next_free_id());
    // The id is fetched before the move, after which the pointer is null.
    const uint32_t id = monitor->get_id();
    m_monitors.push_back(std::move(monitor));
    return id;
}

// Destroys the first monitor with the id, so pointers from find or at to it become invalid. Others
// with the same id stay.
bool CMonitorSettingsCollection::remove(uint32_t id)
{
    for (auto it = m_monitors.begin(); it != m_monitors.end(); ++it)
    {
        if ((*it)->get_id() == id)
        {
            m_monitors.erase(it);
            return true;
        }
    }
    return false;
}

CMonitorSettings* CMonitorSettingsCollection::find(uint32_t id) const
{
    for (const auto& monitor : m_monitors)
        if (monitor->get_id() == id)
            return monitor.get();
    return nullptr;
}

CMonitorSettings* CMonitorSettingsCollection::at(uint32_t index) const
{
    return index < m_monitors.size() ? m_monitors[index].get() : nullptr;
}

// Monitors are compared place by place, so the same monitors in another order count as different.
bool CMonitorSettingsCollection::operator==(const CMonitorSettingsCollection& other) const
{
    if (m_monitors.size() != other.m_monitors.size())
        return false;
    for (size_t i = 0; i < m_monitors.size(); ++i)
        if (*m_monitors[i] != *other.m_monitors[i])
            return false;
    return true;
}

void CMonitorSettingsCollection::assign(const CMonitorSettingsCollection& other)
{
    // Without this test the clear below would empty the source as well.
    if (this == &other)
        return;
    clear();
    for (const auto& monitor : other.m_monitors)
    {
        // Each monitor is copied into a new object of its own kind, so the two collections share
        // nothing afterwards. A type the factory does not know is left out, and the copy is then
        // shorter than the source.
        auto copy = CreateMonitorSettings(monitor->get_type());
        if (!copy)
            continue;
        copy->copy_from(*monitor);
        // Appended directly, not through add, so the ids stay exactly as in the source, including
        // a 0.
        m_monitors.push_back(std::move(copy));
    }
}

std::string CMonitorSettingsCollection::get_unique_name() const
{
    auto taken = [this](const std::string& name) {
        for (const auto& monitor : m_monitors)
            if (monitor->get_name() == name)
                return true;
        return false;
    };
    // The plain name is tried first, then numbers from 1: with "New Monitor" and "New Monitor 1"
    // taken, the loop ends at "New Monitor 2". Names are compared exactly, including case.
    std::string name = "New Monitor";
    for (int i = 1; taken(name); ++i)
        name = Rux::format("New Monitor %d", i);
    return name;
}

void CMonitorSettingsCollection::serialize_to(Rux::IArchive& archive, int32_t) const
{
    WriteMonitorCollection(archive, m_monitors);
}

void CMonitorSettingsCollection::serialize_from(Rux::IArchive& archive)
{
    // The old list is replaced only after every monitor was read; an unknown type or a short
    // archive throws before that.
    m_monitors = ReadMonitorCollection<CMonitorSettings>(archive, CreateMonitorSettings,
                                                         "Rux::Monitor::CMonitorSettingsCollection::serialize_from");
}

// ---- CDynamicMoonPoolCsvFile -----------------------------------------------

bool CDynamicMoonPoolCsvFile::LoadFile(std::string path, CDynamicMoonPoolSettings& settings)
{
    static constexpr const char* kMethod = "Rux::Monitor::CDynamicMoonPoolCsvFile::LoadFile";
    // The old table goes before the file is opened, so a load that fails does not bring it back,
    // and the new path stays set. The other settings are not touched.
    settings.clear_angle_model();
    settings.set_angle_model_file(path);
    try
    {
        QLog::Log(QLog::Error, "%s Start parsing file '%s'", kMethod, path.c_str());
        // Binary mode leaves carriage returns in the text; one at the end of a line stands after
        // the second number, where sscanf no longer looks.
        Rux::InFile file(path, std::ios::in | std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open the file");
        std::ostringstream content;
        content << file.rdbuf();
        if (file.bad())
            throw std::runtime_error("read failed");
        const std::string text = content.str();

        // Every piece between line feeds is a line, the remainder after the last one too.
        size_t start = 0;
        while (true)
        {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            double bearing = 0.0;
            double angle = 0.0;
            // Both numbers must be found with a comma right after the first: "45.0,1.5" sets
            // bearing 45 to 1.5, while "45.0;1.5" yields one number and is logged. Text after the
            // second number is ignored. A bad line is skipped and does not stop the load, so a
            // heading or the empty piece after a final line feed costs only a log entry.
            if (std::sscanf(line.c_str(), "%lf,%lf", &bearing, &angle) == 2 && !std::isnan(bearing))
                settings.set_angle(bearing, angle);
            else
                QLog::Log(QLog::Error, "%s Error detected while parsing line '%s'", kMethod, line.c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // The number logged is the size of the table, so a bearing given on several lines counts
        // once.
        QLog::Log(QLog::Error, "%s Finished parsing file. %d bearing/angle pair were read", kMethod,
                  static_cast<int>(settings.get_angle_count()));
        // True means the file could be read, not that it held pairs; an empty file also ends here
        // with an empty table.
        return true;
    }
    catch (const std::exception&)
    {
        QLog::Log(QLog::Error, "%s Exception occurred while reading file %s. Aborting", kMethod, path.c_str());
        return false;
    }
}
} // namespace Rux::Monitor
