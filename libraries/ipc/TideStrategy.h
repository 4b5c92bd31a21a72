/*
 * Declares an abstract strategy with an id and a name, and the concrete kinds that add their
 * parameters to it. Gauge, Closest and File inherit a source list and max-age settings from a
 * common middle class; Computed, Disabled and MWLM derive directly from the base. Code that holds
 * a base pointer can store, compare and clone a strategy without knowing its class, and get_type
 * gives the number from which CreateTideStrategy makes another of the same kind. The setters store
 * what they are given without checking it.
 */
#pragma once
// Tide strategies: the methods by which the real-time computation obtains the
// water level, with their parameters and their stored forms.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Rux::Tides
{
// Each number is returned by the get_type of one class and mapped back to that class by
// CreateTideStrategy, so both ends must stay in step. The values are neither consecutive nor all
// positive and do not suit use as an array index.
inline constexpr int32_t kTideStrategyGauge = 1;
inline constexpr int32_t kTideStrategyClosest = 2;
inline constexpr int32_t kTideStrategyFile = -2;
inline constexpr int32_t kTideStrategyComputed = -3;
inline constexpr int32_t kTideStrategyDisabled = -1;
inline constexpr int32_t kTideStrategyMWLM = -9;

// Holds the identity of a strategy and the interface its owners work with. A new kind needs a type
// number, a case in CreateTideStrategy and overrides of the pure virtual members, plus its own
// serialisation if it has parameters.
class CTideStrategyBase : public Rux::ISerializable
{
public:
    // Virtual through the override, so that deleting a strategy through the unique_ptr to this
    // base runs the destructor of the concrete class.
    ~CTideStrategyBase() override = default;
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    virtual int32_t get_type() const = 0;
    // Takes the base type so that strategies of different kinds can be compared; those are simply
    // unequal.
    virtual bool operator==(const CTideStrategyBase& other) const = 0;
    virtual bool operator!=(const CTideStrategyBase& other) const = 0;
    // Returns a full copy of the concrete object, owned by the caller. Code with just a base
    // reference needs this, as it cannot name the class to copy.
    virtual std::unique_ptr<CTideStrategyBase> clone() const = 0;

    void clear();
    uint32_t get_id() const { return m_id; }
    void set_id(uint32_t id) { m_id = id; }
    // Returns a copy, which stays valid when the strategy is renamed or destroyed.
    std::string get_name() const { return m_name; }
    // Taken by value and moved in, so a caller that passes a temporary avoids copying the text.
    void set_name(std::string name) { m_name = std::move(name); }

protected:
    // Construction and copying are protected: the derived classes can use them, but outside code
    // cannot assign through two base references and so copy the id and name without the
    // parameters.
    CTideStrategyBase() = default;
    CTideStrategyBase(const CTideStrategyBase&) = default;
    CTideStrategyBase& operator=(const CTideStrategyBase&) = default;
    // Id, name and type; the class check and the fields are the caller's.
    bool base_equals(const CTideStrategyBase& other) const;

private:
    uint32_t m_id = 0;
    std::string m_name;
};

// A strategy with an ordered list of source ids, plus the offset, legacy and
// max-age fields that all strategies of this family carry.
class CTideStrategyWithSources : public CTideStrategyBase
{
public:
    // Appends without looking for duplicates, so an id added twice is listed, stored and counted
    // twice.
    void add_source_id(uint32_t id) { m_source_ids.push_back(id); }
    void clear_source_ids() { m_source_ids.clear(); }
    bool contains_source_id(uint32_t id) const;
    // 0 when the index is out of range.
    uint32_t get_source_id(size_t index) const { return index < m_source_ids.size() ? m_source_ids[index] : 0; }
    // Compare an index with this count to tell a stored id of 0 from the 0 that get_source_id
    // returns for an index out of range.
    size_t get_source_count() const { return m_source_ids.size(); }
    // Refers to the live list: it must not outlive the strategy, and adding or loading ids can
    // invalidate iterators taken from it.
    const std::vector<uint32_t>& get_source_ids() const { return m_source_ids; }

    int32_t get_offset_observation_id() const { return m_offset_observation_id; }
    void set_offset_observation_id(int32_t id) { m_offset_observation_id = id; }
    float get_legacy_value() const { return m_legacy_value; }
    void set_legacy_value(float value) { m_legacy_value = value; }
    bool get_max_age_enabled() const { return m_max_age_enabled; }
    // Independent of the value: switching the limit off keeps m_max_age, which is still stored and
    // compared.
    void set_max_age_enabled(bool enabled) { m_max_age_enabled = enabled; }
    float get_max_age() const { return m_max_age; }
    void set_max_age(float seconds) { m_max_age = seconds; }

protected:
    // The value is kept twice, as the current setting and as the one reset_fields returns to,
    // because the setter overwrites the first.
    explicit CTideStrategyWithSources(float default_max_age)
        : m_max_age(default_max_age), m_default_max_age(default_max_age)
    {}
    void reset_fields();
    bool fields_equal(const CTideStrategyWithSources& other) const;
    // Reads the items that follow the class version; gauge_count is read between
    // max age and the list when not null.
    void read_fields(Rux::IArchive& archive, int32_t version, int32_t* gauge_count);
    // Pass null here exactly where read_fields gets null, otherwise the reader takes the gauge
    // count for the list length or the other way round.
    void write_fields(Rux::IArchive& archive, const int32_t* gauge_count) const;

private:
    std::vector<uint32_t> m_source_ids;
    int32_t m_offset_observation_id = -1;
    float m_legacy_value = 0.0f;
    bool m_max_age_enabled = false;
    float m_max_age;
    // Set by the constructor and neither stored nor compared, so a load cannot change what a later
    // reset returns to.
    float m_default_max_age;
};

class CTideStrategyGauge final : public CTideStrategyWithSources
{
public:
    CTideStrategyGauge() : CTideStrategyWithSources(60.0f) {}
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideStrategyGauge; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;
};

class CTideStrategyClosest final : public CTideStrategyWithSources
{
public:
    // The 60 seconds are also what a reload starts from before the stored max age is read.
    CTideStrategyClosest() : CTideStrategyWithSources(60.0f) {}
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideStrategyClosest; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    // 1: the single closest gauge; 2: interpolate between the two closest.
    int32_t get_gauge_count() const { return m_gauge_count; }
    void set_gauge_count(int32_t count) { m_gauge_count = count; }

private:
    // Stays 0 until set_gauge_count or a load gives another value.
    int32_t m_gauge_count = 0;
};

class CTideStrategyFile final : public CTideStrategyWithSources
{
public:
    // A longer default than its siblings: 300 seconds, five minutes, against 60.
    CTideStrategyFile() : CTideStrategyWithSources(300.0f) {}
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideStrategyFile; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;
};

// Has no source list and so does not use the middle class. Its offset, legacy and max-age
// accessors share the names found there but no common interface, so code must know the concrete
// class to call them.
class CTideStrategyComputed final : public CTideStrategyBase
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideStrategyComputed; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    int32_t get_offset_observation_id() const { return m_offset_observation_id; }
    void set_offset_observation_id(int32_t id) { m_offset_observation_id = id; }
    float get_legacy_value() const { return m_legacy_value; }
    void set_legacy_value(float value) { m_legacy_value = value; }
    float get_filter_length() const { return m_filter_length; }
    void set_filter_length(float seconds) { m_filter_length = seconds; }
    // 0 mean filter, 1 median filter.
    int32_t get_filter_type() const { return m_filter_type; }
    void set_filter_type(int32_t type) { m_filter_type = type; }
    bool get_max_age_enabled() const { return m_max_age_enabled; }
    void set_max_age_enabled(bool enabled) { m_max_age_enabled = enabled; }
    float get_max_age() const { return m_max_age; }
    void set_max_age(float seconds) { m_max_age = seconds; }
    // -1 master vessel object, -2 mean of all objects, 0 own vessel, above 0 that object.
    int32_t get_tide_object() const { return m_tide_object; }
    void set_tide_object(int32_t object) { m_tide_object = object; }

private:
    // Unrelated to the function of the same name in CTideStrategyWithSources; it returns the seven
    // members below to their initial values before a load.
    void reset_fields();

    int32_t m_offset_observation_id = -1;
    float m_legacy_value = 0.0f;
    float m_filter_length = 10.0f;
    // By the numbering at get_filter_type, a new strategy therefore uses the median filter.
    int32_t m_filter_type = 1;
    bool m_max_age_enabled = false;
    float m_max_age = 60.0f;
    // Starts at the master vessel object; 0 would mean the own vessel, so it does not serve as an
    // unset value.
    int32_t m_tide_object = -1;
};

// Marks the strategies behind it in a priority list as not used.
class CTideStrategyDisabled final : public CTideStrategyBase
{
public:
    // Stores the id and name like any other kind, followed by a bare class version.
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideStrategyDisabled; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;
};

// The mean water level model; it has no parameters of its own.
class CTideStrategyMWLM final : public CTideStrategyBase
{
public:
    // Writes the same sequence as the Disabled strategy; get_type, not the stored data, tells the
    // two apart.
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideStrategyMWLM; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;
};

// A new default strategy of the type, null for a type without a class.
std::unique_ptr<CTideStrategyBase> CreateTideStrategy(int32_t type);
} // namespace Rux::Tides
