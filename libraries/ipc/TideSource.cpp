/*
 * Reads, writes, compares, copies and prints the tide sources. A stored source is a chain of
 * layers, each starting with its own version number: the base layer with the id comes first, then
 * the fields of the concrete class, and for an observation source the clipping and filtering
 * records. Reading must follow exactly the order of writing, because the fields carry no names.
 * The type number is not part of the record, so the reader must create the right class, for
 * example with CreateTideSource, before it calls serialize_from.
 */
#include "libraries/ipc/TideSource.h"

#include "libraries/core/StringFunctions.h"

namespace Rux::Tides
{
namespace
{} // namespace

// ---- clipping and filtering ------------------------------------------------

void CTideSourceClipping::serialize_to(Rux::IArchive& archive, int32_t) const
{
    archive.write_int32(0);
    archive.write_bool(m_enabled);
    archive.write_double(m_minimum);
    archive.write_double(m_maximum);
}

void CTideSourceClipping::serialize_from(Rux::IArchive& archive)
{
    // The leading version has only ever been 0 and is not checked.
    int32_t version = 0;
    // The value is read only to move past it; without this the enabled flag would be taken from
    // the wrong position.
    archive.read_int32(version);
    archive.read_bool(m_enabled);
    archive.read_double(m_minimum);
    archive.read_double(m_maximum);
}

bool CTideSourceClipping::operator==(const CTideSourceClipping& other) const
{
    // The limits are compared exactly, without a tolerance, so a limit that is NaN makes the
    // settings unequal even to themselves.
    return m_enabled == other.m_enabled && m_minimum == other.m_minimum && m_maximum == other.m_maximum;
}

void CTideSourceFiltering::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    // CTideSourceObservation passes 2 here. Reading takes the number back but does not branch on
    // it, so the layout is the same for each version.
    archive.write_int32(version);
    archive.write_bool(m_enabled);
    archive.write_int32(m_filter_type);
    archive.write_double(m_gate_width);
}

void CTideSourceFiltering::serialize_from(Rux::IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    archive.read_bool(m_enabled);
    int32_t type = 2;
    archive.read_int32(type);
    m_filter_type = type;
    archive.read_double(m_gate_width);
}

bool CTideSourceFiltering::operator==(const CTideSourceFiltering& other) const
{
    return m_enabled == other.m_enabled && m_filter_type == other.m_filter_type && m_gate_width == other.m_gate_width;
}

// ---- CTideSourceBase -------------------------------------------------------

void CTideSourceBase::serialize_to(Rux::IArchive& archive, int32_t) const
{
    // This is the version of the base layer alone. It stays 1 whatever version the caller passes,
    // and serialize_from accepts no other value.
    archive.write_int32(1);
    archive.write_uint32(_id);
}

void CTideSourceBase::serialize_from(Rux::IArchive& archive)
{
    // Drops the old id first, so an object that is read into again does not start from its former
    // identity.
    clear();
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideSourceBase::serialize_from");
    archive.read_uint32(_id);
}

std::ostream& CTideSourceBase::print(std::ostream& stream) const
{
    stream << "===================" << std::endl;
    stream << "CTideSourceBase" << std::endl;
    stream << "_id: " << _id << std::endl;
    return stream;
}

// ---- CTideSourceObservation ------------------------------------------------

void CTideSourceObservation::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    // With id 4, observation 17 and default settings the sequence is 1, 4 for the base, 2, 17 for
    // this layer, then 0, false, -10, 10 for clipping and 2, false, 2, 0.2 for filtering.
    CTideSourceBase::serialize_to(archive, version);
    archive.write_int32(2);
    archive.write_uint32(_observation_id);
    m_clipping.serialize_to(archive, 2);
    m_filtering.serialize_to(archive, 2);
}

void CTideSourceObservation::serialize_from(Rux::IArchive& archive)
{
    // Everything is reset before reading because a version 1 record has no clipping or filtering.
    // Otherwise an object used before would keep its old values for them.
    _observation_id = 0;
    m_clipping = CTideSourceClipping();
    m_filtering = CTideSourceFiltering();
    CTideSourceBase::serialize_from(archive);
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1 && version != 2)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideSourceObservation::serialize_from");
    archive.read_uint32(_observation_id);
    // Version 1 predates clipping and filtering; they keep their defaults.
    if (version == 2)
    {
        m_clipping.serialize_from(archive);
        m_filtering.serialize_from(archive);
    }
}

