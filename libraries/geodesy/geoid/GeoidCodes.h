#pragma once
// The coded fields of a geoid model definition (status, calculation method,
// data-source kind, unit, storage type, datum) with their predicates, and
// where geoid and shift data files are looked for: the shared geodetic data
// folders of the installation and the machine, the project's geoid folder for
// project-bound models, and the PROJ data folder last, so the distribution's
// grids are used in place. Names from records may carry Windows paths; only
// their file name is used, tried as given and then in any letter case.
#include <string>

namespace Rux
{
class IProjectFolders;
}

// Status of a definition.
enum : int
{
    kGeoidStatusFixed = 0,
    kGeoidStatusEnabled = 1,
    kGeoidStatusDisabled = 2,
    kGeoidStatusInvalid = 3,
};

// Calculation methods.
enum : int
{
    kGeoidCalcManual = 0,
    kGeoidCalcDll = 1,
    kGeoidCalcBilinear = 10,
    kGeoidCalcSpline = 11,
    kGeoidCalcPotent = 12,
    kGeoidCalcClenqt = 13,
    kGeoidCalcLine = 30,
    kGeoidCalcPro = 31,
    kGeoidCalcTin = 32,
};

// Units and storage types of a data file; -1 is "not set".
enum : int
{
    kGeoidUnitDegrees = 0,
    kGeoidUnitSeconds = 1,
    kGeoidUnitMeters = 2,
    kGeoidUnitUnits = 3,
    kGeoidTypeText = 0x4000,
    kGeoidTypeBinary = 0x8000,
};

// Datum codes of a data file.
enum : int
{
    kGeoidDatumSurvey = 0,
    kGeoidDatumWgs84 = -2,
    kGeoidDatumGrs80 = -3,
};

// The project folder kind of the project's own geoid files.
inline constexpr unsigned kGeoidProjectFolderKind = 0x80000;

// The keyword of a code, or an empty text for an unused code. Data-source
// kinds 31 and 41 share the keyword "pro".
const char* GeoidStatusKeyword(int code);
const char* GeoidCalcKeyword(int code);
const char* GeoidSourceKeyword(int code);
// The code of a keyword (case-insensitive), or -1; "pro" gives the first kind, 31.
int GeoidStatusFromKeyword(const std::string& keyword);
int GeoidCalcFromKeyword(const std::string& keyword);
int GeoidSourceFromKeyword(const std::string& keyword);

bool IsFixedStatus(int status);
bool IsActiveStatus(int status);
bool IsProjectFileCalc(int calcOption);
bool IsGeographicSource(int kind);
bool IsGridCoordinateSource(int kind);
bool IsLineSource(int kind);
bool IsTinSource(int kind);
bool IsWgs84Datum(int code, bool strict);
bool IsGrs80Datum(int code, bool strict);

bool IsProFile(const std::string& path);

// The part after the last separator ('\' or '/'); with stripExtension, the
// part before its last dot when that leaves at least one character.
std::string ExtractFileName(const std::string& path, bool stripExtension);
// Full path of a geoid data file in the shared folders, or the bare name.
std::string ResolveGeoidFile(const std::string& name, const std::string& subfolder);
// Existing path of a geoid data file: shared folders, then the project; empty when none.
std::string FindProjectGeoidFile(const std::string& name, const Rux::IProjectFolders* settings);
// Full path of a shift data file in the shared folders, or the bare name.
std::string ResolveShiftFile(const std::string& name, const std::string& subfolder);
// Existing path of a shift data file, or an empty text.
std::string FindShiftFile(const std::string& name);
// "NadCon" for the extensions las and los (any case), else "Shift".
std::string GetShiftSubfolder(const std::string& name);
// The "ProjectGeoidFileExt" setting, default "ylmvom".
std::string GetProjectGeoidFileExt();
