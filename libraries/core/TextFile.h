#pragma once
// Whole text files with their byte-order mark, binary elements in the other
// byte order, 64-bit C file positions, temporary files and size texts.
#include <cstdint>
#include <cstdio>
#include <istream>
#include <optional>
#include <string>

namespace Rux
{

using TextEncoding = int;
constexpr TextEncoding kEncodingNone = 0;
constexpr TextEncoding kEncodingUtf8 = 1;
constexpr TextEncoding kEncodingUtf16LE = 2;
constexpr TextEncoding kEncodingUtf16BE = 3;
constexpr TextEncoding kEncodingUtf32LE = 4;
constexpr TextEncoding kEncodingUtf32BE = 5;

// The whole file as text (UTF-16 becomes UTF-8, the mark is removed). Raises
// Rux::file_open_error when the file cannot be opened.
std::string ReadTextFile(const std::u16string& path);
// The rest of the stream as text. Raises std::runtime_error for a failed
// stream or UTF-32 text, std::range_error("bad conversion") for bad UTF-16.
std::string ReadText(std::istream& in);
// The encoding whose byte-order mark begins the 4 bytes.
TextEncoding DetectEncoding(const unsigned char bytes[4]);
size_t GetBomLength(TextEncoding encoding);

FILE* OpenFileWide(const std::u16string& path, const std::string& mode);
int64_t Seek64(FILE* file, int64_t offset, int origin);
int64_t Tell64(FILE* file);

// Order 0 reverses the bytes of each element, 1 keeps them; any other order,
// or an element larger than 64 bytes, does nothing and gives 0.
size_t ReadWithByteOrder(void* buffer, size_t elementSize, size_t count, FILE* file, int order);
size_t WriteWithByteOrder(const void* buffer, size_t elementSize, size_t count, FILE* file, int order);
// Reverses the bytes of each element in place; sizes below 2 or above 64 change nothing.
void ReverseByteOrder(void* buffer, size_t elementSize, size_t count);

// The name of the first of "OKLTMP", "TMP", "TEMP", "TMPDIR" that is set.
std::optional<std::string> GetTempVariableName();
// Creates a new empty file with a unique name in the temporary folder (the
// first of the variables above that is set, else /tmp) and returns its full
// path; empty when it cannot be created. The file is made atomically, so no
// other process can take the name between naming and creating.
std::string MakeTempFileName(const std::string& prefix);
std::string FormatFileSize(int64_t size);
// Ten times the PFM library version of a header banner plus 0.05 (6.2 gives
// 62.05, which callers truncate to 62); -1 without a banner.
float GetPfmLibraryVersion(const std::string& header);
bool PathExists(const std::string& path);

} // namespace Rux
