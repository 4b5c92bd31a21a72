/*
 * Writes, reads, compares and copies the tide strategies, and creates one from its type number. A
 * stored strategy is a base record (version, name, id) followed by the record of its concrete
 * class, which starts with a version of its own. The type number is not in the stream, so a reader
 * has to know it beforehand, for example to pick the class with CreateTideStrategy before calling
 * serialize_from. Gauge, Closest and File share their body through write_fields and read_fields;
 * the other classes spell theirs out. Loading first puts the parameters back to their defaults, so
 * old values do not mix with loaded ones.
 */
#include "libraries/ipc/TideStrategy.h"

#include "libraries/core/StringFunctions.h"

#include <algorithm>

namespace Rux::Tides
{
namespace
{
int32_t read_int32(Rux::IArchive& archive)
{
    // 0 is not an accepted version in any of the callers, so a read that left the value untouched
    // would end in their unsupported-version branch.
    int32_t value = 0;
    archive.read_int32(value);
    return value;
}
} // namespace

// ---- CTideStrategyBase -----------------------------------------------------

void CTideStrategyBase::clear()
{
    // Covers the identity and not the parameters of a derived class, which is why the
    // serialize_from overrides with parameters call their reset_fields as well.
    m_id = 0;
    m_name.clear();
}

// The unnamed version argument has no effect: the base record is written as version 1 whatever the
// derived classes pass down. Name comes before id, and serialize_from relies on that order.
void CTideStrategyBase::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(1);
    archive.write_string(m_name);
    archive.write_uint32(m_id);
}

void CTideStrategyBase::serialize_from(Rux::IArchive& archive)
{
    clear();
    // This is the version of the base record alone; the derived class reads and checks a second
    // one after the id.
    if (read_int32(archive) != 1)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyBase::serialize_from");
    archive.read_string(m_name);
    archive.read_uint32(m_id);
}

bool CTideStrategyBase::base_equals(const CTideStrategyBase& other) const
{
    // The cheap id comparison runs first and the virtual get_type call last, after the name.
    return m_id == other.m_id && m_name == other.m_name && get_type() == other.get_type();
}

// ---- CTideStrategyWithSources ----------------------------------------------

bool CTideStrategyWithSources::contains_source_id(uint32_t id) const
{
    // A linear search, as the list keeps the order of insertion and is not sorted.
    return std::find(m_source_ids.begin(), m_source_ids.end(), id) != m_source_ids.end();
}

void CTideStrategyWithSources::reset_fields()
{
    m_source_ids.clear();
    m_offset_observation_id = -1;
    m_legacy_value = 0.0f;
    m_max_age_enabled = false;
    // The default depends on the concrete class: back to 60 for Gauge and Closest, but 300 for
    // File.
    m_max_age = m_default_max_age;
}

// Everything is compared exactly, floats included, and the ids in order: {3, 7} differs from {7,
// 3}. The max age counts even while it is disabled on both sides. The default max age is left out
// because it is the same constant for all objects of one class.
bool CTideStrategyWithSources::fields_equal(const CTideStrategyWithSources& other) const
{
    return m_offset_observation_id == other.m_offset_observation_id && m_legacy_value == other.m_legacy_value &&
           m_max_age_enabled == other.m_max_age_enabled && m_max_age == other.m_max_age &&
           m_source_ids == other.m_source_ids;
}

// Writes the class version itself, whereas read_fields expects its caller to have read that number
// already. The order of the items is the stored format, so a change here needs a new version
// number and a matching branch in read_fields.
void CTideStrategyWithSources::write_fields(Rux::IArchive& archive, const int32_t* gauge_count) const
{
    archive.write_int32(2);
    archive.write_int32(m_offset_observation_id);
    archive.write_float(m_legacy_value);
    archive.write_bool(m_max_age_enabled);
    archive.write_float(m_max_age);
    // Nothing in the stream tells whether this item is present; the class alone decides, so reader
    // and writer must agree on passing null.
    if (gauge_count)
        archive.write_uint32(static_cast<uint32_t>(*gauge_count));
    archive.write_uint32(static_cast<uint32_t>(m_source_ids.size()));
    for (uint32_t id : m_source_ids)
        archive.write_uint32(id);
}