bool CTideSourceObservation::operator==(const CTideSourceBase& other) const
{
    // Full equality includes the id, so two sources of the same observation with ids 3 and 4 are
    // unequal here, yet is_same_source holds for them.
    if (get_id() != other.get_id() || other.get_type() != kTideSourceObservation)
        return false;
    const auto* same = dynamic_cast<const CTideSourceObservation*>(&other);
    return same != nullptr && _observation_id == same->_observation_id && m_clipping == same->m_clipping &&
           m_filtering == same->m_filtering;
}

// Clipping and filtering are left out on purpose of the comparison: they change how the data is
// treated, not where it comes from. A source of another class gives a null cast and so false.
bool CTideSourceObservation::is_same_source(const CTideSourceBase& other) const
{
    const auto* same = dynamic_cast<const CTideSourceObservation*>(&other);
    return same != nullptr && _observation_id == same->_observation_id;
}

std::unique_ptr<CTideSourceBase> CTideSourceObservation::clone() const
{
    // The copy keeps the id, so whoever puts it into the same list as the original has to deal
    // with the repeated id.
    return std::make_unique<CTideSourceObservation>(*this);
}

std::ostream& CTideSourceObservation::print(std::ostream& stream) const
{
    CTideSourceBase::print(stream);
    stream << "CTideSourceObservation" << std::endl;
    stream << "_observation_id: " << _observation_id << std::endl;
    return stream;
}

// ---- CTideSourceFile -------------------------------------------------------

void CTideSourceFile::set_file_path(const std::string& path)
{
    // get_file_path returns a reference to this member, so a caller may hand the very same string
    // back; it is then left alone.
    if (&path != &_file_path)
        _file_path = path;
}

void CTideSourceFile::serialize_to(Rux::IArchive& archive, int32_t version) const
{
    // The base layer must come first, as serialize_from reads it first. For id 6 at node 2 the
    // sequence is 1, 6, 1, 2 and then the path.
    CTideSourceBase::serialize_to(archive, version);
    archive.write_int32(1);
    archive.write_uint32(_node_id);
    archive.write_string(_file_path);
}

void CTideSourceFile::serialize_from(Rux::IArchive& archive)
{
    _node_id = 0;
    _file_path.clear();
    CTideSourceBase::serialize_from(archive);
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
        Rux::raise_unsupported_version(archive, "Rux::Tides::CTideSourceFile::serialize_from");
    archive.read_uint32(_node_id);
    archive.read_string(_file_path);
}

bool CTideSourceFile::operator==(const CTideSourceBase& other) const
{
    // A file source has no settings beyond node and path, so equality is the same place plus the
    // same id.
    return get_id() == other.get_id() && other.get_type() == kTideSourceFile && is_same_source(other);
}

bool CTideSourceFile::is_same_source(const CTideSourceBase& other) const
{
    const auto* same = dynamic_cast<const CTideSourceFile*>(&other);
    // Paths are compared as plain text: "a/port.tid" and "a\port.tid" count as different, as do
    // two spellings that lead to the same file.
    return same != nullptr && _node_id == same->_node_id && _file_path == same->_file_path;
}

std::unique_ptr<CTideSourceBase> CTideSourceFile::clone() const
{
    return std::make_unique<CTideSourceFile>(*this);
}

std::ostream& CTideSourceFile::print(std::ostream& stream) const
{
    CTideSourceBase::print(stream);
    stream << "CTideSourceFile" << std::endl;
    stream << "_node_id: " << _node_id << std::endl;
    stream << "_file_path: " << _file_path << std::endl;
    return stream;
}

std::unique_ptr<CTideSourceBase> CreateTideSource(int32_t type)
{
    // The new object has id 0 and default fields. The caller must test for null before using the
    // result, since an unknown number read from storage ends up in the default branch.
    switch (type)
    {
    case kTideSourceObservation: return std::make_unique<CTideSourceObservation>();
    case kTideSourceFile: return std::make_unique<CTideSourceFile>();
    default: return nullptr;
    }
}
} // namespace Rux::Tides
