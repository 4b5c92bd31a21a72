#pragma once
// What a shift code means. The classic datum engine names every datum-shift
// method, every grid or model a shift needs and every prime meridian by one
// integer: 17 built-in method codes, the EPSG prime-meridian codes 8901 to 8920,
// and otherwise the id of an entry of the geodetic library's shift-model
// catalogue (a negative code is a negative id). CShiftInfo describes one code;
// CShiftList resolves codes on demand and keeps what it resolved. The shift
// type of a code selects its short name, parameter count, files and the
// datum-shift class that carries it out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

namespace Rux::geo2::wkt
{
class shift_model_info;
}

class CShiftInfo
{
public:
    void Reset() { *this = CShiftInfo(); }
    // Fills the record from a catalogue entry; built-in and meridian codes take the built-in record.
    void SetFromGridModel(const Rux::geo2::wkt::shift_model_info& model);

    int32_t code = -1;
    int32_t type = -1;
    int32_t sourceKind = -1; // 1: defined by parameters, 2: by files
    int32_t paramCount = 0;
    int32_t ellipsoidIdA = -1;       // spheroid-list id of the local side; 0: not tied to one
    int32_t ellipsoidIdB = -1;       // 23 WGS 84, 24 GRS 1980; 0: not tied to one
    int32_t gridProjectionType = -1; // type 15: the projection the correction grid belongs to
    CString fileName;
    CString description;
    double accuracy = 0.0; // metres; for a prime meridian its longitude east of Greenwich, degrees
};

// The codes resolved so far, each once, in the order they were first asked for.
class CShiftList
{
public:
    // Starts the geodetic library for the list's lookups (released with the
    // list); true when the shift-model catalogue holds entries.
    bool Load();
    CShiftList() = default;
    CShiftList(const CShiftList&) = delete;
    CShiftList& operator=(const CShiftList&) = delete;
    ~CShiftList();

    CShiftInfo* Find(int32_t code);
    CShiftInfo* AddFromCatalogue(int32_t code);
    void RemoveAll() { m_items.clear(); }
    size_t GetCount() const { return m_items.size(); }

    bool GetCodeAndType(int32_t code, int32_t& outCode, int32_t& outType);
    bool GetCodeAndType(int32_t code, int32_t& outCode, int32_t& outType, int32_t& sourceKind, int32_t& paramCount);
    bool GetCodeAndType(int32_t code, int16_t& outCode, int16_t& outType);
    bool GetCodeAndType(int32_t code, int16_t& outCode, int16_t& outType, int16_t& sourceKind, int16_t& paramCount);

private:
    std::vector<std::unique_ptr<CShiftInfo>> m_items;
    bool m_acquired = false;
};

bool IsBuiltInShiftCode(int32_t code);
bool IsMeridianCode(int32_t code);
CShiftInfo GetBuiltInShiftInfo(int32_t code);
CShiftInfo GetMeridianShiftInfo(int32_t code);

CString GetShiftTypeName(int32_t type);
int32_t GetShiftParamCount(int32_t type);
bool IsDatumAttachedShiftType(int32_t type);
bool IsTwoDatumShiftType(int32_t type);
bool IsCorrectionGridShiftType(int32_t type);
bool IsMeridianShiftType(int32_t type);
bool IsTimeDependentShiftType(int32_t type);
bool IsGreenwichMeridian(int32_t type, int32_t code);

// The spheroid-list id of an ellipsoid by its name, else by its axes; -1 when none.
int32_t FindSpheroidId(const std::string& name, double semiMajorAxis, double inverseFlattening);

CString GetShiftDescription(int32_t code);
CString GetShiftFileName(int32_t code);
CString GetShiftName(int32_t code, int32_t type, bool useDescription);
// -1 unknown code (type -1), 0 no file needed, else the number of files.
int GetShiftFiles(int32_t code, int32_t& type, CString& file1, CString& file2);
int MakeShiftFileNames(int32_t type, const CString& base, CString& file1, CString& file2);
int GetFixedShiftFiles(int32_t type, CString& file1, CString& file2);

// The path of a shift or grid file in the data search paths ("NadCon" for
// .las/.los, "Shift" otherwise, then PROJ's data folder); empty when absent.
std::string FindShiftDataFile(const std::string& name);

// Status bits of the file checks.
inline constexpr int kShiftCheckUnknownMethod = 32;
inline constexpr int kShiftCheckFileMissing = 512;

// Checks that a shift's files are in the data search paths. A report level
// above 0 builds the report text; level 1 also logs it as one warning.
int VerifyShiftFiles(int32_t code, int32_t type, CString file1, CString file2, CString& report, int reportLevel);
int CheckShiftFiles(int32_t code, int reportLevel);

// The geodetic setup texts 43000 to 43029; empty for other ids.
CString GetDatumSetupMessage(int id);