// Ids are appended to the list, so the caller must run reset_fields first or the old ids would
// stay in front. The caller also limits version to 1 or 2, since every value other than 1 is read
// here as the newer layout.
void CTideStrategyWithSources::read_fields(Rux::IArchive& archive, int32_t version, int32_t* gauge_count)
{
    archive.read_int32(m_offset_observation_id);
    archive.read_float(m_legacy_value);
    if (version == 1)
    {
        // Items of the older layout that nothing uses any more.
        float dropped_float = 0.0f;
        int32_t dropped_int = 0;
        archive.read_float(dropped_float);
        archive.read_int32(dropped_int);
    }
    archive.read_bool(m_max_age_enabled);
    archive.read_float(m_max_age);
    if (version == 1)
    {
        // Version 1 has three flag and value pairs between the max age and the counts. They must
        // be consumed, or the first flag would be taken for the start of a count.
        for (int i = 0; i < 3; ++i)
        {
            bool dropped_flag = false;
            float dropped_value = 0.0f;
            archive.read_bool(dropped_flag);
            archive.read_float(dropped_value);
        }
    }
    if (gauge_count)
    {
        // Goes through an unsigned value to mirror write_fields: a count of -1 is stored as
        // 4294967295 and converts back to -1.
        uint32_t count = 0;
        archive.read_uint32(count);
        *gauge_count = static_cast<int32_t>(count);
    }
    // Length of the id list, separate from the gauge count above; 0 leaves the list empty.
    uint32_t count = 0;
    archive.read_uint32(count);
    // The count comes from outside: ids are appended one by one, so a count larger
    // than the data fails at the end of the data without a large allocation.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        archive.read_uint32(id);
        m_source_ids.push_back(id);
    }
}

// ---- Gauge, Closest, File --------------------------------------------------

void CTideStrategyGauge::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    // The base record must come first, as serialize_from reads it before the class version. With
    // sources 3 and 7 the whole sequence is 1, name, id, 2, offset id, legacy value, flag, max
    // age, 2, 3, 7.
    CTideStrategyBase::serialize_to(archive, version);
    write_fields(archive, nullptr);
}

void CTideStrategyGauge::serialize_from(Rux::IArchive& archive)
{
    reset_fields();
    CTideStrategyBase::serialize_from(archive);
    // Both layouts are accepted, but write_fields writes 2, so a strategy loaded from version 1 is
    // stored in the newer layout the next time.
    const int32_t version = read_int32(archive);
    if (version != 1 && version != 2)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyGauge::serialize_from");
    read_fields(archive, version, nullptr);
}

bool CTideStrategyGauge::operator==(const CTideStrategyBase& other) const
{
    if (!base_equals(other))
        return false;
    // The argument is a base reference, so the cast is what gives access to the fields of the
    // other object; it also rejects any other class that might report the same type number.
    const auto* same = dynamic_cast<const CTideStrategyGauge*>(&other);
    return same != nullptr && fields_equal(*same);
}

std::unique_ptr<CTideStrategyBase> CTideStrategyGauge::clone() const
{
    // The copy constructor takes over the id and name too, so the clone has the same id as its
    // source until set_id is called.
    return std::make_unique<CTideStrategyGauge>(*this);
}

void CTideStrategyClosest::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // The address makes write_fields insert the count between the max age and the list, which is
    // the one difference from the Gauge layout.
    write_fields(archive, &m_gauge_count);
}

void CTideStrategyClosest::serialize_from(Rux::IArchive& archive)
{
    reset_fields();
    // reset_fields belongs to the shared base class and does not know this member, so it is reset
    // here.
    m_gauge_count = 0;
    CTideStrategyBase::serialize_from(archive);
    const int32_t version = read_int32(archive);
    if (version != 1 && version != 2)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyClosest::serialize_from");
    read_fields(archive, version, &m_gauge_count);
}

bool CTideStrategyClosest::operator==(const CTideStrategyBase& other) const
{
    if (!base_equals(other))
        return false;
    const auto* same = dynamic_cast<const CTideStrategyClosest*>(&other);
    // fields_equal does not see the gauge count, so it is compared here.
    return same != nullptr && fields_equal(*same) && m_gauge_count == same->m_gauge_count;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyClosest::clone() const
{
    return std::make_unique<CTideStrategyClosest>(*this);
}

void CTideStrategyFile::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // Same layout as Gauge. Data stored by one of the two classes can be read by the other without
    // a version error, so the type has to be kept beside the data.
    write_fields(archive, nullptr);
}

void CTideStrategyFile::serialize_from(Rux::IArchive& archive)
{
    reset_fields();
    CTideStrategyBase::serialize_from(archive);
    const int32_t version = read_int32(archive);
    if (version != 1 && version != 2)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyFile::serialize_from");
    read_fields(archive, version, nullptr);
}

bool CTideStrategyFile::operator==(const CTideStrategyBase& other) const
{
    if (!base_equals(other))
        return false;
    const auto* same = dynamic_cast<const CTideStrategyFile*>(&other);
    return same != nullptr && fields_equal(*same);
}

