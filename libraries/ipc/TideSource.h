/*
 * Declares the source classes that tide strategies refer to by id. An abstract base holds the id
 * and sets the common contract of storing, comparing, cloning and printing; two final classes add
 * either an observation id with its clipping and filtering settings, or a node id with a file
 * path. Code that holds a base pointer asks get_type before casting down, and uses clone to copy a
 * source without knowing its class.
 */
#pragma once
// Tide sources: where tide data comes from (a tide observation of the survey
// database, or a tide data file at a node), with their stored forms.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace Rux::Tides
{
// These numbers are what get_type returns and what CreateTideSource takes. Code that casts by them
// relies on each number standing for exactly one class.
inline constexpr int32_t kTideSourceObservation = 1;
inline constexpr int32_t kTideSourceFile = 2;

// Plain settings with a lower and an upper limit. The setters check nothing, so a minimum above
// the maximum is stored as given.
class CTideSourceClipping : public Rux::ISerializable
{
public:
    // Always writes 0 as its version.
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    bool operator==(const CTideSourceClipping& other) const;
    bool operator!=(const CTideSourceClipping& other) const { return !(*this == other); }

    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    double get_minimum() const { return m_minimum; }
    void set_minimum(double value) { m_minimum = value; }
    double get_maximum() const { return m_maximum; }
    void set_maximum(double value) { m_maximum = value; }

private:
    // Clipping is off by default, with limits of -10 and 10 ready for when it is enabled. An
    // observation source read from a version 1 record ends up with exactly these values.
    bool m_enabled = false;
    double m_minimum = -10.0;
    double m_maximum = 10.0;
};

// Plain settings like the clipping ones, and like them compared field by field with exact values.
// Both are held by value, so copying a source copies them too.
class CTideSourceFiltering : public Rux::ISerializable
{
public:
    // Writes the version it is given.
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    bool operator==(const CTideSourceFiltering& other) const;
    bool operator!=(const CTideSourceFiltering& other) const { return !(*this == other); }

    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    // Numbered as the computed strategy's filter types; 2 is the gate filter.
    int32_t get_filter_type() const { return m_filter_type; }
    // Any number is accepted and stored; there is no range check here or on reading.
    void set_filter_type(int32_t type) { m_filter_type = type; }
    // Length unit per minute.
    double get_gate_width() const { return m_gate_width; }
    void set_gate_width(double width) { m_gate_width = width; }

private:
    bool m_enabled = false;
    int32_t m_filter_type = 2;
    double m_gate_width = 0.2;
};

// Copying is protected so that a source cannot be copied through the base and lose its derived
// fields; clone is the way to copy one. The destructor is virtual, because sources are owned and
// deleted through base pointers.
class CTideSourceBase : public Rux::ISerializable
{
public:
    ~CTideSourceBase() override = default;
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    virtual int32_t get_type() const = 0;
    // Takes the base class so that sources of different types can be compared; they are simply
    // unequal. The id takes part, unlike in is_same_source.
    virtual bool operator==(const CTideSourceBase& other) const = 0;
    virtual bool operator!=(const CTideSourceBase& other) const = 0;
    // Same place of data, whatever the ids.
    virtual bool is_same_source(const CTideSourceBase& other) const = 0;
    virtual std::unique_ptr<CTideSourceBase> clone() const = 0;
    virtual std::ostream& print(std::ostream& stream) const;

    // Resets the id only and is not virtual. The fields of a derived class are reset by its own
    // serialize_from, not by this call.
    void clear() { _id = 0; }
    uint32_t get_id() const { return _id; }
    void set_id(uint32_t id) { _id = id; }

protected:
    CTideSourceBase() = default;
    CTideSourceBase(const CTideSourceBase&) = default;
    CTideSourceBase& operator=(const CTideSourceBase&) = default;

private:
    // Stays 0 until set_id or a read gives it a value. Strategies refer to sources by this number,
    // so changing it on a listed source breaks those references.
    uint32_t _id = 0;
};

// Adds nothing about the observation itself except its id, which has to be looked up in the survey
// definitions. That id is separate from the id of the source in its list.
class CTideSourceObservation final : public CTideSourceBase
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideSourceObservation; }
    bool operator==(const CTideSourceBase& other) const override;
    bool operator!=(const CTideSourceBase& other) const override { return !(*this == other); }
    bool is_same_source(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> clone() const override;
    std::ostream& print(std::ostream& stream) const override;

    uint32_t get_observation_id() const { return _observation_id; }
    void set_observation_id(uint32_t id) { _observation_id = id; }
    const CTideSourceClipping& get_clipping() const { return m_clipping; }
    // Hands out the member itself, so settings are edited in place and there is no setter. The
    // reference is valid only as long as the source lives.
    CTideSourceClipping& get_clipping() { return m_clipping; }
    const CTideSourceFiltering& get_filtering() const { return m_filtering; }
    CTideSourceFiltering& get_filtering() { return m_filtering; }

private:
    uint32_t _observation_id = 0;
    CTideSourceClipping m_clipping;
    CTideSourceFiltering m_filtering;
};

// The file is named by its path alone and is neither opened nor checked by this class. The
// validation may replace the path when the file has moved to a search folder.
class CTideSourceFile final : public CTideSourceBase
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;
    int32_t get_type() const override { return kTideSourceFile; }
    bool operator==(const CTideSourceBase& other) const override;
    bool operator!=(const CTideSourceBase& other) const override { return !(*this == other); }
    bool is_same_source(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> clone() const override;
    std::ostream& print(std::ostream& stream) const override;

    uint32_t get_node_id() const { return _node_id; }
    void set_node_id(uint32_t id) { _node_id = id; }
    // Returns a reference to the member, so it shows the new text after set_file_path; copy it if
    // the old path is still needed.
    const std::string& get_file_path() const { return _file_path; }
    void set_file_path(const std::string& path);

private:
    uint32_t _node_id = 0;
    std::string _file_path;
};

// A new default source of the type, null for a type without a class.
std::unique_ptr<CTideSourceBase> CreateTideSource(int32_t type);
} // namespace Rux::Tides
