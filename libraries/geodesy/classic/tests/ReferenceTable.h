#pragma once
// Reads the committed reference tables (CSV with a header line; lines starting
// with '#' are comments) of the classic geodesy tests.
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace classic_tests
{

constexpr double kDeg = 0.017453292519943295;

struct ReferenceRow
{
    std::map<std::string, std::string> fields;
    double operator[](const std::string& name) const { return std::stod(fields.at(name)); }
    const std::string& Text(const std::string& name) const { return fields.at(name); }
};

inline std::string TestDataPath(const std::string& name)
{
    return std::string(RUX_TESTDATA_DIR) + "/" + name;
}

// A table by its full path (one that another library's tests share).
inline std::vector<ReferenceRow> ReadReferenceFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("missing reference table " + path);
    std::vector<std::string> header;
    std::vector<ReferenceRow> rows;
    std::string line;
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        std::stringstream ss(text);
        std::string part;
        while (std::getline(ss, part, ','))
            parts.push_back(part);
        return parts;
    };
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (header.empty())
        {
            header = split(line);
            continue;
        }
        const auto parts = split(line);
        ReferenceRow row;
        for (std::size_t i = 0; i < header.size() && i < parts.size(); ++i)
            row.fields[header[i]] = parts[i];
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<ReferenceRow> ReadReferenceTable(const std::string& name)
{
    return ReadReferenceFile(TestDataPath(name));
}

} // namespace classic_tests
