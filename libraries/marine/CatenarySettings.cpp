/*
 * Keeps the catenary settings in step with archives and the registry, passes coordinates to the
 * datum engine and picks object names out of a model file. Loading an archive starts from the
 * defaults and then reads as much as the stored schema holds, so older archives keep defaults for
 * later fields. Plain values are stored one by one, while the four setting structs go out as raw
 * memory blocks. The name lists stand apart from this: ReadModelObjectNames rebuilds them from the
 * file on request, and they are neither stored nor copied.
 */
#include "libraries/marine/CatenarySettings.h"

#include <algorithm>
#include <cstring>

#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/AnchorDatum.h"
#include "libraries/marine/SettingsKeys.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/win32/FileStream.h"

namespace
{
// Model files in text form reach a few megabytes; beyond this bound, or a line
// beyond its bound, the rest is not looked at.
constexpr std::streamsize kMaxModelFileBytes = 64 << 20;
constexpr size_t kMaxModelLineLength = 64 << 10;

class CCatenarySchemaException : public CArchiveException
{
public:
    explicit CCatenarySchemaException(const std::string& path) : CArchiveException(CArchiveException::badSchema, path)
    {
        m_text = "File " + path + ": (CCatenarySettings class)";
    }
};

// The struct's memory layout is the stored layout, so reordering or resizing a member makes
// existing archives and registry values unreadable or misread.
template <class Block> void WriteBlock(CArchive& ar, const Block& block)
{
    ar.Write(&block, UINT(sizeof block));
}

// A whole block or the end-of-file exception; the block is replaced only when read whole.
template <class Block> void ReadBlock(CArchive& ar, Block& block)
{
    Block read;
    if (ar.Read(&read, UINT(sizeof read)) != sizeof read)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    block = read;
}

// The prefix "Bargetrack" gives "Bargetrack\CatenarySettings"; null or empty gives the bare name.
std::string KeyName(const char* prefix)
{
    return prefix && *prefix ? std::string(prefix) + "\\CatenarySettings" : std::string("CatenarySettings");
}

// A first character other than a blank or tab marks a section header, so an object name is picked
// up only from an indented line.
bool IsTopLevel(const std::string& line)
{
    return !line.empty() && line[0] != ' ' && line[0] != '\t';
}

enum class Section
{
    None,
    Lines,
    Links,
    Buoys,
};

// Compares just the start of the line, so text after the colon does not matter. A line shorter
// than the header simply compares unequal. Other headers give None, which makes the scan ignore
// their names.
Section SectionOf(const std::string& line)
{
    if (line.compare(0, 6, "Lines:") == 0)
        return Section::Lines;
    if (line.compare(0, 6, "Links:") == 0)
        return Section::Links;
    if (line.compare(0, 8, "6DBuoys:") == 0)
        return Section::Buoys;
    return Section::None;
}

bool EndsWithYml(const std::string& path)
{
    // Three characters are enough because the dot is not checked; "model.YML" gives the tail "yml"
    // and passes.
    if (path.size() < 3)
        return false;
    std::string tail = path.substr(path.size() - 3);
    // The unsigned char parameter matters: tolower is undefined for the negative values that a
    // plain char can hold for non-ASCII bytes.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == "yml";
}
} // namespace

CCatenarySettings::CCatenarySettings()
{
    SetDefaults();
}

CCatenarySettings::~CCatenarySettings() = default;

// Leaves the datum engine pointer and the name lists alone, so a load from an archive, which calls
// this first, does not lose the engine.
void CCatenarySettings::SetDefaults()
{
    grid_input = 1;
    method = 0;
    origin_easting = origin_northing = origin_depth = 0.0;
    model_file.clear();
    terrain_index = -1;
    thread_count = 1;
    default_anchor_weight = 0.0;
    save_interval = 300;
    current_settings = {};
    method_settings = {};
    touchdown_settings = {};
    storage_settings = {};
    flag = 0;
    schema = kSchema;
}

void CCatenarySettings::Copy(const CCatenarySettings& o)
{
    if (&o == this)
        return;
    // Only the pointer is copied, so both objects then use the same engine, which must outlive
    // them.
    datum_transformation = o.datum_transformation;
    schema = o.schema;
    grid_input = o.grid_input;
    method = o.method;
    origin_easting = o.origin_easting;
    origin_northing = o.origin_northing;
    origin_depth = o.origin_depth;
    model_file = o.model_file;
    terrain_index = o.terrain_index;
    thread_count = o.thread_count;
    default_anchor_weight = o.default_anchor_weight;
    save_interval = o.save_interval;
    current_settings = o.current_settings;
    method_settings = o.method_settings;
    touchdown_settings = o.touchdown_settings;
    storage_settings = o.storage_settings;
    flag = o.flag;
}

void CCatenarySettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Storing writes the newest schema whatever was loaded, so an archive read as schema 2 is
        // saved as schema 7.
        schema = kSchema;
        ar << schema << grid_input << method << origin_easting << origin_northing << origin_depth
           << CString(model_file.c_str()) << terrain_index << thread_count << default_anchor_weight << save_interval;
        WriteBlock(ar, current_settings);
        WriteBlock(ar, method_settings);
        WriteBlock(ar, touchdown_settings);
        WriteBlock(ar, storage_settings);
        ar << flag;
        return;
    }
    SetDefaults();
    ar >> schema;
    // Checked before any other field is read, since the layout of what follows depends on the
    // number. On a throw the fields hold defaults and schema keeps the rejected value.
    if (schema < 1 || schema > kSchema || schema == 6)
        throw CCatenarySchemaException(ar.m_strFileName.GetString());
    CString file;
    ar >> grid_input >> method >> origin_easting >> origin_northing >> origin_depth >> file >> terrain_index >>
        thread_count >> default_anchor_weight >> save_interval;
    model_file = file.GetString();
    // Schemas 1 and 2 carry one more integer here. It has to be read, though its value is dropped,
    // or the blocks after it in schema 2 would start four bytes too early.
    if (schema <= 2)
    {
        int32_t discarded = 0;
        ar >> discarded;
    }
    // Schema 1 ends before the blocks, schemas 2 to 5 hold these two, and schema 7 adds the
    // touchdown and storage blocks and the flag. A schema 4 archive thus keeps the default
    // touchdown settings.
    if (schema >= 2)
    {
        ReadBlock(ar, current_settings);
        ReadBlock(ar, method_settings);
    }
    if (schema == 7)
    {
        ReadBlock(ar, touchdown_settings);
        ReadBlock(ar, storage_settings);
        ar >> flag;
    }
}

