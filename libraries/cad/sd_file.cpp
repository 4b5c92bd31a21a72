/*
 * Reads and writes a container file made of a text header between "%%" lines and a chain of
 * records, each a fixed-size binary header followed by a payload. Reading runs through open,
 * read_header, then next_record with read or skip_record; writing runs through open, write_header,
 * then begin_record, write and finish_record for a record, and close at the end. These calls share
 * one stream position and the fields of the current record, so loading another record header
 * changes what later calls act on. sd_georef packs and unpacks one kind of payload through the
 * same calls, and a registered resolver may replace its text.
 */
#include "libraries/cad/sd_file.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <utility>

#include "libraries/core/QLog.h"
#include "libraries/core/StringFunctions.h"
#include "platform/win32/FileStream.h"

namespace Rux
{
namespace
{
// Names are not unique: 10520 and 10522 are both "SD_POINT3D". The table therefore serves to go
// from id to name and not back.
struct tag_entry
{
    std::uint32_t id;
    const char* name;
};

// The suite's object-type ids, sorted by id for bisection.
constexpr tag_entry tag_table[] = {
    {1000, "SCALAR"},
    {1010, "SEG_Y_DATA"},
    {1020, "BORE_DATA"},
    {1040, "METAINFO"},
    {1050, "SOLIDMODEL_DATA"},
    {1500, "SD_GRD5_DATA"},
    {1501, "GRD5_METADATA"},
    {1600, "SD_YLM_DATA"},
    {1601, "YLM_METADATA"},
    {9900, "SD_HIERARCHY"},
    {9910, "SD_NODE"},
    {9950, "SD_PARENT"},
    {9955, "SD_SCENEPARENT"},
    {9956, "SD_SCENEPARENT_ATB"},
    {9960, "SD_CABLEPARENT"},
    {9961, "SD_CABLEPARENT_ATB"},
    {9965, "SD_SHIPPARENT"},
    {9966, "SD_SHIPPARENT_ATB"},
    {9970, "SD_LAYCABLEPARENT"},
    {9971, "SD_FLYCABLEPARENT_ATB"},
    {9975, "SD_ROVPARENT"},
    {9976, "SD_ROVPARENT_ATB"},
    {9980, "SD_CABLESPHPARENT"},
    {9981, "SD_CABLESPHPARENT_ATB"},
    {10000, "SD_BASICDTM"},
    {10002, "SD_BASICDTM_ATB"},
    {10005, "SD_SONARDTM"},
    {10007, "SD_SONARDTM_ATB"},
    {10010, "SD_SPECTRUMDTM"},
    {10012, "SD_SPECTRUMDTM_ATB"},
    {10015, "SD_SPHEREDTM"},
    {10017, "SD_SPHEREDTM_ATB"},
    {10020, "SD_COMPRESSDTM"},
    {10022, "SD_COMPRESSDTM_ATB"},
    {10025, "SD_CABLEROUTE"},
    {10027, "SD_CABLEROUTE_ATB"},
    {10030, "SD_CONTOURDTM"},
    {10031, "SD_CONTOURDTM_ATB"},
    {10035, "SD_SURFACEPLOT"},
    {10036, "SD_SURFACEPLOT_ATB"},
    {10040, "SD_SURFACESERIES"},
    {10041, "SD_SURFACESERIES_ATB"},
    {10045, "SD_VRDTM"},
    {10046, "SD_VRDTM_ATB"},
    {10050, "SD_TEXTUREDTM"},
    {10051, "SD_TEXTUREDTM_ATB"},
    {10070, "SD_BOREHOLE"},
    {10071, "SD_BOREHOLE_ATB"},
    {10075, "SD_PFMDTM"},
    {10076, "SD_PFMDTM_ATB"},
    {10080, "SD_SURFACE"},
    {10081, "SD_SURFACE_ATB"},
    {10085, "SD_DYNAMICSURFACE"},
    {10086, "SD_DYNAMICSURFACE_ATB"},
    {10100, "SD_GRID2D"},
    {10102, "SD_GRID2D_ATB"},
    {10105, "SD_LABELEDGRID"},
    {10110, "SD_LABEL"},
    {10112, "SD_LABEL_ATB"},
    {10200, "SD_VOLUME"},
    {10202, "SD_VOLUME_ATB"},
    {10210, "SD_VOLUMESERIE"},
    {10212, "SD_VOLUMESERIE_ATB"},
    {10300, "SD_SEISMIC"},
    {10302, "SD_SEISMIC_ATB"},
    {10400, "SD_SOUNDING"},
    {10402, "SD_SOUNDING_ATB"},
    {10403, "SD_SOUNDING_EDITS"},
    {10410, "SD_GEOEDITOR"},
    {10411, "SD_GEOEDITOR_ATB"},
    {10500, "SD_PLANE"},
    {10502, "SD_PLANE_ATB"},
    {10505, "SD_CUBE"},
    {10507, "SD_CUBE_ATB"},
    {10510, "SD_SOLIDMODEL"},
    {10511, "SD_SOLIDMODEL_ATB"},
    {10515, "SD_LINES2D"},
    {10516, "SD_LINES2D_ATB"},
    {10520, "SD_POINT3D"},
    {10521, "SD_POINT3D_ATB"},
    {10522, "SD_POINT3D"},
    {10525, "SD_LINES3D"},
    {10526, "SD_LINES3D_ATB"},
    {10530, "SD_GEOIMAGE"},
    {10531, "SD_GEOIMAGE_ATB"},
    {10535, "SD_QUADRATIC"},
    {10536, "SD_QUADRATIC_ATB"},
    {10540, "SD_GRID3D"},
    {10541, "SD_GRID3D_ATB"},
    {10545, "SD_HTFSOUNDING"},
    {10546, "SD_HTFSOUNDING_ATB"},
    {10547, "SD_HTFSOUNDING_EDITS"},
    {10550, "SD_REALTIMEDTM"},
    {10555, "SD_VIMAGE"},
    {10556, "SD_VIMAGE_ATB"},
    {10557, "SD_ROV"},
    {10558, "SD_ROV_ATB"},
    {10559, "SD_CAMERA"},
    {10560, "SD_CAMERA_ATB"},
    {10561, "SD_ALIGNPARENT"},
    {10562, "SD_ALIGNPARENT_ATB"},
    {10563, "SD_SCALAR"},
    {10564, "SD_SCALAR_ATB"},
    {10570, "SD_MWFAN"},
    {10571, "SD_MWFAN_ATB"},
    {10572, "SD_MWBEAM"},
    {10573, "SD_MWBEAM_ATB"},
    {10574, "SD_PLUGIN"},
    {10575, "SD_PLUGIN_ATB"},
    {10580, "SD_ARCWORKSPACE"},
    {10581, "SD_ARCWORKSPACE_ATB"},
    {10585, "SD_CHARTIMAGE"},
    {10586, "SD_CHARTIMAGE_ATB"},
    {10590, "SD_VERTEX3D"},
    {10591, "SD_VERTEX_ATB"},
    {10592, "SD_INTERPRETATION"},
    {10593, "SD_INTERPRETATION_ATB"},
    {10594, "SD_INTERACTIVEPROFILE"},
    {10595, "SD_CROSSPROFILE"},
    {10605, "SD_PIPELINE"},
    {10606, "SD_PIPELINE_ATB"},
    {10610, "SD_VIDEO"},
    {10611, "SD_VIDEO_ATB"},
    {10615, "SD_EVENTS"},
    {10616, "SD_EVENTS_ATB"},
    {10620, "SD_IMAGECOLLECTION"},
    {10621, "SD_IMAGECOLLECTION_ATB"},
    {10625, "SD_DYNAMICPOINTS"},
    {10626, "SD_DYNAMICPOINTS_ATB"},
    {10635, "SD_GRD5_SURFACE"},
    {10636, "SD_GRD5_SURFACE_ATB"},
    {10640, "SD_YLM"},
    {10641, "SD_YLM_ATB"},
    {10645, "SD_GRD5_SCALAR"},
    {10646, "TDR_TAG_SD_GRD5_SCALAR_ATB"},
    {10650, "SD_GRD5_IMAGE"},
    {10651, "SD_GRD5_IMAGE_ATB"},
    {10660, "SD_KVT"},
    {10661, "SD_KVT_ATB"},
    {10665, "SD_LAS"},
    {10666, "SD_LAS_ATB"},
    {10675, "SD_PTS"},
    {10676, "SD_PTS_ATB"},
    {14000, "SD_COLORMAP"},
    {15000, "GEOREF"},
    {16000, "HISTOGRAM"},
    {20000, "SD_PREFERENCES"},
    {20002, "SD_PREFERENCES_ATB"},
    {20006, "SD_SCENE"},
    {20008, "SD_MOVIE"},
    {20010, "SD_ANIMATION"},
    {20012, "SD_ANIMATION_ATB"},
    {21000, "SHADE_PRAMS"},
    {21001, "SHADE_ATB_V1"},
    {21002, "SD_COLORMAP_EDITOR"},
    {21003, "SD_COLORMAP_EDITOR_ATB"},
    {21004, "SHADE_ATB_V2"},
    {22001, "SD_EDITOR_1"},
    {22002, "SD_EDITOR_2"},
    {22003, "SD_EDITOR_3"},
    {22004, "SD_EDITOR_4"},
    {22005, "SD_EDITOR_5"},
    {22006, "SD_EDITOR_6"},
    {22007, "SD_EDITOR_7"},
    {22008, "SD_EDITOR_8"},
    {22009, "SD_EDITOR_9"},
    {30000, "HTFINFO"},
    {30010, "HTFSND_HEADER"},
    {30011, "HTFSND_DATA"},
    {30020, "HTFPOLYGON_HEADER"},
    {30021, "HTFPOLYGON_DATA"},
    {30022, "HTFLOOKUPTABLES"},
    {40000, "SD_PROJECT"},
    {50000, "ATTRIBUTE TABLE"},
    {911111111, "UNITTEST"},
    {999999999, "EOF"},
};
static_assert(sizeof(tag_table) / sizeof(tag_table[0]) == 176, "the suite's table has 176 ids");

// The comparison is strict, so a duplicate id fails the build just as a misplaced one does; with
// either, lower_bound could not be relied on to find an entry.
constexpr bool table_sorted()
{
    for (std::size_t i = 1; i < sizeof(tag_table) / sizeof(tag_table[0]); ++i)
        if (tag_table[i - 1].id >= tag_table[i].id)
            return false;
    return true;
}
static_assert(table_sorted(), "bisection needs ascending ids");

// Assembles the value by shifts, so the result does not depend on the host. The bytes 00 00 27 10
// give 10000 with little false. n may be at most 8, since a larger shift is undefined for a 64-bit
// value.
std::uint64_t decode(const unsigned char* p, std::size_t n, bool little)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= std::uint64_t(p[little ? i : n - 1 - i]) << (8 * i);
    return v;
}

// The counterpart of decode for little-endian output. Bits above the n bytes are dropped silently,
// so the caller has to make sure that the value fits.
void encode(unsigned char* p, std::uint64_t v, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

std::mutex resolver_mutex;
// Access goes with resolver_mutex held. The function-local static is built on first use, so a
// registration made during static initialization elsewhere finds it ready.
sd_crs_resolver& resolver()
{
    static sd_crs_resolver r;
    return r;
}
} // namespace

// The buffer gets a printable text in both cases; success shows in the return value equalling id.
// For 1030 the search stops at 1040, the ids differ, and the result is 3 with "UNKNOWN TAG ID:
// 1030".
std::uint32_t sd_tag_name(std::uint32_t id, std::string& buffer)
{
    const auto* end = std::end(tag_table);
    const auto* found =
        std::lower_bound(std::begin(tag_table), end, id, [](const tag_entry& e, std::uint32_t v) { return e.id < v; });
    if (found != end && found->id == id)
    {
        buffer = found->name;
        return id;
    }
    buffer = "UNKNOWN TAG ID: " + std::to_string(id);
    return 3;
}

void register_sd_crs_resolver(sd_crs_resolver r)
{
    std::lock_guard<std::mutex> lock(resolver_mutex);
    resolver() = std::move(r);
}

sd_file::sd_file(bool strict) : m_strict(strict)
{}

sd_file::~sd_file()
{
    close();
}

std::string sd_file::path() const
{
    return Rux::to_utf8(m_path);
}

// Stores the line with one "\n" at its end, whether or not the caller gave one. A line must not
// begin with "%%", because read_header would take it for the end of the header. Lines belong
// before write_header: close may rebuild the header from m_lines over the old one, and a longer
// text would run into the first record.
void sd_file::add_header_line(const std::string& line)
{
    m_lines.push_back(!line.empty() && line.back() == '\n' ? line : line + "\n");
}

int sd_file::open(const std::string& path, const char* mode_text)
{
    return open(Rux::from_utf8(path), mode_text);
}

// Takes an fopen-like mode in upper or lower case. The letters are tested in the order r, w, a, so
// "rw" opens for reading alone, as "r" does. A null mode counts as empty text and fails.
int sd_file::open(const std::u16string& path, const char* mode_text)
{
    const std::string m = mode_text ? mode_text : "";
    const auto has = [&m](char a, char b) { return m.find(a) != std::string::npos || m.find(b) != std::string::npos; };
    const bool read = has('r', 'R');
    const bool write = has('w', 'W');
    const bool plus = m.find('+') != std::string::npos;
    const bool append = has('a', 'A');
    const std::string narrow = Rux::to_utf8(path);
    std::ios::openmode mode = std::ios::binary;
    if (read)
        mode |= plus ? (std::ios::in | std::ios::out) : std::ios::in;
    else if (write)
    {
        // "w+" needs in | out, which does not create a file, and open_with_mode refuses a missing
        // file when in is set. So the file is created or emptied first and then opened.
        if (plus)
        {
            if (!Rux::OutFile(narrow, std::ios::binary | std::ios::trunc))
                return -1;
            mode |= std::ios::in | std::ios::out;
        }
        else
            mode |= std::ios::out | std::ios::trunc;
    }
    else if (append)
    {
        // The file is created when it cannot be opened for reading; existing content is not
        // truncated.
        if (!Rux::InFile(narrow, std::ios::binary) && !Rux::OutFile(narrow, std::ios::binary))
            return -1;
        mode |= std::ios::app;
    }
    else
        return -1; // binary alone opens nothing
    return open_with_mode(path, mode);
}

int sd_file::open_with_mode(const std::string& path, std::ios::openmode mode)
{
    return open_with_mode(Rux::from_utf8(path), mode);
}

int sd_file::open_with_mode(const std::u16string& path, std::ios::openmode mode)
{
    // An object can be reused: a file still open is closed first, including the version update
    // that close may make.
    if (m_state != closed)
        close();
    if (path.empty())
        return -1;
    // Set before the file is opened, so after a failed open path() names the file that was tried.
    m_path = path;
    mode |= std::ios::binary;
    const std::string narrow = Rux::to_utf8(path);
    if ((mode & std::ios::in) != 0)
    {
        // Large files are read as well: every size here is 64-bit.
        struct stat st
        {};
        if (::stat(narrow.c_str(), &st) != 0)
            return -1;
    }
    m_header_known = false;
    m_stream.open(narrow, mode);
    if (!m_stream.is_open())
        return -1;
    // tell() looks at this mode to choose between the read and the write position.
    m_mode = mode;
    // A mode without in counts as writable even when out is not named. close uses this state to
    // decide whether the header may be rewritten.
    m_state = ((mode & std::ios::out) != 0 || (mode & std::ios::app) != 0 || (mode & std::ios::in) == 0) ? writable
                                                                                                         : read_only;
    return 0;
}

// Returns false when nothing is left to read. An empty line gives true with an empty string, so
// callers can tell a blank header line from the end of the file.
bool sd_file::read_line(std::string& line)
{
    // At most 127 characters up to and with the "\n"; the last one is dropped, so a longer line
    // loses its 127th character and goes on as the next line.
    line.clear();
    while (line.size() < max_line + 1)
    {
        const int c = m_stream.get();
        if (c == std::char_traits<char>::eof())
            break;
        line.push_back(char(c));
        if (c == '\n')
            break;
    }
    if (line.empty())
        return false;
    if (line.back() == '\n' || line.size() == max_line + 1)
        line.pop_back();
    return true;
}

// Besides the end-of-file id, three ids end the file at one particular size: 10572 with size 0 is
// an end record, while 10572 with size 12 is an ordinary one.
bool sd_file::is_end_record(std::uint32_t id, std::uint64_t size) const
{
    return id == sd_id::end_of_file || ((id == 10572 || id == 10592) && size == 0) || (id == 10625 && size == 77);
}

// Parses the header from the start of the file whatever the current position is, and replaces the
// stored lines. Afterwards the position is the first record, or the former one with restore. If
// the end check ran, the record fields describe the last record header it tried, so call
// next_record before using them.
int sd_file::read_header(bool skip_end_check, bool restore)
{
    if (m_state == closed)
        return m_status = header_not_sd;
    m_stream.clear();
    const std::int64_t remembered = tell();
    m_stream.seekg(0);
    m_status = header_good;
    m_lines.clear();

    std::string line;
    if (!read_line(line) || line.compare(0, 2, "%%") != 0)
    {
        m_status = header_not_sd;
        // Strict mode gives up here and puts the position back. Otherwise parsing goes on and
        // fills the type, version and lines as far as it can, but the status stays header_not_sd.
        if (m_strict)
        {
            seek(remembered, std::ios::beg);
            return m_status;
        }
    }
    // "%%" and three words of at most 9 characters: object type, version, format word.
    std::vector<std::string> words;
    // A longer word is cut and its rest skipped, not taken as the next word: "%% SCENEOBJECT 2.1
    // Binary" gives "SCENEOBJE", "2.1" and "Binary".
    for (std::size_t i = std::min<std::size_t>(2, line.size()); i < line.size();)
    {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        std::size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
            ++j;
        if (j > i && words.size() < 3)
            words.push_back(line.substr(i, std::min<std::size_t>(j - i, 9)));
        i = j;
    }
    // Missing words become empty strings, so the three accesses below are valid for a short or
    // empty first line.
    words.resize(3);
    m_object_type = words[0];
    m_version_text = words[1];
    m_binary = words[2] != "ASCII";
    // Version 3.0 marks a file that grew beyond 0x79C00000 bytes; its layout is that of 2.x.
    if (m_status == header_good && (m_version_text.empty() || (m_version_text[0] != '2' && m_version_text != "3.0")))
        m_status = header_bad_version;

    bool closed_header = false;
    while (read_line(line))
    {
        if (line.compare(0, 2, "%%") == 0)
        {
            closed_header = true;
            break;
        }
        m_lines.push_back(line + "\n");
    }
    if (!closed_header && m_status == header_good)
        m_status = header_not_sd; // text without its closing line holds no records
    m_header_known = m_status != header_not_sd;
    // Reaching the end of the file sets the failure flags, and tellg would then return -1. After a
    // normal header, read_line has consumed the closing line with its "\n", so the position is the
    // first byte of the first record.
    m_stream.clear();
    m_first_record = m_stream.tellg();

    if (!skip_end_check && m_status == header_good && m_binary)
    {
        const std::int64_t end = size();
        bool found = false;
        std::int64_t at = m_first_record;
        // Hops from record header to record header without reading payloads. Each step advances by
        // at least header_size, so the walk ends even when sizes are 0, and max_checked_records
        // limits the work on long files.
        for (int n = 0; n < max_checked_records && at + std::int64_t(sd_record_layout::header_size) <= end; ++n)
        {
            seek(at, std::ios::beg);
            std::uint64_t record_size = 0;
            const std::uint32_t id = next_record(&record_size);
            // Zero is also a possible id, so a failed read is recognized by m_payload, which
            // next_record leaves at 0 in that case.
            if (m_payload == 0)
                break;
            if (is_end_record(id, record_size))
            {
                found = true;
                break;
            }
            // The size comes from the file. Checking it against what is left keeps the addition
            // below within the file and free of signed overflow.
            if (record_size > std::uint64_t(end - m_payload))
                break;
            at = m_payload + std::int64_t(record_size);
        }
        seek(m_first_record, std::ios::beg);
        // header_no_end means that no end record was met within the records checked, whether the
        // chain broke off or the limit was reached.
        if (!found)
            m_status = header_no_end;
    }
    else
        seek(m_first_record, std::ios::beg);
    if (restore)
        seek(remembered, std::ios::beg);
    return m_status;
}

// Builds the text that write_header puts out and close may write again. The closing line holds a
// form feed after "%%"; read_header looks at the first two characters alone.
std::string sd_file::header_text() const
{
    std::string text = "%% " + m_object_type + " " + m_version_text + " " + (m_binary ? "Binary" : "Ascii") + "\n";
    for (const std::string& line : m_lines)
        text += line;
    text += "%%\x0c\n";
    return text;
}

// Writes at the current position, so it has to come first in a new file. Setting m_header_known is
// what later lets close update the version.
int sd_file::write_header()
{
    const std::string text = header_text();
    m_stream.write(text.data(), std::streamsize(text.size()));
    m_first_record = tell();
    m_header_known = true;
    return m_stream ? 0 : -1;
}

// Reads the record header at the current position and leaves the position at the payload. It does
// not skip the previous payload: call skip_record(0) first if that was not read to its end.
std::uint32_t sd_file::next_record(std::uint64_t* size_out)
{
    namespace L = sd_record_layout;
    // Zero marks "no current record" for skip_record, finish_record and the walk in read_header.
    // It stays so when the header cannot be read whole.
    m_payload = 0;
    if (size_out)
        *size_out = 0;
    if (!m_binary || m_state == closed)
        return 0;
    std::array<unsigned char, L::header_size> h{};
    m_stream.clear();
    if (!m_stream.read(reinterpret_cast<char*>(h.data()), std::streamsize(h.size())))
    {
        m_stream.clear();
        m_id = 0;
        return 0;
    }
    // A layout byte other than 1 means the older header, which is decoded big-endian and has its
    // name at another offset. In the newer one the byte-order field decides, with nonzero meaning
    // little-endian.
    m_old_layout = h[L::layout] != 1;
    m_byte_order = m_old_layout ? 0 : h[L::byte_order];
    const bool little = m_byte_order != 0;
    m_native = little; // this system runs little-endian
    m_id = std::uint32_t(decode(&h[L::id], 4, little));
    m_size32 = std::int32_t(std::uint32_t(decode(&h[L::size32], 4, little)));
    m_value_at_8 = std::uint16_t(decode(&h[L::value_at_8], 2, little));
    m_byte_at_11 = h[L::byte_at_11];
    if (m_old_layout)
    {
        m_version = 0;
        m_record_name.assign(reinterpret_cast<const char*>(&h[L::old_name]), L::name_size);
        // No 64-bit field: the 32-bit one read as unsigned.
        m_size64 = std::uint32_t(m_size32);
    }
    else
    {
        m_version = std::uint16_t(decode(&h[L::version], 2, little));
        const std::uint64_t wide = decode(&h[L::size64], 8, little);
        m_record_name.assign(reinterpret_cast<const char*>(&h[L::name]), L::name_size);
        // A negative 32-bit size says that the real one is in the 64-bit field. A size of 500 is
        // taken from the 32-bit field, while -1 there with 3000000000 in the wide field gives
        // 3000000000.
        m_size64 = m_size32 >= 0 ? std::uint64_t(m_size32) : wide;
    }
    m_payload = tell();
    sd_tag_name(m_id, m_name);
    if (size_out)
        *size_out = m_size64;
    return m_id;
}

// Writes the current record fields as a little-endian header of the newer layout. The stream is
// left just behind the header, so a caller that patches an earlier header has to restore the
// position itself.
int sd_file::write_record_header(std::int64_t at, std::uint64_t size)
{
    namespace L = sd_record_layout;
    std::array<unsigned char, L::header_size> h{};
    encode(&h[L::id], m_id, 4);
    // A size the signed field cannot hold, or equal to its maximum, is stored as -1, which sends
    // next_record to the 64-bit field: 0x7FFFFFFE is written as it is, 0x7FFFFFFF as 0xFFFFFFFF.
    encode(&h[L::size32], size > 0x7FFFFFFE ? 0xFFFFFFFFu : std::uint32_t(size), 4);
    encode(&h[L::value_at_8], m_value_at_8, 2);
    h[L::layout] = 1;
    h[L::byte_at_11] = m_byte_at_11;
    h[L::byte_order] = 1;
    encode(&h[L::version], m_version, 2);
    encode(&h[L::size64], size, 8);
    m_stream.clear();
    m_stream.seekp(at);
    m_stream.write(reinterpret_cast<const char*>(h.data()), std::streamsize(h.size()));
    return m_stream ? 0 : -1;
}

// Writes the header at the current position with the size given, which may be provisional because
// finish_record replaces it by the measured one. For a text file it does nothing and returns 0.
int sd_file::begin_record(std::uint32_t id, std::uint16_t record_version, std::uint64_t size, std::uint16_t value_at_8,
                          std::uint8_t byte_at_11)
{
    if (!m_binary)
        return 0;
    m_id = id;
    m_version = record_version;
    m_value_at_8 = value_at_8;
    m_byte_at_11 = byte_at_11;
    // Payload values have to be written little-endian to agree with this flag, as sd_georef::write
    // does through encode.
    m_byte_order = 1;
    m_native = true;
    m_old_layout = false;
    m_size64 = size;
    m_size32 = size > 0x7FFFFFFE ? -1 : std::int32_t(size);
    sd_tag_name(id, m_name);
    const std::int64_t at = tell();
    if (at < 0 || write_record_header(at, size) != 0)
        return -1;
    m_payload = at + std::int64_t(sd_record_layout::header_size);
    return 0;
}

// Takes the distance from m_payload to the current position as the size, so call it with the
// position at the end of the payload. With the payload at 100 and the position at 356 the header
// gets 256.
int sd_file::finish_record()
{
    if (!m_binary)
        return 0;
    m_stream.clear();
    const std::int64_t end = tell();
    // The second test catches a call without a record begun, where m_payload is still 0 and the
    // header would lie before the start of the file.
    if (end < m_payload || m_payload < std::int64_t(sd_record_layout::header_size))
    {
        QLog::Log(QLog::Error, "SD file %s: record %u cannot be finished", path().c_str(), m_id);
        return -1;
    }
    const std::uint64_t size = std::uint64_t(end - m_payload);
    m_size64 = size;
    m_size32 = size >= 0x7FFFFFFF ? -1 : std::int32_t(size);
    const int result = write_record_header(m_payload - std::int64_t(sd_record_layout::header_size), size);
    m_stream.clear();
    // Back to the end of the payload, so that the next begin_record continues there and does not
    // write over this record.
    m_stream.seekp(end);
    if (result != 0 || !m_stream)
    {
        QLog::Log(QLog::Error, "SD file %s: the size of record %u cannot be written", path().c_str(), m_id);
        return -1;
    }
    return 0;
}

// Finishes a record other than the current one, given where its payload starts. next_record loads
// its id, version and other fields from the file, so finish_record can write them again; this
// needs a file opened for reading too. The size runs to the position at the time of the call.
int sd_file::finish_record_at(std::int64_t payload_position)
{
    if (!m_binary)
        return 0;
    const std::int64_t current = tell();
    if (seek(payload_position - std::int64_t(sd_record_layout::header_size), std::ios::beg) != 0)
        return -1;
    if (next_record() == 0 && m_payload == 0)
    {
        seek(current, std::ios::beg);
        QLog::Log(QLog::Error, "SD file %s: no record header before %lld", path().c_str(),
                  static_cast<long long>(payload_position));
        return -1;
    }
    // finish_record measures up to the current position, and next_record has just moved it to the
    // start of the payload.
    seek(current, std::ios::beg);
    return finish_record();
}

// Zero means "to the end of the current record", counted from m_payload wherever the position is
// now; other values are relative to the position. A computed distance that may be 0 therefore must
// not be passed to mean "stay here".
int sd_file::skip_record(std::uint64_t bytes)
{
    if (bytes == 0)
    {
        if (m_payload == 0)
            return 0;
        const std::int64_t end = size();
        // The order of the tests matters: the unsigned subtraction is valid once end is known not
        // to lie before m_payload.
        if (end < m_payload || m_size64 > std::uint64_t(end - m_payload))
        {
            seek(0, std::ios::end);
            return -1;
        }
        return seek(m_payload + std::int64_t(m_size64), std::ios::beg);
    }
    const std::int64_t here = tell();
    const std::int64_t end = size();
    if (here < 0 || bytes > std::uint64_t(end - here))
    {
        // A skip beyond the file leaves the position at the end, so a following next_record finds
        // no header and a reading loop stops.
        seek(0, std::ios::end);
        return -1;
    }
    return seek(std::int64_t(bytes), std::ios::cur);
}

// Copies raw bytes without changing their order; numbers have to be decoded by the caller, as
// read_values does. On a short read the result is -1, but the position has moved and the start of
// data may be filled.
int sd_file::read(void* data, std::size_t element_size, std::size_t count)
{
    // Without this test the product could wrap to a small number, and a short read would be
    // reported as a whole one.
    if (count != 0 && element_size > std::numeric_limits<std::size_t>::max() / count)
        return -1;
    const std::size_t n = element_size * count;
    m_stream.clear();
    m_stream.read(static_cast<char*>(data), std::streamsize(n));
    const bool whole = std::size_t(m_stream.gcount()) == n;
    // A short read sets the end and failure flags, which would make later stream calls fail.
    m_stream.clear();
    return whole ? 0 : -1;
}

int sd_file::write(const void* data, std::size_t element_size, std::size_t count)
{
    m_stream.clear();
    m_stream.write(static_cast<const char*>(data), std::streamsize(element_size * count));
    return m_stream ? 0 : -1;
}

int sd_file::seek(std::int64_t offset, std::ios::seekdir origin)
{
    m_stream.clear();
    m_stream.seekg(offset, origin);
    if (!m_stream)
    {
        m_stream.clear();
        return -1;
    }
    // One file position for reading and writing.
    m_stream.seekp(m_stream.tellg());
    return m_stream ? 0 : -1;
}

// Returns -1 when the position cannot be had, which begin_record and skip_record test for.
std::int64_t sd_file::tell()
{
    m_stream.clear();
    const auto at = (m_mode & std::ios::in) != 0 ? m_stream.tellg() : m_stream.tellp();
    return std::int64_t(at);
}

std::int64_t sd_file::size()
{
    if (m_state == closed)
        return -1;
    // stat sees what has reached the file, so bytes still in the stream buffer are written out
    // before asking.
    m_stream.flush();
    struct stat st
    {};
    return ::stat(path().c_str(), &st) == 0 ? std::int64_t(st.st_size) : -1;
}

// Returns -1 when there is nothing to close, so a repeated call or the one in the destructor does
// no harm. The state changes first, and its old value is kept for the decision below.
int sd_file::close()
{
    const int state = m_state;
    m_state = closed;
    if (state == closed || !m_stream.is_open())
        return -1;
    m_stream.clear();
    m_stream.flush();
    struct stat st
    {};
    // stat is called directly because size() returns -1 once the state is closed. Append mode is
    // left out since its writes land at the end whatever the position, so the header could not be
    // replaced in place.
    if (state == writable && (m_mode & std::ios::app) == 0 && ::stat(path().c_str(), &st) == 0 &&
        std::uint64_t(st.st_size) > large_file_size && m_header_known && m_version_text.size() == 3)
    {
        // The tools know a large file by its version; "2.1" and "3.0" have one length, so the
        // header keeps its size.
        m_version_text = "3.0";
        const std::string text = header_text();
        m_stream.seekp(0);
        m_stream.write(text.data(), std::streamsize(text.size()));
        m_stream.flush();
    }
    m_stream.close();
    return 0;
}

namespace
{
// Reads n values of `width` bytes in the record's byte order.
bool read_values(sd_file& file, std::size_t width, std::size_t n, std::uint64_t* out)
{
    std::array<unsigned char, 8> b{};
    for (std::size_t i = 0; i < n; ++i)
    {
        if (file.read(b.data(), width, 1) != 0)
            return false;
        out[i] = decode(b.data(), width, file.native_order() != 0);
    }
    return true;
}

double as_f64(std::uint64_t v)
{
    // memcpy reinterprets the bits without breaking the aliasing rules; a cast of the number would
    // convert its value instead.
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

double as_f32(std::uint64_t v)
{
    const std::uint32_t u = std::uint32_t(v);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void put_f64(std::string& out, double d)
{
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    unsigned char b[8];
    encode(b, v, 8);
    out.append(reinterpret_cast<const char*>(b), 8);
}

// An inverted pair such as 5 and 2 is not stored and gives a default-constructed range; equal
// bounds are kept as a range of one value.
sd_range range_of(double minimum, double maximum)
{
    sd_range r;
    if (!(maximum < minimum))
    {
        r.minimum = minimum;
        r.maximum = maximum;
    }
    return r;
}
} // namespace

// Writes the layout that read expects for record version 2, so the record has to be begun with
// that version. Ranges take 48 bytes, zeros 32, the ranges again 48 and zeros 26, which puts the
// text length at byte 154 and the text at 158. The caller begins and finishes the record.
int sd_georef::write(sd_file* file) const
{
    if (!file)
        return -1;
    std::string out;
    const double ranges[6] = {x.minimum, x.maximum, y.minimum, y.maximum, z.minimum, z.maximum};
    for (double v : ranges)
        put_f64(out, v);
    out.append(4 * 8, '\0');
    for (double v : ranges)
        put_f64(out, v);
    out.append(3 * 8 + 2, '\0');
    unsigned char n[4];
    encode(n, wkt.size(), 4);
    out.append(reinterpret_cast<const char*>(n), 4);
    out += wkt;
    return file->write(out.data(), 1, out.size());
}

// Call it right after next_record, with the position at the start of the payload, since the bounds
// are measured from there. The record version selects the layout. A failure returns -1 with target
// unchanged.
int sd_georef::read(sd_georef& target, sd_file* file, bool resolve)
{
    if (!file)
        return -1;
    const std::uint64_t payload = file->record_size();
    const std::int64_t start = file->tell();
    // Working on a copy keeps target whole if a later read fails, and lets fields that a layout
    // lacks, such as the text in versions 0 and 1, keep their former values.
    sd_georef result = target;
    std::uint64_t v[8] = {};
    switch (file->record_version())
    {
    case 0: {
        if (!read_values(*file, 4, 1, v))
            return -1;
        // A first value of 1.0 selects the short form: seven more floats, with the y range before
        // the x range. The seventh is read but not used.
        if (as_f32(v[0]) == 1.0)
        {
            if (!read_values(*file, 4, 7, v))
                return -1;
            result.y = range_of(as_f32(v[0]), as_f32(v[1]));
            result.x = range_of(as_f32(v[2]), as_f32(v[3]));
            result.z = range_of(as_f32(v[4]), as_f32(v[5]));
            break;
        }
        [[fallthrough]]; // the marker is followed by the version 1 layout
    }
    case 1: {
        // The three 4-byte values are read to get past them; the six doubles then overwrite them
        // in v.
        if (!read_values(*file, 4, 3, v) || !read_values(*file, 8, 6, v))
            return -1;
        result.x = range_of(as_f64(v[0]), as_f64(v[1]));
        result.y = range_of(as_f64(v[2]), as_f64(v[3]));
        result.z = range_of(as_f64(v[4]), as_f64(v[5]));
        // These five doubles are not used either. Reading them moves the position to the end of
        // the layout, which the check after the switch depends on.
        if (!read_values(*file, 8, 5, v))
            return -1;
        break;
    }
    case 2: {
        if (payload < fixed_payload_size || !read_values(*file, 8, 6, v))
            return -1;
        result.x = range_of(as_f64(v[0]), as_f64(v[1]));
        result.y = range_of(as_f64(v[2]), as_f64(v[3]));
        result.z = range_of(as_f64(v[4]), as_f64(v[5]));
        // Passes over the zeros, the second set of ranges and the second block of zeros: 104 + 2 =
        // 106 bytes, which with the 48 already read leads to the length at 154.
        if (file->skip_record((4 + 6 + 3) * 8 + 2) != 0 || !read_values(*file, 4, 1, v))
            return -1;
        // The text is bounded by what is left of the record.
        const std::uint64_t length = v[0];
        // The count includes the length field: 48 + 106 + 4 = 158. A payload of 200 then leaves at
        // most 42 bytes for the text.
        const std::int64_t consumed = file->tell() - start;
        const std::int64_t left_in_file = file->size() - file->tell();
        if (consumed < 0 || length > payload - std::uint64_t(consumed) || left_in_file < 0 ||
            length > std::uint64_t(left_in_file))
            return -1; // a record may claim more than the file holds
        std::string text(std::size_t(length), '\0');
        if (length != 0 && file->read(text.data(), 1, text.size()) != 0)
            return -1;
        if (resolve && !text.empty())
        {
            // The resolver is copied under the lock and called after it is released, so a slow one
            // does not block other threads, and one that registers another resolver does not
            // deadlock.
            sd_crs_resolver r;
            {
                std::lock_guard<std::mutex> lock(resolver_mutex);
                r = resolver();
            }
            if (r)
                text = r(text);
        }
        result.wkt = std::move(text);
        break;
    }
    default: return 0; // a layout not known: the georeference stays as it was
    }
    // The fixed reads of versions 0 and 1 do not look at the record size. If they took more than
    // the payload, the values came from the bytes after the record, and target is not touched.
    if (std::uint64_t(file->tell() - start) > payload)
        return -1; // the layout ran past its record
    target = std::move(result);
    return 0;
}

} // namespace Rux
