#pragma once
// The line decoder turns each line of a text file into typed values by a
// layout: delimited lines are cut into tokens at the layout's separation
// character, fixed-column lines by each field's Start and Length. Values are
// keyed by field ID. A line that cannot be read empties the record and reading
// goes on; only the end of the file or of the layout's row range stops it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "libraries/ascii/format/Layout.h"
#include "platform/win32/FileStream.h"

namespace Rux::Format::ASCII
{
using FieldValue = std::variant<std::monostate, int, double, std::string, std::vector<double>>;
using FieldValueMap = std::map<int, FieldValue>;

class CDecoder
{
public:
    // The layout must outlive the decoder unchanged. An unopenable file makes ReadNextLine false.
    CDecoder(const std::string& path, const CLayout& layout);
    explicit CDecoder(const CLayout& layout);
    virtual ~CDecoder() = default;

    // False at the end of the file or past EndRow; true for skipped and failed lines too.
    bool ReadNextLine(FieldValueMap& record);
    bool DecodeLine(std::string_view line, FieldValueMap& record) const;
    const std::string& GetCurrentLine() const { return m_line; }
    bool IsLineSkipped() const { return m_lineIndex < m_layout.StartRow; }
    std::int64_t GetFileSize();
    std::int64_t GetPosition();
    double GetProgress();

private:
    bool DecodeDelimited(std::string_view line, FieldValueMap& record) const;
    bool DecodeFixed(std::string_view line, FieldValueMap& record) const;

    const CLayout& m_layout;
    char m_separator;
    std::string m_line;
    std::string m_raw;
    Rux::InFile m_stream;
    long long m_lineIndex = -1;
    std::int64_t m_fileSize = 0;
};

// One token converted by a field's type and notation, stored under its ID.
// False when the token cannot be read; throws for values out of range (the
// caller fails the line).
bool ConvertFieldToken(const CField& field, std::string_view token, FieldValueMap& record);
} // namespace Rux::Format::ASCII
