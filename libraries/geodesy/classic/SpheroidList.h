#pragma once
// The ellipsoid list of the datum front end, read from the installation's
// "SPHEROID.DAT": one entry per line ("*"-separated id, name, semi-major axis,
// inverse flattening and an optional alias id after a "V<version>" first
// line), looked up by number, name or axes. The file is outside input: lines
// and the entry count are bounded, and numbers that are not numbers read as 0.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CSpheroidInfo
{
public:
    // Parses one entry line; always true.
    bool ParseLine(const std::string& text, int version, int position);
    void Reset() { *this = CSpheroidInfo(); }

    int m_id = -1;
    std::string m_name;
    double m_semiMajorAxis = 0.0;
    double m_semiMinorAxis = 0.0;
    double m_inverseFlattening = 0.0; // 0: a sphere
    double m_unitFactor = 1.0;
    int m_aliasId = -1;
};

class CSpheroidList
{
public:
    // Longest line and most entries read from a file; the rest is ignored.
    static constexpr std::size_t kMaxLineLength = 4096;
    static constexpr std::size_t kMaxEntries = 100000;
    static constexpr const char* kFileName = "SPHEROID.DAT";

    // Deletes all entries, then reads the file; true when it was opened and
    // read to its end. A last line that ends inside an entry (no line end,
    // and a field it needs is missing) is a file cut short: that entry is
    // left out, and Damage() names the file and the line.
    bool Load(const std::string& path);
    // Why the last Load did not read the file whole; empty when it did.
    const std::string& Damage() const { return m_damage; }
    // The installation's "SPHEROID.DAT" (never the current folder).
    bool LoadDefault();
    void RemoveAll() { m_entries.clear(); }

    const CSpheroidInfo* FindById(int number) const;
    const CSpheroidInfo* FindByName(const std::string& name) const;
    const CSpheroidInfo* FindByAxes(double semiMajorAxis, double inverseFlattening) const;

    std::size_t GetCount() const { return m_entries.size(); }
    const CSpheroidInfo& GetAt(std::size_t i) const { return *m_entries[i]; }

private:
    std::vector<std::unique_ptr<CSpheroidInfo>> m_entries;
    std::string m_damage;
};

// The installation's list as the look-ups share it: read once, and read again
// only for another installation folder or after ForgetDefaultSpheroidList,
// which the geodetic library calls when it stops or is refreshed. Null when
// the file could not be read; a file cut short is told on the log once per
// read.
std::shared_ptr<const CSpheroidList> DefaultSpheroidList();
void ForgetDefaultSpheroidList();

// The path of the installation's "SPHEROID.DAT"; empty when the installation folder is unknown.
std::string GetSpheroidFilePath();
bool SpheroidFileExists();
// The name of an entry of the installation's file, or an empty text.
std::string GetSpheroidName(int number);
double SpheroidSemiMinorAxis(double a, double rf);
double SpheroidInverseFlattening(double a, double b);
