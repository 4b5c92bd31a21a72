/*
 * Text reading measures the rest of a stream, matches its first four bytes against a table of
 * byte-order marks, strips the mark and converts UTF-16 to UTF-8, while text without a mark passes
 * through byte for byte. Paths arrive as UTF-16 and go through the same strict converter, so an
 * ill-formed path counts as a file that cannot be opened. The binary helpers wrap fread and
 * fwrite, reversing each element when order 0 is asked for. Temporary names and their folder come
 * from one ordered list of environment variables. No function keeps state between calls.
 */
#include "libraries/core/TextFile.h"
#include "platform/win32/Utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "libraries/core/file_open_error.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

namespace Rux
{

namespace
{

// The length of bytes doubles as the mark's length, both for matching and for skipping it in the
// text.
struct Bom
{
    TextEncoding encoding;
    std::vector<unsigned char> bytes;
};

// Longer marks first: the UTF-32 LE mark begins with the UTF-16 LE one, and the
// last entry, with no mark, matches everything.
const std::vector<Bom> kBomTable = {
    {kEncodingUtf8, {0xEF, 0xBB, 0xBF}},
    {kEncodingUtf32BE, {0x00, 0x00, 0xFE, 0xFF}},
    {kEncodingUtf32LE, {0xFF, 0xFE, 0x00, 0x00}},
    {kEncodingUtf16BE, {0xFE, 0xFF}},
    {kEncodingUtf16LE, {0xFF, 0xFE}},
    {kEncodingNone, {}},
};

// Takes the first table entry whose bytes all match, so table order decides between marks that
// share a beginning. Four bytes must be readable, because the longest marks compare all four.
const Bom& find_bom(const unsigned char bytes[4])
{
    for (const Bom& b : kBomTable)
        if (b.bytes.empty() || std::memcmp(bytes, b.bytes.data(), b.bytes.size()) == 0)
            return b;
    return kBomTable.back();
}

// Gives the converter a plain uint32_t entry; the Rux:: qualifier is what reaches the outer
// function instead of calling this one again.
void append_utf8(std::string& out, uint32_t cp)
{
    Rux::append_utf8(out, static_cast<char32_t>(cp));
}

// Strict UTF-16 to UTF-8: an unpaired surrogate is an error.
template <typename UnitAt> std::string utf16_to_utf8(size_t units, UnitAt unitAt)
{
    std::string out;
    out.reserve(units);
    // unitAt hands over one 16-bit unit by index, already in native order, so the same loop serves
    // file bytes of either order and paths in memory.
    for (size_t i = 0; i < units; ++i)
    {
        uint32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            if (i + 1 >= units)
                throw std::range_error("bad conversion");
            uint32_t low = unitAt(i + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                throw std::range_error("bad conversion");
            // Each half of the pair carries ten bits above the 0x10000 base. For D83D DE00 this is
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            // The low half is used up here; without this step the next round would meet it alone
            // and throw.
            ++i;
        }
        else if (u >= 0xDC00 && u <= 0xDFFF)
        {
            throw std::range_error("bad conversion");
        }
        else
        {
            append_utf8(out, u);
        }
    }
    return out;
}

std::string path_to_utf8(const std::u16string& path)
{
    return utf16_to_utf8(path.size(), [&](size_t i) { return static_cast<uint32_t>(path[i]); });
}

} // namespace

TextEncoding DetectEncoding(const unsigned char bytes[4])
{
    return find_bom(bytes).encoding;
}

// Gives 3 for UTF-8, 2 for either UTF-16, 4 for either UTF-32, and 0 for no mark or a value not in
// the table.
size_t GetBomLength(TextEncoding encoding)
{
    for (const Bom& b : kBomTable)
        if (b.encoding == encoding)
            return b.bytes.size();
    return 0;
}

std::string ReadText(std::istream& in)
{
    if (in.fail() || in.bad())
        throw std::runtime_error("cannot read text from stream");
    // The length comes from seeking to the end and back, so the stream must be seekable; one that
    // reports no position ends in the exception below. Reading starts where the caller left the
    // stream, not at its beginning.
    const std::streampos start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(start);
    if (start < 0 || end < start)
        throw std::runtime_error("cannot read text from stream");
    const size_t length = static_cast<size_t>(end - start);

    // The filler 1 occurs in no mark, so bytes that a short stream does not supply cannot complete
    // one. A stream holding just FF FE is seen as FF FE 01 01 and matches UTF-16 LE, not UTF-32
    // LE.
    unsigned char head[4] = {1, 1, 1, 1};
    in.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(std::min<size_t>(4, length)));
    const size_t headRead = static_cast<size_t>(in.gcount());
    const Bom& bom = find_bom(head);
    const size_t markLength = bom.bytes.size();
    // Covers the empty stream and one that holds nothing but its mark. It comes before the
    // encoding switch, so even a bare UTF-32 mark gives empty text and no exception.
    if (length <= markLength)
        return {};
    // Up to four bytes are already consumed, so those after the mark must be put back in front of
    // the rest. With a UTF-8 mark, that is one byte.
    std::string raw(reinterpret_cast<const char*>(head) + markLength, headRead - std::min(headRead, markLength));
    if (length > headRead)
    {
        std::string rest(length - headRead, '\0');
        in.read(rest.data(), static_cast<std::streamsize>(rest.size()));
        // Cuts the buffer to what was really read, so a stream that ends early leaves no zero
        // bytes at the end of the text.
        rest.resize(static_cast<size_t>(in.gcount()));
        raw += rest;
    }

