#pragma once
// What a monitor reports: validity, time, graded messages and the
// measurements of its kind; all results travel as one collection.
#include "libraries/core/Archive.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "platform/win32/SystemTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Rux::Monitor
{
struct sPoint2D
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const sPoint2D&) const = default;
};
static_assert(sizeof(sPoint2D) == 16);

struct sPoint3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const sPoint3D&) const = default;
};
static_assert(sizeof(sPoint3D) == 24);

// Red, green, blue, alpha.
using Colour = std::array<float, 4>;

class CMonitorResults : public Rux::ISerializable
{
public:
    ~CMonitorResults() override = default;
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    virtual void clear();
    virtual int32_t get_type() const = 0;
    virtual Colour get_colour() const;

    uint32_t get_id() const { return m_id; }
    void set_id(uint32_t id) { m_id = id; }
    bool get_valid() const { return m_valid; }
    void set_valid(bool valid) { m_valid = valid; }
    const SYSTEMTIME& get_time() const { return m_time; }
    void set_time(const SYSTEMTIME& time) { m_time = time; }

    bool has_level1_messages() const { return !m_messages[0].empty(); }
    bool has_level2_messages() const { return !m_messages[1].empty(); }
    bool has_level3_messages() const { return !m_messages[2].empty(); }
    size_t add_level1_message(std::string text) { return add(0, std::move(text)); }
    size_t add_level2_message(std::string text) { return add(1, std::move(text)); }
    size_t add_level3_message(std::string text) { return add(2, std::move(text)); }
    void clear_level1_messages() { m_messages[0].clear(); }
    void clear_level2_messages() { m_messages[1].clear(); }
    void clear_level3_messages() { m_messages[2].clear(); }
    std::vector<std::string> get_level1_messages() const { return m_messages[0]; }
    std::vector<std::string> get_level2_messages() const { return m_messages[1]; }
    std::vector<std::string> get_level3_messages() const { return m_messages[2]; }
    void set_level1_messages(std::vector<std::string> messages) { m_messages[0] = std::move(messages); }
    void set_level2_messages(std::vector<std::string> messages) { m_messages[1] = std::move(messages); }
    void set_level3_messages(std::vector<std::string> messages) { m_messages[2] = std::move(messages); }
    // The highest level with messages, 0 when there are none.
    int get_level() const;

protected:
    CMonitorResults() = default;

private:
    size_t add(int level, std::string text)
    {
        m_messages[level].push_back(std::move(text));
        return m_messages[level].size();
    }

    uint32_t m_id = 0;
    bool m_valid = false;
    SYSTEMTIME m_time{};
    std::array<std::vector<std::string>, 3> m_messages;
};

class CDynamicMoonPoolResults final : public CMonitorResults
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void clear() override;
    int32_t get_type() const override { return 6; }

    // The getters give nothing and return false while the result is not valid.
    bool get_first_point(sPoint2D& point) const { return get(m_first, point); }
    bool get_second_point(sPoint2D& point) const { return get(m_second, point); }
    bool get_third_point(sPoint2D& point) const { return get(m_third, point); }
    bool get_points(std::vector<sPoint2D>& points) const;
    void set_first_point(const sPoint2D& point) { m_first = point; }
    void set_second_point(const sPoint2D& point) { m_second = point; }
    void set_third_point(const sPoint2D& point) { m_third = point; }
    void set_points(std::vector<sPoint2D> points) { m_points = std::move(points); }
    // The planar distance from the second to the third point, negative while level-2
    // messages are present; false when not valid or the third point is (0, 0).
    bool get_signed_distance(double& distance) const;

private:
    bool get(const sPoint2D& from, sPoint2D& to) const
    {
        if (!get_valid())
            return false;
        to = from;
        return true;
    }

    sPoint2D m_first, m_second, m_third;
    std::vector<sPoint2D> m_points;
};

class CSeabedCollisionResults final : public CMonitorResults
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void clear() override;
    int32_t get_type() const override { return 7; }

    bool get_first_point(sPoint3D& point) const { return get(m_first, point); }
    bool get_second_point(sPoint3D& point) const { return get(m_second, point); }
    bool get_third_point(sPoint3D& point) const { return get(m_third, point); }
    bool get_first_value(double& value) const { return get(m_values[0], value); }
    bool get_second_value(double& value) const { return get(m_values[1], value); }
    bool get_third_value(double& value) const { return get(m_values[2], value); }
    void set_first_point(const sPoint3D& point) { m_first = point; }
    void set_second_point(const sPoint3D& point) { m_second = point; }
    void set_third_point(const sPoint3D& point) { m_third = point; }
    void set_first_value(double value) { m_values[0] = value; }
    void set_second_value(double value) { m_values[1] = value; }
    void set_third_value(double value) { m_values[2] = value; }

private:
    template <typename T> bool get(const T& from, T& to) const
    {
        if (!get_valid())
            return false;
        to = from;
        return true;
    }

    sPoint3D m_first, m_second, m_third;
    std::array<double, 3> m_values{};
};

// A new default result of the monitor type, null for an unknown type.
std::unique_ptr<CMonitorResults> CreateMonitorResults(int type);

class CMonitorResultsCollection : public Rux::ISerializable
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;

    // Appends and takes ownership; the id is kept.
    void add(std::unique_ptr<CMonitorResults> result);
    // Takes the first result with the id out of the list and hands it to the caller; null when none.
    std::unique_ptr<CMonitorResults> remove(uint32_t id);
    CMonitorResults* find(uint32_t id) const;
    CMonitorResults* at(uint32_t index) const;
    size_t size() const { return m_results.size(); }
    void clear() { m_results.clear(); }

private:
    std::vector<std::unique_ptr<CMonitorResults>> m_results;
};

// The results buffer behaves as the settings buffers: block 1 of this type holds the collection.
inline constexpr CIpcObjectBuffer::sBufferLayout kMonitorResultsBuffer{"MONITOR_RESULTS_BUFFER", 126, 1024, false};
} // namespace Rux::Monitor
