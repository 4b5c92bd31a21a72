#pragma once
// Monitors that watch areas around the vessel: the settings of each kind, the
// collection the session keeps, the type-name tables and the reader of the
// moon-pool angle model file.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Rux::Monitor
{
inline constexpr int32_t kDynamicMoonPoolMonitor = 6;
inline constexpr int32_t kSeabedCollisionMonitor = 7;

class CMonitorSettings : public Rux::ISerializable
{
public:
    ~CMonitorSettings() override = default;
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    virtual void clear();
    virtual int32_t get_type() const = 0;
    virtual int32_t get_category() const = 0;
    virtual bool operator==(const CMonitorSettings& other) const = 0;
    virtual bool operator!=(const CMonitorSettings& other) const = 0;
    // Makes this a copy of the other; false (name and id copied, fields cleared) for another kind.
    virtual bool copy_from(const CMonitorSettings& other) = 0;

    uint32_t get_id() const { return m_id; }
    void set_id(uint32_t id) { m_id = id; }
    std::string get_name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }

protected:
    CMonitorSettings() = default;
    CMonitorSettings(const CMonitorSettings&) = default;
    CMonitorSettings& operator=(const CMonitorSettings&) = default;
    bool base_equals(const CMonitorSettings& other) const;

private:
    uint32_t m_id = 0;
    std::string m_name;
};

class CDynamicMoonPoolSettings final : public CMonitorSettings
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void clear() override;
    int32_t get_type() const override { return kDynamicMoonPoolMonitor; }
    int32_t get_category() const override { return 1; }
    bool operator==(const CMonitorSettings& other) const override;
    bool operator!=(const CMonitorSettings& other) const override { return !(*this == other); }
    bool copy_from(const CMonitorSettings& other) override;

    int32_t get_top_node_id() const { return m_top_node_id; }
    void set_top_node_id(int32_t id) { m_top_node_id = id; }
    int32_t get_bottom_node_id() const { return m_bottom_node_id; }
    void set_bottom_node_id(int32_t id) { m_bottom_node_id = id; }
    const std::string& get_angle_model_file() const { return m_angle_model_file; }
    void set_angle_model_file(std::string path) { m_angle_model_file = std::move(path); }
    const std::map<double, double>& get_angle_model() const { return m_angle_model; }
    void clear_angle_model() { m_angle_model.clear(); }

    // Inserts the bearing or replaces its angle; a bearing that is not a number is ignored.
    void set_angle(double bearing, double angle);
    // The i-th entry in ascending bearing order; false when there is none.
    bool get_angle_pair(int i, double& bearing, double& angle) const;
    size_t get_angle_count() const { return m_angle_model.size(); }
    // The file title of the angle model file: after the last folder separator, up to the first dot.
    std::string get_angle_model_name() const;

private:
    int32_t m_top_node_id = -1;
    int32_t m_bottom_node_id = -1;
    std::string m_angle_model_file;
    std::map<double, double> m_angle_model;
};

class CSeabedCollisionSettings final : public CMonitorSettings
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void clear() override;
    int32_t get_type() const override { return kSeabedCollisionMonitor; }
    int32_t get_category() const override { return 1; }
    bool operator==(const CMonitorSettings& other) const override;
    bool operator!=(const CMonitorSettings& other) const override { return !(*this == other); }
    bool copy_from(const CMonitorSettings& other) override;

    int32_t get_node_id() const { return m_node_id; }
    void set_node_id(int32_t id) { m_node_id = id; }
    double get_maximum_time() const { return m_maximum_time; }
    void set_maximum_time(double value) { m_maximum_time = value; }
    const std::string& get_seabed_model_file() const { return m_seabed_model_file; }
    void set_seabed_model_file(std::string path) { m_seabed_model_file = std::move(path); }
    int32_t get_seabed_model_layer() const { return m_seabed_model_layer; }
    void set_seabed_model_layer(int32_t layer) { m_seabed_model_layer = layer; }
    // 0 storage grid, 1 additional terrain (see terrain index), 2 user defined grid (the file).
    uint16_t get_seabed_model_source() const { return m_seabed_model_source; }
    void set_seabed_model_source(uint16_t source) { m_seabed_model_source = source; }
    int32_t get_terrain_index() const { return m_terrain_index; }
    void set_terrain_index(int32_t index) { m_terrain_index = index; }
    // The seabed model file's name without its folder; empty when there is no folder.
    std::string get_seabed_model_file_name() const;

private:
    int32_t m_node_id = -1;
    double m_maximum_time = 60.0;
    std::string m_seabed_model_file;
    int32_t m_seabed_model_layer = -1;
    uint16_t m_seabed_model_source = 2;
    int32_t m_terrain_index = -1;
};

// A new default monitor of the type, null for an unknown type.
std::unique_ptr<CMonitorSettings> CreateMonitorSettings(int type);

// Fixed type-name tables, ascending by key.
const std::map<int, std::string>& GetMonitorTypeTable();
const std::map<int, std::string>& GetSystemMonitorTable();
// The system-monitor name, else the monitor-type name, else "Unknown".
std::string GetMonitorTypeName(int type);
std::vector<int> GetMonitorTypeIds(const std::map<int, std::string>& table);
std::vector<std::string> GetMonitorTypeNames(const std::map<int, std::string>& table);

class CMonitorSettingsCollection : public Rux::ISerializable
{
public:
    CMonitorSettingsCollection() = default;
    CMonitorSettingsCollection(const CMonitorSettingsCollection&) = delete;
    CMonitorSettingsCollection& operator=(const CMonitorSettingsCollection&) = delete;
    CMonitorSettingsCollection(CMonitorSettingsCollection&&) = default;
    CMonitorSettingsCollection& operator=(CMonitorSettingsCollection&&) = default;
    ~CMonitorSettingsCollection() override = default;
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;

    // Takes ownership; a monitor without an id gets the next free one. Returns the id (0 for null).
    uint32_t add(std::unique_ptr<CMonitorSettings> monitor);
    bool remove(uint32_t id);
    CMonitorSettings* find(uint32_t id) const;
    CMonitorSettings* at(uint32_t index) const;
    size_t size() const { return m_monitors.size(); }
    void clear() { m_monitors.clear(); }
    // Position by position.
    bool operator==(const CMonitorSettingsCollection& other) const;
    bool operator!=(const CMonitorSettingsCollection& other) const { return !(*this == other); }
    void assign(const CMonitorSettingsCollection& other);
    std::string get_unique_name() const;
    uint32_t get_next_free_id() const;

private:
    std::vector<std::unique_ptr<CMonitorSettings>> m_monitors;
};

class CDynamicMoonPoolCsvFile
{
public:
    // Reads "bearing,angle" lines into the settings' angle model.
    static bool LoadFile(std::string path, CDynamicMoonPoolSettings& settings);
};
} // namespace Rux::Monitor
