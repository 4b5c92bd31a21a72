#pragma once
// The SD container: the tagged record file that survey results are exchanged in with the 3D
// visualisation tools. Grid files keep their data, metadata and georeference in it, surfaces are
// exported as it, and a geometry block stream may travel inside one.
//
// A file is a text header of lines beginning with "%%" (the first names object type, version and
// format word; a line of "%%", a form feed and "\n" closes it), then binary records back to back.
// Each record is a 32-byte header and its payload. The current header layout (byte 10 is 1) says
// in byte 12 whether the values of header and payload are little-endian (1) or big-endian (0) and
// carries a 64-bit size; the old layout (byte 10 is 0) is big-endian throughout, has no record
// version and only the 32-bit size.
//
// Sizes are 64-bit everywhere: files beyond 0x79C00000 bytes are read and written, and a file
// that grows that large is marked version "3.0" when it is closed, as the tools expect.
// Status codes are integers, as every user of the container has always tested them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/win32/FileStream.h"

namespace Rux
{

namespace sd_id
{
constexpr std::uint32_t grd5_data = 1500;
constexpr std::uint32_t grd5_metadata = 1501;
constexpr std::uint32_t ylm_data = 1600;
constexpr std::uint32_t grd5_surface = 10635;
constexpr std::uint32_t ylm = 10640;
constexpr std::uint32_t grd5_scalar = 10645;
constexpr std::uint32_t grd5_image = 10650;
constexpr std::uint32_t georef = 15000;
constexpr std::uint32_t end_of_file = 999999999;
} // namespace sd_id

// The 32-byte record header of the current layout, as stored (multi-byte values in the order the
// byte-order byte says). The old layout shares offsets 0 to 11.
namespace sd_record_layout
{
constexpr std::size_t id = 0;
constexpr std::size_t size32 = 4;
constexpr std::size_t value_at_8 = 8;
constexpr std::size_t layout = 10;
constexpr std::size_t byte_at_11 = 11;
constexpr std::size_t byte_order = 12;
constexpr std::size_t version = 13;
constexpr std::size_t size64 = 15;
constexpr std::size_t name = 23;
constexpr std::size_t old_name = 15;
constexpr std::size_t name_size = 9;
constexpr std::size_t header_size = 32;
static_assert(name + name_size == header_size, "the current layout fills 32 bytes");
static_assert(size64 + 8 == name, "the 64-bit size ends where the name begins");
} // namespace sd_record_layout

// The name of an object-type id (at most 50 characters) written to buffer; returns the id, or 3
// for an id the table does not hold, which is named "UNKNOWN TAG ID: <id>".
std::uint32_t sd_tag_name(std::uint32_t id, std::string& buffer);

class sd_file
{
public:
    enum state_code : int
    {
        closed = 0,
        read_only = 2,
        writable = 3,
    };
    enum header_status : int
    {
        header_good = 0,
        header_not_sd = 1,      // the first line does not begin with "%%" (or the header never closes)
        header_bad_version = 2, // neither a 2.x nor a "3.0" file
        header_no_end = 3,      // checked: no end record among the first 1000 records
    };
    // Files from this size on are marked "3.0" when closed.
    static constexpr std::uint64_t large_file_size = 0x79C00000;
    static constexpr std::size_t max_line = 126;
    static constexpr int max_checked_records = 1000;

    explicit sd_file(bool strict = true);
    ~sd_file();
    sd_file(const sd_file&) = delete;
    sd_file& operator=(const sd_file&) = delete;

    // fopen-style mode text ("rb", "wb+", "r+b", "ab"); 0 or -1.
    int open(const std::u16string& path, const char* mode_text);
    int open(const std::string& path, const char* mode_text);
    int open_with_mode(const std::u16string& path, std::ios::openmode mode);
    int open_with_mode(const std::string& path, std::ios::openmode mode);

    int read_header(bool skip_end_check, bool restore);
    int write_header();

    // The id of the record header at the current position (0 when no complete header is there,
    // or in ASCII mode); its payload size goes to size_out. The stream then stands at the payload.
    std::uint32_t next_record(std::uint64_t* size_out = nullptr);
    int begin_record(std::uint32_t id, std::uint16_t record_version, std::uint64_t size = 0,
                     std::uint16_t value_at_8 = 0, std::uint8_t byte_at_11 = 1);
    // Writes the payload's real size into the header of the record begun last; -1 (and logged)
    // when the stream refuses the rewrite.
    int finish_record();
    int finish_record_at(std::int64_t payload_position);
    // Over size bytes, or over the current record's payload with 0; -1 when that passes the end.
    int skip_record(std::uint64_t size = 0);

