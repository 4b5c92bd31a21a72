#pragma once
// The committed reference tool (tools/kvt2_ref.py, written apart from the
// library) gives expected values and bytes; it runs once per test program.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include "libraries/core/Archive.h"
#include "libraries/core/Json.h"

namespace kvt2_test
{

// Runs one of the committed reference tools (tools/NAME) with "cases" and
// parses what it prints.
inline ::Json::Value RunReferenceTool(const char* name)
{
    const std::string tool =
        (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / name).string();
    std::string out;
    if (FILE* p = popen(("python3 '" + tool + "' cases").c_str(), "r"))
    {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return Rux::Json::Parse(out);
}

inline const ::Json::Value& Cases()
{
    static const ::Json::Value cases = RunReferenceTool("kvt2_ref.py");
    return cases;
}

inline std::vector<char> Hex(const std::string& hex)
{
    std::vector<char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const std::vector<char>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (char c : bytes)
    {
        s += digits[(uint8_t(c) >> 4) & 15];
        s += digits[uint8_t(c) & 15];
    }
    return s;
}

inline std::vector<char> Save(const Rux::ISerializable& record)
{
    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, record);
    return bytes;
}

// The archive error of reading bytes into record, with its text; -1 for none.
inline int ReadError(Rux::ISerializable& record, const std::vector<char>& bytes, std::string& text)
{
    try
    {
        Rux::deserialize_from_bytes(record, bytes);
    }
    catch (const Rux::IArchiveException& e)
    {
        text = e.what();
        return e.code();
    }
    return -1;
}

} // namespace kvt2_test
