#pragma once
// The serialisation interfaces of the system: objects write a stream version and
// then their fields through the typed primitives of an archive; the archive
// decides the bytes. All archives throw Rux::IArchiveException.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <vector>

namespace Rux
{
class IArchiveException : public std::exception
{
public:
    IArchiveException(int32_t code, const std::string& message);
    const char* what() const noexcept override { return m_text.c_str(); }
    int32_t code() const noexcept { return m_code; }

private:
    int32_t m_code;
    std::string m_text;
};

// The error text every archive uses when a read would pass the end of its data.
inline constexpr const char* kOutsideBlockMessage = "Tried to serialize outside block";
inline constexpr int32_t kArchiveErrorCode = 7;

// Typed values go through one virtual byte-level pair as their little-endian
// memory images, so an archive decides only where bytes go and come from;
// text and raw byte runs have a default form that an archive may replace.
class IArchive
{
public:
    IArchive& write_bool(bool value)
    {
        const uint8_t byte = value ? 1 : 0;
        put_bytes(&byte, 1);
        return *this;
    }
    IArchive& write_double(double value) { return put(value); }
    IArchive& write_float(float value) { return put(value); }
    IArchive& write_int64(int64_t value) { return put(value); }
    IArchive& write_uint64(uint64_t value) { return put(value); }
    IArchive& write_int32(int32_t value) { return put(value); }
    IArchive& write_uint32(uint32_t value) { return put(value); }
    IArchive& write_int16(int16_t value) { return put(value); }
    IArchive& write_uint16(uint16_t value) { return put(value); }
    IArchive& write_int8(int8_t value) { return put(value); }
    IArchive& write_uint8(uint8_t value) { return put(value); }

    // Any non-zero byte reads as true.
    IArchive& read_bool(bool& value)
    {
        uint8_t byte = 0;
        get_bytes(&byte, 1);
        value = byte != 0;
        return *this;
    }
    IArchive& read_double(double& value) { return get(value); }
    IArchive& read_float(float& value) { return get(value); }
    IArchive& read_int64(int64_t& value) { return get(value); }
    IArchive& read_uint64(uint64_t& value) { return get(value); }
    IArchive& read_int32(int32_t& value) { return get(value); }
    IArchive& read_uint32(uint32_t& value) { return get(value); }
    IArchive& read_int16(int16_t& value) { return get(value); }
    IArchive& read_uint16(uint16_t& value) { return get(value); }
    IArchive& read_int8(int8_t& value) { return get(value); }
    IArchive& read_uint8(uint8_t& value) { return get(value); }

    // Text: by default a 32-bit byte count and the bytes. A count beyond what
    // the archive knows is left raises the outside-block error before
    // anything is read; the text is read in bounded pieces all the same, so
    // that a corrupt count cannot claim memory the data does not back.
    virtual IArchive& write_string(const std::string& value);
    virtual IArchive& read_string(std::string& value);
    // A run of raw bytes: by default the byte pair itself.
    virtual IArchive& write_bytes(const void* data, size_t length);
    virtual IArchive& read_bytes(void* data, size_t length);

    // Shared by all archives: throws IArchiveException(code, message).
    [[noreturn]] virtual void raise_error(int32_t code, const std::string& message);

protected:
    // The byte-level pair: put_bytes appends length bytes; get_bytes fills
    // all length bytes or raises (a value is never partly read).
    virtual void put_bytes(const void* data, size_t length) = 0;
    virtual void get_bytes(void* data, size_t length) = 0;
    // The bytes left to read where the archive knows them; UINT64_MAX where not.
    virtual uint64_t bytes_left() const { return UINT64_MAX; }

    // Archives are not deleted through this interface.
    ~IArchive() = default;

private:
    template <class T> IArchive& put(T value)
    {
        put_bytes(&value, sizeof value);
        return *this;
    }
    template <class T> IArchive& get(T& value)
    {
        T read{};
        get_bytes(&read, sizeof read);
        value = read;
        return *this;
    }
};

class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual void serialize_to(IArchive& archive, int32_t flags) const = 0;
    virtual void serialize_from(IArchive& archive) = 0;
};

// An archive over a byte vector it does not own: writes append, reads advance
// a position from the start. Multi-byte values are little-endian.
class ByteVectorArchive final : public IArchive
{
public:
    explicit ByteVectorArchive(std::vector<char>& buffer);
    // Read-only binding; a write raises error 7.
    explicit ByteVectorArchive(const std::vector<char>& buffer);

    // Takes the text straight from the vector once its length is checked.
    IArchive& read_string(std::string& value) override;

    uint32_t position() const { return m_position; }
    // Bytes left to read.
    uint64_t remaining() const { return m_buffer.size() > m_position ? m_buffer.size() - m_position : 0; }

protected:
    void put_bytes(const void* data, size_t length) override;
    void get_bytes(void* data, size_t length) override;

private:
    std::vector<char>* m_writable;
    const std::vector<char>& m_buffer;
    uint32_t m_position = 0;
};

// An archive over a standard stream it does not own (an istream for reading,
// an ostream for writing, or an iostream for both); the same bytes as
// ByteVectorArchive. A short read raises error 7.
class IOStreamArchive : public IArchive
{
public:
    explicit IOStreamArchive(std::iostream& stream);
    explicit IOStreamArchive(std::istream& stream);
    explicit IOStreamArchive(std::ostream& stream);
    virtual ~IOStreamArchive();

protected:
    void put_bytes(const void* data, size_t length) override;
    void get_bytes(void* data, size_t length) override;
    // What is left of a stream that can seek; unknown for one that cannot.
    uint64_t bytes_left() const override;

private:
    std::istream* m_in;
    std::ostream* m_out;
};

// Counts: one byte up to 254, then 0xFF and two bytes up to 0xFFFD, then 0xFFFF and four bytes.
void write_count(IArchive& archive, uint32_t n);
uint32_t read_count(IArchive& archive);
// Short counts: two bytes up to 0xFFFE, then 0xFFFF and four bytes.
void write_short_count(IArchive& archive, uint32_t n);
uint32_t read_short_count(IArchive& archive);
void write_counted_string(IArchive& archive, const std::string& s);
// Reads a counted string; the text ends at its first zero byte, the rest is consumed.
void read_counted_string(IArchive& archive, std::string& s);
void write_padded_string(IArchive& archive, const std::string& s, uint32_t n);

bool serialize_to_bytes(std::vector<char>& bytes, const ISerializable& object, size_t reserve = 0);
bool deserialize_from_bytes(ISerializable& object, const std::vector<char>& bytes);
bool try_serialize_to_bytes(const ISerializable& object, std::vector<char>& bytes);
bool try_deserialize_from_bytes(const std::vector<char>& bytes, ISerializable& object);

const char* buffer_data(const std::vector<char>& bytes);
char* buffer_data(std::vector<char>& bytes);
void append_bytes(std::vector<char>& bytes, const void* data, size_t length);
std::vector<char> make_byte_vector(const void* data, size_t length);

// Reads a stream's version and refuses any other with error 7 and
// "Unsupported version in <method>".
void expect_version(IArchive& archive, int32_t version, const char* method);
[[noreturn]] void raise_unsupported_version(IArchive& archive, const char* method);
} // namespace Rux
