/*
 * Maps file kinds to extensions and dialog filters, and loads model files into cad objects. The
 * kind functions share one table, whose rows are matched either by exact value or as bits of a
 * mask. For loading, locate_model() first finds the byte range of the block stream, which may be a
 * whole file or a record in an SD container, and read_group() then runs a file_iterator over that
 * range. read_primitive() instead takes an open stream and returns a single object.
 */
#include "libraries/cad/file_kinds.h"

#include <array>
#include <sstream>
#include <sys/stat.h>

#include "libraries/cad/file_iterator.h"
#include "libraries/cad/payload_reader.h"
#include "libraries/cad/sd_file.h"
#include "libraries/cad/tag.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/core/file_open_error.h"
#include "platform/win32/FileStream.h"

namespace Rux::ylm
{
namespace
{
// Each kind in the table is a single bit, so a mask can select several rows at once.
struct kind_entry
{
    std::int32_t kind;
    const char* extension;
    const char* description;
};

// Dialog order: the eight kind bits, then the plain file.
constexpr std::array<kind_entry, 9> kinds_table{{
    {1, "ylmline", "Line Planning Files"},
    {2, "ylmback", "Background Files"},
    {4, "ylmdes", "Design Model Files"},
    {8, "ylmanno", "Annotation Files"},
    {16, "ylmvom", "Vertical Model Files"},
    {32, "yldhom", "Shift Model Files"},
    {64, "ylmarea", "Area Files"},
    {128, "ylmcont", "Contour or Sounding Files"},
    {4096, "ylm", "YLM Files"},
}};

// Folds ASCII letters only and leaves other characters as they are, so the comparison of
// extensions does not depend on the locale.
char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

std::string entry(const std::string& description, const char* extension)
{
    return description + " (*." + extension + ")|*." + extension + "|";
}

std::string qt_entry(const std::string& description, const char* extension)
{
    return description + " (*." + extension + ")";
}
} // namespace

// Needs one exact kind: a mask of several bits, such as 3, matches no row and gives "ylm", as 0
// does.
const char* file_extension(std::int32_t kind)
{
    for (const kind_entry& e : kinds_table)
        if (e.kind == kind)
            return e.extension;
    return "ylm";
}

std::u16string file_extension_w(std::int32_t kind)
{
    const std::string narrow = file_extension(kind);
    // Widening char by char is enough because the extensions are plain ASCII.
    return std::u16string(narrow.begin(), narrow.end());
}

std::int32_t file_kind_from_extension(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::size_t dot = path.rfind(u'.');
    // A dot before the last separator belongs to a directory name: in "a.b/c" the dot is at 1 and
    // the slash at 3, so the file has no extension.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return kind_plain;
    const std::u16string extension = path.substr(dot + 1);
    // Values that are not kind bits share "ylm", so the plain extension is found as 0.
    const auto matches = [&extension](const char* candidate) {
        const std::string c = candidate;
        if (c.size() != extension.size())
            return false;
        for (std::size_t i = 0; i < c.size(); ++i)
            if (upper(char16_t(c[i])) != upper(extension[i]))
                return false;
        return true;
    };
    if (matches("ylm"))
        return 0;
    for (const kind_entry& e : kinds_table)
        if (e.kind != kind_plain && matches(e.extension))
            return e.kind;
    // An unknown extension gives the same result as a missing one, and differs from the 0 returned
    // for "ylm".
    return kind_plain;
}

std::int32_t file_kind_from_extension(const std::string& path)
{
    return file_kind_from_extension(Rux::from_utf8(path));
}

// Builds pairs of label and pattern, each part closed by a bar; kinds 1 gives "Line Planning Files
// (*.ylmline)|*.ylmline|". A description replaces the whole list with one entry, for which kinds
// must be a single kind. Without a description, a mask that hits no row adds no entry.
std::string file_dialog_filter(const std::int32_t& kinds, bool terminate, const std::string& description)
{
    std::string result;
    if (!description.empty())
        result = entry(description, file_extension(kinds));
    else
        for (const kind_entry& e : kinds_table)
            if ((kinds & e.kind) != 0)
                result += entry(e.description, e.extension);
    // Every entry already ends in a bar, so this one makes the double bar that closes the list.
    if (terminate)
        result += "|";
    return result;
}

// Qt wants ";;" between entries and none at the ends, so the separator is added only once the
// result holds something.
std::string file_dialog_filter_qt(std::int32_t kinds, const std::string& description)
{
    if (!description.empty())
        return qt_entry(description, file_extension(kinds));
    std::string result;
    for (const kind_entry& e : kinds_table)
        if ((kinds & e.kind) != 0)
            result += (result.empty() ? "" : ";;") + qt_entry(e.description, e.extension);
    return result;
}

namespace
{
// Where the geometry block stream of a file lies: the whole file, or the payload of the SD record
// that wraps it. An SD file without the model records holds no model.
struct stream_range
{
    bool has_model = true;
    std::uint64_t start = 0;
    std::uint64_t length = 0; // 0: to the end of the file
};

// A file that does not open as SD, or whose header is not SD or has an unsupported version, keeps
// the default range and is parsed as a bare block stream. The iterator's header check then decides
// whether it is one.
stream_range locate_model(const std::u16string& path, std::uint64_t file_size)
{
    stream_range range;
    Rux::sd_file sd(true);
    if (sd.open(path, "rb") != 0)
        return range;
    const int status = sd.read_header(false, false);
    if (status == Rux::sd_file::header_not_sd || status == Rux::sd_file::header_bad_version)
        return range;
    // A missing end record is no reason to refuse the model.
    std::uint64_t size = 0;
    // The calls depend on their order: the ylm record must come first, is skipped, and the
    // ylm_data record must follow directly. The last call leaves in size the length of the model
    // payload.
    if (sd.next_record(&size) != Rux::sd_id::ylm || sd.skip_record(0) != 0 ||
        sd.next_record(&size) != Rux::sd_id::ylm_data)
    {
        range.has_model = false;
        return range;
    }
    const std::uint64_t payload = std::uint64_t(sd.payload_position());
    // The first test keeps the subtraction from wrapping below zero, and subtracting instead of
    // adding payload and size keeps a huge size from overflowing past the check.
    if (payload > file_size || size > file_size - payload)
        throw unexpected_eof_error();
    range.start = payload;
    range.length = size;
    return range;
}
} // namespace

void read_group(const std::u16string& path, cad::group& group)
{
    const std::string narrow = Rux::to_utf8(path);
    Rux::InFile file(narrow, std::ios::binary);
    if (!file)
        throw Rux::file_open_error(path);
    struct stat st
    {};
    if (::stat(narrow.c_str(), &st) != 0)
        throw Rux::file_open_error(path);
    const std::uint64_t file_size = std::uint64_t(st.st_size);
    const stream_range range = locate_model(path, file_size);
    // The group stays as the caller passed it, and no error is raised.
    if (!range.has_model)
        return;
    const std::uint64_t length = range.length != 0 ? range.length : file_size - range.start;
    if (length >= in_memory_limit)
    {
        // Large models are parsed from the file to bound memory use.
        read_payload(file_iterator(file, range.start, std::int64_t(length)), group);
        return;
    }
    std::string bytes(std::size_t(length), '\0');
    file.seekg(std::streamoff(range.start));
    if (!file.read(bytes.data(), std::streamsize(bytes.size())))
        throw unexpected_eof_error();
    // The copy begins at the block stream's file header, so the iterator starts at 0 here and not
    // at range.start.
    std::istringstream in(bytes);
    read_payload(file_iterator(in, 0, std::int64_t(length)), group);
}

void read_group(const std::string& path, cad::group& group)
{
    read_group(Rux::from_utf8(path), group);
}

// Returns the last object at the top level of the stream, or null when there is none. Each new
// object replaces the one before, and property blocks apply to the object they follow. A known
// object tag without the hierarchical flag is handled as a property.
std::unique_ptr<cad::primitive> read_primitive(std::istream& stream)
{
    std::unique_ptr<cad::primitive> current;
    file_iterator it(stream, 0, 0);
    // The test against last runs before the header is loaded, while the position is still a block
    // start. next() works from the outer block's own size, so it does not matter how much of the
    // payload a reader consumed.
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        const bool object = it.is_hierarchical();
        if (object && t == cad::tag("area"))
        {
            auto p = std::make_unique<cad::area>();
            read_area(it.descend(), *p);
            current = std::move(p);
        }
        else if (object && t == cad::tag("grup"))
        {
            auto p = std::make_unique<cad::group>();
            read_group_content(it.descend(), *p);
            current = std::move(p);
        }
        else if (object && t == cad::tag("icon"))
        {
            auto p = std::make_unique<cad::point_3d>();
            read_point(it.descend(), *p);
            current = std::move(p);
        }
        else if (object && t == cad::tag("labl"))
        {
            auto p = std::make_unique<cad::text_label>();
            read_text_label(it.descend(), *p);
            current = std::move(p);
        }
        else if (object && t == cad::tag("line"))
        {
            auto p = std::make_unique<cad::line>();
            read_line(it.descend(), *p);
            current = std::move(p);
        }
        else if (object && t == cad::tag("pcld"))
        {
            auto p = std::make_unique<cad::point_cloud>();
            // The flags lie in the block's header, outside the range that descend() hands over, so
            // they are passed separately.
            const std::uint16_t flags = it.flags();
            read_point_cloud(it.descend(), *p, flags);
            current = std::move(p);
        }
        else if (object && t == cad::tag("tmsh"))
        {
            auto p = std::make_unique<cad::triangle_mesh>();
            read_triangle_mesh(it.descend(), *p);
            current = std::move(p);
        }
        else if (current)
            read_property(t, it, *current);
        // A property before the first object has no owner and is skipped.
    }
    return current;
}

} // namespace Rux::ylm
