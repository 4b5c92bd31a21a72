/*
 * Turns bytes into Base64 text and back, in memory or from file to file. EncodeTo and DecodeTo do
 * the two conversions; the public functions differ in where the result lands and size that place
 * first, from the byte count or the text length. The file functions work a piece at a time, 57
 * bytes or one text line, and write through SaveOutput, which tells an output that could not be
 * made from a write that failed later.
 */
#include "libraries/core/Base64.h"

#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/File.h"
#include "platform/win32/AtomicFile.h"

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsBase64Char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// The inverse alphabet; "=" counts as 61 where it is used as a digit.
int Digit(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 61;
}

// Appends the encoding of n bytes to out.
template <class Out> void EncodeTo(const BYTE* data, size_t n, Out&& put)
{
    // Counts whole groups only, so a padded last group brings no line break: 57 bytes give 76
    // characters and CR LF, 56 bytes give 76 characters alone.
    size_t groups = 0;
    size_t i = 0;
    for (; i + 3 <= n; i += 3)
    {
        // Three bytes are cut into four 6-bit digits: 77, 97, 110 become 19, 22, 5, 46, which is
        // "TWFu".
        BYTE b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 3) << 4) + (b1 >> 4)]);
        put(kAlphabet[((b1 & 15) << 2) + (b2 >> 6)]);
        put(kAlphabet[b2 & 63]);
        if (++groups % 19 == 0)
        {
            put('\r');
            put('\n');
        }
    }
    // One byte left over fills two digits, the second ending in four zero bits: 77 gives "TQ==".
    // Two bytes fill three digits: 77, 97 give "TWE=".
    if (n - i == 1)
    {
        BYTE b0 = data[i];
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[(b0 & 3) << 4]);
        put('=');
        put('=');
    }
    else if (n - i == 2)
    {
        BYTE b0 = data[i], b1 = data[i + 1];
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 3) << 4) + (b1 >> 4)]);
        put(kAlphabet[(b1 & 15) << 2]);
        put('=');
    }
}

// Decodes the characters [text, text + n); returns the bytes written to out.
size_t DecodeTo(const char* text, size_t n, BYTE* out)
{
    size_t written = 0;
    unsigned char quartet[4];
    int have = 0;
    for (size_t i = 0; i < n; ++i)
    {
        auto c = static_cast<unsigned char>(text[i]);
        // Strays are passed over without disturbing the quartet being gathered, so a quartet may
        // run across a line break.
        if (!IsBase64Char(c))
            continue;
        quartet[have++] = c;
        if (have < 4)
            continue;
        have = 0;
        int d0 = Digit(quartet[0]), d1 = Digit(quartet[1]), d2 = Digit(quartet[2]), d3 = Digit(quartet[3]);
        // For "TWE=" the digits are 19, 22, 4: the first byte is 76 | 1 = 77, the second 96 | 1 =
        // 97.
        out[written++] = static_cast<BYTE>((d0 << 2) | (d1 >> 4));
        if (quartet[3] == '=')
        {
            if (quartet[2] != '=')
                out[written++] = static_cast<BYTE>(((d1 & 15) << 4) | (d2 >> 2));
            // Padding ends its quartet, not the text: encodings joined end to end are decoded one
            // after another.
            continue;
        }
        out[written++] = static_cast<BYTE>(((d1 & 15) << 4) | (d2 >> 2));
        out[written++] = static_cast<BYTE>(((d2 & 3) << 6) | d3);
    }
    return written;
}

// Sizes the array to n, more than the three bytes per quartet that DecodeTo can write, then cuts
// it to what was produced, which may be nothing.
void DecodeArray(CByteArray& out, const char* text, size_t n)
{
    if (n < 4)
        return;
    out.SetSize(static_cast<INT>(n));
    size_t written = DecodeTo(text, n, out.GetData());
    out.SetSize(static_cast<INT>(written));
}
} // namespace

// Adding 2 before the division gives a partial group its four characters. For 57 bytes, 4 * 19 =
// 76 characters and one line break make 78.
int Base64EncodedSize(int n)
{
    if (n <= 0)
        return 0;
    int chars = 4 * ((n + 2) / 3);
    return chars + 2 * (chars / 76);
}

// Judges padding by the last two characters alone: "TWE=" gives 3 - 1 = 2. The text "==" would
// come to -2, hence the floor of zero.
int Base64DecodedSize(LPCTSTR text)
{
    if (!text)
        return 0;
    size_t length = std::strlen(text);
    int size = static_cast<int>(3 * (length / 4));
    if (length >= 2 && text[length - 1] == '=' && text[length - 2] == '=')
        size -= 2;
    else if (length >= 1 && text[length - 1] == '=')
        size -= 1;
    return size < 0 ? 0 : size;
}

void Base64Encode(CByteArray& out, const CByteArray& in)
{
    // The size formula is an upper bound (it counts a line break for a last
    // partial line of 76 characters too), so the array gets what was produced.
    std::vector<BYTE>& v = out.vector();
    v.clear();
    v.reserve(static_cast<size_t>(Base64EncodedSize(in.GetSize())));
    EncodeTo(in.GetData(), static_cast<size_t>(in.GetSize()), [&](char c) { v.push_back(static_cast<BYTE>(c)); });
}