std::unique_ptr<CTideStrategyBase> CTideStrategyFile::clone() const
{
    return std::make_unique<CTideStrategyFile>(*this);
}

// ---- Computed --------------------------------------------------------------

void CTideStrategyComputed::reset_fields()
{
    // These values repeat the member initialisers in the header. Change both together, or a
    // reloaded strategy would start from other defaults than a new one.
    m_offset_observation_id = -1;
    m_legacy_value = 0.0f;
    m_filter_length = 10.0f;
    m_filter_type = 1;
    m_max_age_enabled = false;
    m_max_age = 60.0f;
    m_tide_object = -1;
}

void CTideStrategyComputed::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // This class has a version count of its own, independent of the 2 that write_fields stores.
    archive.write_int32(1);
    archive.write_int32(m_offset_observation_id);
    archive.write_float(m_legacy_value);
    archive.write_float(m_filter_length);
    archive.write_int32(m_filter_type);
    archive.write_bool(m_max_age_enabled);
    archive.write_float(m_max_age);
    archive.write_int32(m_tide_object);
}

void CTideStrategyComputed::serialize_from(Rux::IArchive& archive)
{
    reset_fields();
    CTideStrategyBase::serialize_from(archive);
    if (read_int32(archive) != 1)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyComputed::serialize_from");
    archive.read_int32(m_offset_observation_id);
    archive.read_float(m_legacy_value);
    archive.read_float(m_filter_length);
    archive.read_int32(m_filter_type);
    archive.read_bool(m_max_age_enabled);
    archive.read_float(m_max_age);
    archive.read_int32(m_tide_object);
}

bool CTideStrategyComputed::operator==(const CTideStrategyBase& other) const
{
    if (!base_equals(other))
        return false;
    const auto* same = dynamic_cast<const CTideStrategyComputed*>(&other);
    // As in fields_equal, the comparison is exact and includes the max age even when it is
    // disabled.
    return same != nullptr && m_offset_observation_id == same->m_offset_observation_id &&
           m_legacy_value == same->m_legacy_value && m_filter_length == same->m_filter_length &&
           m_filter_type == same->m_filter_type && m_max_age_enabled == same->m_max_age_enabled &&
           m_max_age == same->m_max_age && m_tide_object == same->m_tide_object;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyComputed::clone() const
{
    return std::make_unique<CTideStrategyComputed>(*this);
}

// ---- Disabled, MWLM --------------------------------------------------------

void CTideStrategyDisabled::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // The version is the whole class record; it still has to be written and read so that whatever
    // follows in the archive starts at the right place.
    archive.write_int32(1);
}

void CTideStrategyDisabled::serialize_from(Rux::IArchive& archive)
{
    CTideStrategyBase::serialize_from(archive);
    if (read_int32(archive) != 1)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyDisabled::serialize_from");
}

bool CTideStrategyDisabled::operator==(const CTideStrategyBase& other) const
{
    // There are no parameters to compare, so the cast serves purely as a class check.
    return base_equals(other) && dynamic_cast<const CTideStrategyDisabled*>(&other) != nullptr;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyDisabled::clone() const
{
    return std::make_unique<CTideStrategyDisabled>(*this);
}

void CTideStrategyMWLM::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int32(1);
}

void CTideStrategyMWLM::serialize_from(Rux::IArchive& archive)
{
    CTideStrategyBase::serialize_from(archive);
    if (read_int32(archive) != 1)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideStrategyMWLM::serialize_from");
}

bool CTideStrategyMWLM::operator==(const CTideStrategyBase& other) const
{
    return base_equals(other) && dynamic_cast<const CTideStrategyMWLM*>(&other) != nullptr;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyMWLM::clone() const
{
    return std::make_unique<CTideStrategyMWLM>(*this);
}

std::unique_ptr<CTideStrategyBase> CreateTideStrategy(int32_t type)
{
    // The result has id 0 and an empty name. For example -3 gives a Computed strategy with filter
    // length 10 and max age 60, while 0 or 3 gives null, which the caller must check before use.
    switch (type)
    {
    case kTideStrategyGauge: return std::make_unique<CTideStrategyGauge>();
    case kTideStrategyClosest: return std::make_unique<CTideStrategyClosest>();
    case kTideStrategyMWLM: return std::make_unique<CTideStrategyMWLM>();
    case kTideStrategyComputed: return std::make_unique<CTideStrategyComputed>();
    case kTideStrategyFile: return std::make_unique<CTideStrategyFile>();
    case kTideStrategyDisabled: return std::make_unique<CTideStrategyDisabled>();
    default: return nullptr;
    }
}
} // namespace Rux::Tides