void CCatenarySettings::SaveToRegistry(CRUXRegistry& owner, const char* prefix) const
{
    const std::string section = owner.GetSectionName().GetString(), key = KeyName(prefix);
    // The delete and the rewrite land together: a crash between them keeps the old key.
    SettingsBatch batch(owner);
    DeleteRegistrySettings(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent());
    Rux::Anchor::NotifyKeyDeleted();
    CRUXRegistry r(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
    r.WriteInt("GridInput", grid_input);
    r.WriteInt("Method", method);
    r.WriteDouble("Easting", origin_easting);
    r.WriteDouble("Northing", origin_northing);
    r.WriteDouble("Depth", origin_depth);
    r.WriteString("YmlFilename", CString(model_file.c_str()));
    r.WriteInt("AddTerrainInx", terrain_index);
    r.WriteInt("ThreadCount", thread_count);
    r.WriteDouble("AnchorWeight", default_anchor_weight);
    r.WriteInt("SaveUpdateRate", save_interval);
    r.WriteUInt("Flag", flag);
    r.WriteBinary("CurrentSettings", reinterpret_cast<const BYTE*>(&current_settings), sizeof current_settings);
    r.WriteBinary("RuxMethodSettings", reinterpret_cast<const BYTE*>(&method_settings), sizeof method_settings);
    r.WriteBinary("RUXSettings", reinterpret_cast<const BYTE*>(&touchdown_settings), sizeof touchdown_settings);
    r.WriteBinary("Storage", reinterpret_cast<const BYTE*>(&storage_settings), sizeof storage_settings);
    batch.Commit();
}

bool CCatenarySettings::LoadFromRegistry(CRUXRegistry& owner, const char* prefix)
{
    const std::string section = owner.GetSectionName().GetString(), key = KeyName(prefix);
    CRUXRegistry r(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
    r.ReadInt("GridInput", grid_input);
    r.ReadInt("Method", method);
    r.ReadDouble("Easting", origin_easting);
    r.ReadDouble("Northing", origin_northing);
    r.ReadDouble("Depth", origin_depth);
    r.ReadStdString("YmlFilename", model_file);
    r.ReadInt("AddTerrainInx", terrain_index);
    r.ReadInt("ThreadCount", thread_count);
    r.ReadDouble("AnchorWeight", default_anchor_weight);
    r.ReadInt("SaveUpdateRate", save_interval);
    r.ReadUInt("Flag", flag);
    // Blocks are taken only whole: a value of another size is not one of them.
    const auto block = [&](const char* name, auto& target) {
        // Starts as a copy of the target and replaces it only after a full read, so a failed read
        // cannot leave a half-filled struct.
        std::remove_reference_t<decltype(target)> read = target;
        DWORD type = 0, size = 0;
        // The null data pointer asks for the size alone. A stored value of 28 bytes for the
        // 32-byte current settings is skipped and the present values stay.
        if (r.QueryValue(name, type, nullptr, size) && size == sizeof read &&
            r.ReadBinary(name, reinterpret_cast<BYTE*>(&read), sizeof read))
            target = read;
    };
    block("RUXSettings", touchdown_settings);
    block("Storage", storage_settings);
    block("CurrentSettings", current_settings);
    block("RuxMethodSettings", method_settings);
    // The file name ends within its field whatever was stored.
    storage_settings.file_name[sizeof storage_settings.file_name - 1] = '\0';
    return true;
}

// Converts the point passed in, not the stored origin. Without an engine the outputs are not
// written, so callers should set them beforehand.
void CCatenarySettings::GridToGeographic(double easting, double northing, double& first, double& second) const
{
    if (datum_transformation)
        Rux::Anchor::GridToGeographic(*datum_transformation, easting, northing, first, second);
}

void CCatenarySettings::GeographicToGrid(double first, double second, double& easting, double& northing) const
{
    if (datum_transformation)
        Rux::Anchor::GeographicToGrid(*datum_transformation, first, second, easting, northing);
}

// Unlike the two conversions above, this and GetOriginFactors evaluate at the stored origin.
void CCatenarySettings::GetOriginConvergence(double& value) const
{
    if (datum_transformation)
        Rux::Anchor::GridConvergence(*datum_transformation, origin_easting, origin_northing, value);
}

void CCatenarySettings::GetOriginFactors(double& first, double& second) const
{
    if (datum_transformation)
        Rux::Anchor::PointFactors(*datum_transformation, origin_easting, origin_northing, first, second);
}

void ScanModelObjectNames(const std::string& text, std::vector<std::string>& lines, std::vector<std::string>& links,
                          std::vector<std::string>& buoys)
{
    lines.clear();
    links.clear();
    buoys.clear();
    size_t at = 0;
    // Steps through the text one line at a time, sharing the position with both inner loops below,
    // so a line they consume is not seen again by the outer loop.
    const auto next = [&](std::string& line) {
        if (at >= text.size())
            return false;
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        // Only the kept part is cut to the length bound; the position still moves past the whole
        // line.
        line.assign(text, at, std::min(end - at, kMaxModelLineLength));
        // The file is read in binary mode, so lines ending in CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // For a last line without a newline this lands one past the end, which the size test at
        // the top handles.
        at = end + 1;
        return true;
    };
    Section section = Section::None;
    std::string line;
    while (next(line))
    {
        if (line.empty())
            continue;
        if (IsTopLevel(line))
        {
            section = SectionOf(line);
            continue;
        }
        const size_t name = line.find("Name:");
        if (section == Section::None || name == std::string::npos)
            continue;
        // In "  - Name: Wire1" the match is at 4, so the value starts at 10 and gives "Wire1". If
        // nothing follows, an empty name is still added, which keeps one entry per name line.
        const size_t from = name + 6; // "Name:" and the blank after it
        const std::string value = from < line.size() ? line.substr(from) : std::string();
        if (section == Section::Links)
        {
            links.push_back(value);
            continue;
        }
        if (section == Section::Buoys)
        {
            buoys.push_back(value);
            continue;
        }
        lines.push_back(value);
        // A line's connection table follows its name; it names end objects, not lines.
        bool found = false;
        while (!found && next(line))
            found = line.find("# Connections") != std::string::npos;
        // The text ran out before a connection table, so nothing is left to scan.
        if (!found)
            break;
        // Reads past up to three lines after the marker, leaving the last one read in line.
        for (int i = 0; i < 3 && next(line); ++i)
        {}
        // That last line may already be the next section header. The outer loop will not see it
        // again, so the section is switched here.
        if (IsTopLevel(line))
            section = SectionOf(line);
    }
}

void CCatenarySettings::ReadModelObjectNames()
{
    // Cleared before the checks, so a wrong extension or an unreadable file leaves empty lists,
    // not the names of an earlier model.
    line_names.clear();
    link_names.clear();
    buoy_names.clear();
    if (!EndsWithYml(model_file))
        return;
    // Opened at the end so that tellg gives the size; a failed tellg gives -1, which the size test
    // below turns away.
    Rux::InFile in(model_file, std::ios::binary | std::ios::ate);
    if (!in)
        return;
    const std::streamsize size = std::min<std::streamsize>(in.tellg(), kMaxModelFileBytes);
    if (size <= 0)
        return;
    in.seekg(0);
    std::string text(size_t(size), '\0');
    in.read(text.data(), size);
    // Shortens the text to what was really read, so no zero bytes reach the scan when the read
    // falls short.
    text.resize(size_t(in.gcount()));
    ScanModelObjectNames(text, line_names, link_names, buoy_names);
}