    switch (bom.encoding)
    {
    case kEncodingUtf32LE:
    case kEncodingUtf32BE: throw std::runtime_error("UTF32 is not supported yet");
    case kEncodingUtf16LE:
    case kEncodingUtf16BE: {
        const bool big = bom.encoding == kEncodingUtf16BE;
        const size_t units = raw.size() / 2; // a last odd byte is dropped
        return utf16_to_utf8(units, [&](size_t i) {
            uint32_t a = static_cast<unsigned char>(raw[2 * i]);
            uint32_t b = static_cast<unsigned char>(raw[2 * i + 1]);
            return big ? (a << 8) | b : (b << 8) | a;
        });
    }
    default: return raw;
    }
}

std::string ReadTextFile(const std::u16string& path)
{
    std::string narrow;
    // Only the path conversion is guarded. A range_error for bad UTF-16 inside the file still
    // reaches the caller as it is.
    try
    {
        narrow = path_to_utf8(path);
    }
    catch (const std::range_error&)
    {
        throw file_open_error(path);
    }
    Rux::InFile in(narrow, std::ios::binary);
    if (!in)
        throw file_open_error(path);
    return ReadText(in);
}

// Returns null for a path with an unpaired surrogate, so callers see the same result as for a
// failed open and need no exception handling.
FILE* OpenFileWide(const std::u16string& path, const std::string& mode)
{
    try
    {
        return Rux::OpenStdioFile(path_to_utf8(path).c_str(), mode.c_str());
    }
    catch (const std::range_error&)
    {
        return nullptr;
    }
}

// Returns fseeko's status, 0 for success and -1 for failure, and not the new position; Tell64
// gives that.
int64_t Seek64(FILE* file, int64_t offset, int origin)
{
    return fseeko(file, static_cast<off_t>(offset), origin);
}

int64_t Tell64(FILE* file)
{
    return ftello(file);
}

void ReverseByteOrder(void* buffer, size_t elementSize, size_t count)
{
    if (elementSize < 2 || elementSize > 64 || !buffer)
        return;
    auto* p = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < count; ++i, p += elementSize)
        std::reverse(p, p + elementSize);
}

// Returns the number of complete elements, as fread does. Only those are reversed, so the bytes of
// an element cut off by the end of the file stay in file order.
size_t ReadWithByteOrder(void* buffer, size_t elementSize, size_t count, FILE* file, int order)
{
    if ((order != 0 && order != 1) || elementSize > 64)
        return 0;
    size_t n = std::fread(buffer, elementSize, count, file);
    if (order == 0)
        ReverseByteOrder(buffer, elementSize, n);
    return n;
}

size_t WriteWithByteOrder(const void* buffer, size_t elementSize, size_t count, FILE* file, int order)
{
    if ((order != 0 && order != 1) || elementSize > 64)
        return 0;
    if (order == 1)
        return std::fwrite(buffer, elementSize, count, file);
    // The caller's buffer is const, so the reversal works on a copy, which costs a second buffer
    // of elementSize * count bytes.
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(buffer),
                                    static_cast<const unsigned char*>(buffer) + elementSize * count);
    ReverseByteOrder(copy.data(), elementSize, count);
    return std::fwrite(copy.data(), elementSize, count, file);
}

namespace
{
// The order is the priority, and GetTempVariableName and MakeTempFileName share it, so the
// reported name is the variable whose folder is used.
const char* const kTempVariables[] = {"OKLTMP", "TMP", "TEMP", "TMPDIR"};
}

std::optional<std::string> GetTempVariableName()
{
    for (const char* name : kTempVariables)
        if (std::getenv(name))
            return std::string(name);
    return std::nullopt;
}

std::string MakeTempFileName(const std::string& prefix)
{
    std::string folder = "/tmp";
    for (const char* name : kTempVariables)
    {
        if (const char* value = std::getenv(name))
        {
            folder = value;
            break;
        }
    }
    // A lone "/" is kept, since stripping it would leave no folder at all.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    // The prefix names the file, never a folder.
    std::string safePrefix = prefix;
    for (char& c : safePrefix)
        if (c == '/' || c == '\\')
            c = '_';
    std::string pattern = folder + "/" + safePrefix + "XXXXXX";
    // mkstemp writes the chosen name over the six X characters, so it needs a writable, terminated
    // buffer. The closed file stays on disk, and removing it is up to the caller.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return std::string(buf.data());
}

std::string FormatFileSize(int64_t size)
{
    char buf[64];
    const double s = static_cast<double>(size);
    if (size < 0)
        std::snprintf(buf, sizeof buf, "%.1lf KB", s / 1024.0);
    else if (size > 1073741824LL)
        std::snprintf(buf, sizeof buf, "%.1lf GB", s / 1073741824.0);
    else if (size > 1048576LL)
        std::snprintf(buf, sizeof buf, "%.1lf MB", s / 1048576.0);
    else
        std::snprintf(buf, sizeof buf, "%.1lf KB", s / 1024.0);
    return buf;
}

float GetPfmLibraryVersion(const std::string& header)
{
    static const std::string banner = "Software - PFM I/O library V";
    size_t pos = header.find(banner);
    if (pos == std::string::npos)
        return -1.0f;
    float version = 0.0f;
    // The banner itself ends in this text, so the search cannot fail once the banner is found. A
    // banner with no readable number counts as version 0 and gives 0.05, which stays distinct from
    // -1.
    size_t lib = header.find("library V", pos);
    if (std::sscanf(header.c_str() + lib, "library V%f", &version) != 1)
        version = 0.0f;
    return static_cast<float>(version * 10.0f + 0.05f);
}

// True for directories as well as files. It tests existence, not whether the path can be read or
// written.
bool PathExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace Rux
