/*
 * Turns values into bytes and back over a byte vector or a standard stream. The shared string and
 * byte functions of IArchive rest on put_bytes and get_bytes, which each archive here implements
 * with its own end-of-data check. A length read from the data counts as a claim: it is compared
 * with what is left or consumed in bounded pieces, so a corrupt one fails without a huge
 * allocation. Failures are raised as IArchiveException, which the try_ helpers turn into false.
 * The counted encodings are free functions over any IArchive, and a reader must be paired with the
 * writer of the same form.
 */
#include "libraries/core/Archive.h"

#include "libraries/core/MFCArchiveWrapper.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>

namespace Rux
{
namespace
{
std::string FormatExceptionText(int32_t code, const std::string& message)
{
#define RUX_ARCHIVE_EXCEPTION_FORMAT "Rux archive exception: %s - code: \"%d\""
    // A first pass without a buffer only measures the text, so a message of any usual length fits.
    // A negative result means failure and leads to an empty text.
    const int n = std::snprintf(nullptr, 0, RUX_ARCHIVE_EXCEPTION_FORMAT, message.c_str(), code);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    // The extra byte is for the terminator, which lands on the one the string already keeps behind
    // its last character.
    std::snprintf(text.data(), text.size() + 1, RUX_ARCHIVE_EXCEPTION_FORMAT, message.c_str(), code);
#undef RUX_ARCHIVE_EXCEPTION_FORMAT
    return text;
}

// Values are stored as their little-endian memory image; this machine is little-endian.
static_assert(std::endian::native == std::endian::little, "archive byte images assume a little-endian host");
} // namespace

IArchiveException::IArchiveException(int32_t code, const std::string& message)
    : m_code(code), m_text(FormatExceptionText(code, message))
{}

void IArchive::raise_error(int32_t code, const std::string& message)
{
    throw IArchiveException(code, message);
}

// Stores a four-byte length and then the bare bytes, with no terminator: "abc" becomes 03 00 00 00
// 61 62 63. Zero bytes inside the text survive.
IArchive& IArchive::write_string(const std::string& value)
{
    const uint32_t n = static_cast<uint32_t>(value.size());
    put_bytes(&n, sizeof n);
    put_bytes(value.data(), value.size());
    return *this;
}

IArchive& IArchive::read_string(std::string& value)
{
    value.clear();
    uint32_t n = 0;
    get_bytes(&n, sizeof n);
    std::string text;
    char chunk[4096];
    // A count within one piece meets the end of the data in its first read.
    if (n > sizeof chunk && n > bytes_left())
        raise_error(kArchiveErrorCode, kOutsideBlockMessage);
    uint32_t left = n;
    // A length of 10000 is read as 4096, 4096 and 1808 bytes. Memory grows only with data that has
    // really arrived, which matters when bytes_left cannot tell the size.
    while (left > 0)
    {
        const uint32_t piece = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
        get_bytes(chunk, piece);
        text.append(chunk, piece);
        left -= piece;
    }
    // Handed over only when complete, so a failure on the way leaves value empty and not half
    // filled.
    value = std::move(text);
    return *this;
}

IArchive& IArchive::write_bytes(const void* data, size_t length)
{
    put_bytes(data, length);
    return *this;
}

IArchive& IArchive::read_bytes(void* data, size_t length)
{
    // With length zero, data may be null, as get_bytes is not reached.
    if (length > 0)
        get_bytes(data, length);
    return *this;
}

// ---------------------------------------------------------------------------
// ByteVectorArchive

ByteVectorArchive::ByteVectorArchive(std::vector<char>& buffer) : m_writable(&buffer), m_buffer(buffer)
{}

// The null m_writable is what marks the archive as read-only; put_bytes tests it.
ByteVectorArchive::ByteVectorArchive(const std::vector<char>& buffer) : m_writable(nullptr), m_buffer(buffer)
{}

void ByteVectorArchive::put_bytes(const void* data, size_t length)
{
    // Tested before the empty case, so even a write of zero bytes to a read-only block raises.
    if (!m_writable)
        raise_error(kArchiveErrorCode, "Tried to write to a read-only block");
    if (length == 0 || data == nullptr)
        return;
    const char* bytes = static_cast<const char*>(data);
    // Writing goes to the end of the vector and leaves m_position alone, so reading keeps its own
    // place.
    m_writable->insert(m_writable->end(), bytes, bytes + length);
}

void ByteVectorArchive::get_bytes(void* data, size_t length)
{
    // Compare against what is left, so that a huge length cannot wrap around.
    const uint64_t size = m_buffer.size();
    // The first test keeps the subtraction from wrapping below zero. With 10 bytes and position 8,
    // a request for 4 exceeds the 2 left and raises before anything is copied or the position
    // moves.
    if (m_position > size || static_cast<uint64_t>(length) > size - m_position)
        raise_error(kArchiveErrorCode, kOutsideBlockMessage);
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (length > 0)
        std::memcpy(data, m_buffer.data() + m_position, length);
    m_position += static_cast<uint32_t>(length);
}

// Reads the same form as the base class but copies the text in one step, since the bytes are
// already in memory.
IArchive& ByteVectorArchive::read_string(std::string& value)
{
    value.clear();
    uint32_t n = 0;
    get_bytes(&n, sizeof n);
    if (n > 0)
    {
        // The length is checked against what is left before anything is allocated.
        if (static_cast<uint64_t>(n) > m_buffer.size() - m_position)
            raise_error(kArchiveErrorCode, kOutsideBlockMessage);
        value.assign(m_buffer.data() + m_position, n);
        m_position += n;
    }
    return *this;
}

// ---------------------------------------------------------------------------
// IOStreamArchive

IOStreamArchive::IOStreamArchive(std::iostream& stream) : m_in(&stream), m_out(&stream)
{}
IOStreamArchive::IOStreamArchive(std::istream& stream) : m_in(&stream), m_out(nullptr)
{}
IOStreamArchive::IOStreamArchive(std::ostream& stream) : m_in(nullptr), m_out(&stream)
{}
IOStreamArchive::~IOStreamArchive() = default;

void IOStreamArchive::put_bytes(const void* data, size_t length)
{
    if (!m_out)
        raise_error(kArchiveErrorCode, "Tried to write to a read-only stream");
    if (length == 0 || data == nullptr)
        return;
    m_out->write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
}

void IOStreamArchive::get_bytes(void* data, size_t length)
{
    // Reading from an output-only archive gives the same error as running past the end of the
    // data.
    if (!m_in)
        raise_error(kArchiveErrorCode, kOutsideBlockMessage);
    if (length == 0)
        return;
    m_in->read(static_cast<char*>(data), static_cast<std::streamsize>(length));
    // A short stream is an error, not a partly filled value.
    if (!*m_in || static_cast<size_t>(m_in->gcount()) != length)
        raise_error(kArchiveErrorCode, kOutsideBlockMessage);
}

// Measures by seeking to the end and back. UINT64_MAX stands for "unknown", so that read_string's
// check lets the length through and its piecewise reading finds the end instead.
uint64_t IOStreamArchive::bytes_left() const
{
    if (!m_in || !*m_in)
        return 0;
    const std::streampos at = m_in->tellg();
    if (at == std::streampos(-1))
        return UINT64_MAX;
    m_in->seekg(0, std::ios::end);
    const std::streampos end = m_in->tellg();
    m_in->seekg(at);
    if (end == std::streampos(-1) || !*m_in)
    {
        // The error state has to be cleared first, because seekg does nothing on a failed stream.
        m_in->clear();
        m_in->seekg(at);
        return UINT64_MAX;
    }
    return end > at ? static_cast<uint64_t>(end - at) : 0;
}

// ---------------------------------------------------------------------------
void expect_version(IArchive& archive, int32_t version, const char* method)
{
    int32_t stored = 0;
    archive.read_int32(stored);
    // Only an exact match passes, so older versions are refused as well as newer ones.
    if (stored != version)
        raise_unsupported_version(archive, method);
}

void raise_unsupported_version(IArchive& archive, const char* method)
{
    const std::string message = "Unsupported version in " + std::string(method);
    archive.raise_error(7, message);
    throw IArchiveException(7, message); // every archive throws; this tells the compiler
}

// Counted encodings

void write_count(IArchive& archive, uint32_t n)
{
    // Uses one, three or seven bytes. 254 is the single byte FE, 300 becomes FF 2C 01, and 70000
    // becomes FF FF FF 70 11 01 00. The value 255 in the first byte announces a longer form, so it
    // cannot be a count itself.
    if (n <= 254)
    {
        archive.write_uint8(static_cast<uint8_t>(n));
        return;
    }
    archive.write_uint8(255);
    // 0xFFFF is the marker for the four-byte form. 0xFFFE is not written in two bytes either,
    // though read_count would accept it there.
    if (n <= 0xFFFD)
    {
        archive.write_uint16(static_cast<uint16_t>(n));
        return;
    }
    archive.write_uint16(0xFFFF);
    archive.write_uint32(n);
}

uint32_t read_count(IArchive& archive)
{
    uint8_t small = 0;
    archive.read_uint8(small);
    // The shortest form is not demanded: FF 05 00 also reads as 5.
    if (small != 255)
        return small;
    uint16_t medium = 0;
    archive.read_uint16(medium);
    if (medium != 0xFFFF)
        return medium;
    uint32_t large = 0;
    archive.read_uint32(large);
    return large;
}

void write_short_count(IArchive& archive, uint32_t n)
{
    // There is no one-byte step here, so 5 is stored as 05 00 where write_count stores 05. The two
    // forms cannot be mixed.
    if (n <= 0xFFFE)
    {
        archive.write_uint16(static_cast<uint16_t>(n));
        return;
    }
    archive.write_uint16(0xFFFF);
    archive.write_uint32(n);
}

uint32_t read_short_count(IArchive& archive)
{
    uint16_t medium = 0;
    archive.read_uint16(medium);
    if (medium != 0xFFFF)
        return medium;
    uint32_t large = 0;
    archive.read_uint32(large);
    return large;
}

void write_counted_string(IArchive& archive, const std::string& s)
{
    write_count(archive, static_cast<uint32_t>(s.size()));
    archive.write_bytes(s.data(), s.size());
}

// Reads the texts of both write_counted_string and write_padded_string. If the count itself cannot
// be read, s keeps its old value; a later failure leaves it empty.
void read_counted_string(IArchive& archive, std::string& s)
{
    const uint32_t n = read_count(archive);
    s.clear();
    if (n == 0)
        return;
    if (auto* bytesArchive = dynamic_cast<ByteVectorArchive*>(&archive))
    {
        // Over a byte vector the length is checked against what is left before any allocation.
        if (n > bytesArchive->remaining())
            archive.raise_error(kArchiveErrorCode, kOutsideBlockMessage);
    }
    // Bounded pieces: a corrupt count fails at the end of the data, not in the allocator.
    std::string bytes;
    char chunk[4096];
    uint32_t left = n;
    while (left > 0)
    {
        const uint32_t piece = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
        archive.read_bytes(chunk, piece);
        // An MFC-format archive delivers a short run at its end instead of raising; the
        // count then claims bytes the stream does not hold, so stop there rather than
        // pad the text out to the claimed length.
        if (auto* mfcArchive = dynamic_cast<MFCArchiveWrapper*>(&archive);
            mfcArchive != nullptr && mfcArchive->last_read_count() != piece)
            archive.raise_error(kArchiveErrorCode, kOutsideBlockMessage);
        bytes.append(chunk, piece);
        left -= piece;
    }
    // Cuts off the padding: 41 62 00 00 00 gives "Ab". All five bytes are consumed, so the next
    // read starts behind them. A text with a zero byte inside is cut there too.
    const size_t end = bytes.find('\0');
    s.assign(bytes, 0, end == std::string::npos ? bytes.size() : end);
}

// Always fills exactly n bytes after the count. With n = 4, "abcdef" is cut to "abcd" without a
// terminator and "ab" is followed by two zeros. With n = 0 nothing is written, not even a count.
void write_padded_string(IArchive& archive, const std::string& s, uint32_t n)
{
    if (n == 0)
        return;
    write_count(archive, n);
    if (s.size() >= n)
    {
        archive.write_bytes(s.data(), n);
        return;
    }
    archive.write_bytes(s.data(), s.size());
    const std::vector<char> zeros(n - s.size(), '\0');
    archive.write_bytes(zeros.data(), zeros.size());
}

// ---------------------------------------------------------------------------
// Byte vectors

bool serialize_to_bytes(std::vector<char>& bytes, const ISerializable& object, size_t reserve)
{
    // Earlier content is dropped here, whereas try_serialize_to_bytes appends to it.
    bytes.clear();
    bytes.reserve(reserve);
    ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    // The result is true whenever the call returns; archive errors leave as exceptions.
    return true;
}

bool deserialize_from_bytes(ISerializable& object, const std::vector<char>& bytes)
{
    // No bytes means nothing to read: the object keeps its state and the call succeeds.
    // try_deserialize_from_bytes makes no such exception and runs the object's reader.
    if (bytes.empty())
        return true;
    ByteVectorArchive archive(bytes);
    object.serialize_from(archive);
    return true;
}

bool try_serialize_to_bytes(const ISerializable& object, std::vector<char>& bytes)
{
    try
    {
        ByteVectorArchive archive(bytes);
        object.serialize_to(archive, 0);
    }
    catch (const IArchiveException&)
    {
        // Bytes written before the failure stay in the vector. Only archive errors become false;
        // other exceptions, such as a failed allocation, pass through.
        return false;
    }
    return true;
}

bool try_deserialize_from_bytes(const std::vector<char>& bytes, ISerializable& object)
{
    try
    {
        ByteVectorArchive archive(bytes);
        object.serialize_from(archive);
    }
    catch (const IArchiveException&)
    {
        // The object may already have taken over some values by then, so after false its state is
        // not the one it had before.
        return false;
    }
    return true;
}

const char* buffer_data(const std::vector<char>& bytes)
{
    // Gives callers a definite null for an empty vector, whose data() may or may not be null.
    return bytes.empty() ? nullptr : bytes.data();
}

char* buffer_data(std::vector<char>& bytes)
{
    return bytes.empty() ? nullptr : bytes.data();
}

void append_bytes(std::vector<char>& bytes, const void* data, size_t length)
{
    // A null pointer counts as empty input whatever the length says.
    if (length == 0 || data == nullptr)
        return;
    const char* p = static_cast<const char*>(data);
    bytes.insert(bytes.end(), p, p + length);
}

std::vector<char> make_byte_vector(const void* data, size_t length)
{
    if (length == 0 || data == nullptr)
        return {};
    const char* p = static_cast<const char*>(data);
    return std::vector<char>(p, p + length);
}
} // namespace Rux