    // Move element_size * count bytes; 0, or -1 on a short read or a failed write.
    int read(void* data, std::size_t element_size, std::size_t count);
    int write(const void* data, std::size_t element_size, std::size_t count);
    int seek(std::int64_t offset, std::ios::seekdir origin);
    std::int64_t tell();
    // The file's size in bytes (-1 when nothing is open).
    std::int64_t size();

    int close();

    // Of the current record.
    std::uint32_t record_id() const { return m_id; }
    std::uint64_t record_size() const { return m_size64; }
    std::int32_t record_size32() const { return m_size32; }
    std::uint16_t record_version() const { return m_version; }
    int native_order() const { return m_native ? 1 : 0; }
    bool old_layout() const { return m_old_layout; }
    const std::string& record_name() const { return m_name; }
    std::int64_t payload_position() const { return m_payload; }

    std::string path() const;
    int state() const { return m_state; }
    int status() const { return m_status; }
    bool binary() const { return m_binary; }
    void set_binary(bool binary) { m_binary = binary; }
    const std::string& object_type() const { return m_object_type; }
    const std::string& version() const { return m_version_text; }
    void set_object_type(const std::string& text) { m_object_type = text.substr(0, 9); }
    void set_version(const std::string& text) { m_version_text = text.substr(0, 9); }
    // The further header lines, each with its "\n".
    const std::vector<std::string>& header_lines() const { return m_lines; }
    void add_header_line(const std::string& line);
    std::int64_t first_record_position() const { return m_first_record; }

private:
    bool read_line(std::string& line);
    bool is_end_record(std::uint32_t id, std::uint64_t size) const;
    std::string header_text() const;
    int write_record_header(std::int64_t at, std::uint64_t size);

    bool m_strict = true;
    bool m_binary = true;
    std::string m_object_type = "TDR";
    std::string m_version_text = "2.1";
    std::vector<std::string> m_lines;
    std::u16string m_path;
    std::ios::openmode m_mode{};
    Rux::InOutFile m_stream;
    int m_state = closed;
    int m_status = header_good;
    bool m_header_known = false; // written or read by this object: the "3.0" rewrite may replace it
    std::int64_t m_first_record = 0;

    std::uint32_t m_id = 0;
    std::int32_t m_size32 = 0;
    std::uint16_t m_value_at_8 = 0;
    std::uint8_t m_byte_at_11 = 0;
    std::uint8_t m_byte_order = 1;
    std::uint16_t m_version = 0;
    std::uint64_t m_size64 = 0;
    std::string m_record_name;
    std::string m_name;
    std::int64_t m_payload = 0;
    bool m_native = true;
    bool m_old_layout = false;
};

// The georeference of a grid or surface: the x, y and z ranges and the reference system's WKT.
struct sd_range
{
    double minimum = 1.7976931348623157e308;
    double maximum = -1.7976931348623157e308;
    bool empty() const { return maximum < minimum; }
};

struct sd_georef
{
    sd_range x;
    sd_range y;
    sd_range z;
    std::string wkt;

    // Fixed part of the version 2 payload; the text follows.
    static constexpr std::size_t fixed_payload_size = 6 * 8 + 4 * 8 + 6 * 8 + 3 * 8 + 2 + 4;
    static_assert(fixed_payload_size == 158, "the version 2 payload before the text");

    std::uint64_t payload_size() const { return fixed_payload_size + wkt.size(); }
    // The version 2 payload at the current position (record 15000 begun with version 2 by the
    // caller, and finished by it); -1 without a file.
    int write(sd_file* file) const;
    // The payload of the current 15000 record, by its record version. -1 without a file or when
    // the payload is shorter than its layout or its text length says; target is then unchanged.
    // A version not known leaves target unchanged and gives 0.
    static int read(sd_georef& target, sd_file* file, bool resolve);
};

// The coordinate-system database normalises a georeference's WKT and returns the text to keep;
// the geodetic library registers it. Without one, the text is kept as read.
using sd_crs_resolver = std::function<std::string(const std::string& wkt)>;
void register_sd_crs_resolver(sd_crs_resolver resolver);

} // namespace Rux