void Base64Encode(CString& out, const CByteArray& in)
{
    std::string s;
    s.reserve(static_cast<size_t>(Base64EncodedSize(in.GetSize())));
    EncodeTo(in.GetData(), static_cast<size_t>(in.GetSize()), [&](char c) { s += c; });
    out = std::move(s);
}

void Base64Encode(const BYTE* data, int n, char* buffer)
{
    if (!buffer)
        return;
    // Zeroing comes before the check of data, so a null source still leaves a zeroed buffer. No
    // terminator is added: 57 bytes fill all 78 places.
    std::memset(buffer, 0, static_cast<size_t>(Base64EncodedSize(n)));
    if (!data || n <= 0)
        return;
    size_t k = 0;
    EncodeTo(data, static_cast<size_t>(n), [&](char c) { buffer[k++] = c; });
}

int Base64AllocEncodeBuffer(int n, char** buffer)
{
    // The extra byte allocated keeps a full buffer zero-terminated and is not in the returned
    // size. For n <= 0 the result is 0 even with a buffer, so failure shows in the pointer.
    int size = Base64EncodedSize(n);
    *buffer = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    return *buffer ? size : 0;
}

void Base64Decode(CByteArray& out, const CByteArray& in)
{
    DecodeArray(out, reinterpret_cast<const char*>(in.GetData()), static_cast<size_t>(in.GetSize()));
}

void Base64Decode(CByteArray& out, const CString& in)
{
    DecodeArray(out, in.GetString(), static_cast<size_t>(in.GetLength()));
}

int Base64Decode(LPCTSTR text, BYTE* buffer)
{
    if (!text || !buffer)
        return 0;
    return static_cast<int>(DecodeTo(text, std::strlen(text), buffer));
}

int Base64AllocDecodeBuffer(LPCTSTR text, BYTE** buffer)
{
    // Room for every complete quartet: the size formula may fall short by the
    // padding subtracted when stray characters shift the quartets.
    size_t length = text ? std::strlen(text) : 0;
    *buffer = static_cast<BYTE*>(std::calloc(3 * (length / 4) + 3, 1));
    return *buffer ? Base64DecodedSize(text) : 0;
}

namespace
{
// The output goes through WriteFileAtomically, so that a failure never leaves
// half a file under its name. False when the output cannot be made; a failure
// after that is thrown as a file exception, as the file's own writes do.
template <class Produce> bool SaveOutput(LPCTSTR path, Produce produce)
{
    if (!path || !*path)
        return false;
    // Becomes true only when the callback runs, which is how the two kinds of failure are told
    // apart below.
    bool opened = false;
    std::error_code error;
    if (Rux::WriteFileAtomically(
            path,
            [&](Rux::AtomicFileWriter& out) {
                opened = true;
                return produce(out);
            },
            &error))
        return true;
    if (!opened)
        return false;
    AfxThrowFileException(CFileException::OsErrorToException(error.value()), error.value(), path);
}
} // namespace

int Base64EncodeFile(LPCTSTR inputPath, LPCTSTR outputPath)
{
    CFile input;
    if (!input.Open(inputPath, CFile::modeRead | CFile::typeBinary))
        return BASE64_FILE_INPUT_FAILED;
    char* encoded = nullptr;
    // 57 bytes make exactly one output line, so the encoded chunks join into one text. A chunk
    // size that is not a multiple of three would put padding in the middle.
    Base64AllocEncodeBuffer(57, &encoded);
    if (!encoded)
        return BASE64_FILE_NO_MEMORY;
    const std::unique_ptr<char, decltype(&std::free)> owned(encoded, &std::free);
    BYTE chunk[57];
    if (!SaveOutput(outputPath, [&](Rux::AtomicFileWriter& out) {
            for (;;)
            {
                const UINT n = input.Read(chunk, sizeof chunk);
                if (n == 0)
                    return true;
                size_t k = 0;
                EncodeTo(chunk, n, [&](char c) { encoded[k++] = c; });
                if (!out.Write(encoded, k))
                    return false;
            }
        }))
        return BASE64_FILE_OUTPUT_FAILED;
    input.Close();
    return BASE64_FILE_OK;
}

// Each line is decoded on its own: digits left over at its end are dropped, not joined to the next
// line. The encoder's 76-character lines hold 19 whole quartets.
bool Base64DecodeFile(LPCTSTR inputPath, LPCTSTR outputPath)
{
    CStdioFile input;
    if (!input.Open(inputPath, CFile::modeRead | CFile::typeText))
        return true;
    const bool saved = SaveOutput(outputPath, [&](Rux::AtomicFileWriter& out) {
        CString line;
        while (input.ReadString(line))
        {
            line.Remove('\r');
            line.Remove('\n');
            BYTE* buffer = nullptr;
            Base64AllocDecodeBuffer(line, &buffer);
            if (!buffer)
                AfxThrowMemoryException();
            const std::unique_ptr<BYTE, decltype(&std::free)> owned(buffer, &std::free);
            const int n = Base64Decode(line, buffer);
            if (!out.Write(buffer, static_cast<size_t>(n)))
                return false;
        }
        return true;
    });
    if (!saved)
        return true;
    input.Close();
    return false;
}
