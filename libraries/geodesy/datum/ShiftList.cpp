/*
 * Turns an integer shift code into a record of its type, parameter count, ellipsoids, files and
 * text, and checks that the files can be found. CShiftList::Find looks among the records it holds,
 * then AddFromCatalogue builds a new one: meridian and built-in codes from fixed data, other codes
 * from the geodetic library's catalogue through SetFromGridModel. GetShiftDescription,
 * GetShiftFileName and GetShiftFiles use a short-lived list of their own, so they keep nothing
 * between calls. A file check runs from CheckShiftFiles through GetShiftFiles, which yields type
 * and names, to VerifyShiftFiles, which searches and reports.
 */
#include "libraries/geodesy/datum/ShiftList.h"
#include "libraries/geodesy/datum/FileNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "libraries/core/QLog.h"
#include "libraries/geo2/db/record_conversions.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/model_entries.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geodesy/classic/SpheroidList.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"

namespace
{
using DatumFileNames::BareName;
using DatumFileNames::Lower;

// Must hold the same codes as kBuiltIns. A code listed here without a row there would get an empty
// record with code -1, which Find could never match again.
constexpr int32_t kBuiltInCodes[] = {0, 100, 60, 61, 1, 101, 201, 53, 55, 54, 51, 52, 58, 59, 159, 158, 157};
// These two ids also stand as bare numbers in the b column of kBuiltIns, so both places have to
// change together.
constexpr int32_t kWgs84Spheroid = 23;
constexpr int32_t kGrs80Spheroid = 24;
constexpr double kEllipsoidTolerance = 0.0001;
constexpr int kEllipsoidCompareMode = 3;

struct BuiltIn
{
    // Rows are filled by position and these seven are all integers, so a swapped pair still
    // compiles. The fields a and b become ellipsoidIdA and ellipsoidIdB, projection becomes
    // gridProjectionType and kind becomes sourceKind.
    int32_t code, type, params, a, b, projection, kind;
    const char* file;
    const char* description;
    double accuracy;
};

// Code and type are different numbers: codes 1, 101 and 201 share type 1 and differ in text and
// accuracy. The params column repeats what GetShiftParamCount gives for the type. Rows such as 53
// and 55 leave the file empty although they use grids, because GetFixedShiftFiles supplies those
// names from the type.
constexpr BuiltIn kBuiltIns[] = {
    {0, 0, 7, 0, 0, 0, 1, "", "Helmert 7-Parameter Transformation", 0.0},
    {1, 1, 7, 7, 23, 0, 1, "", "WGS84 to ED50 via ED87 (Interpolation)", 1.28},
    {51, 4, 10, 2, 24, 0, 1, "", "ETRS89 to RD (RDNAPTRANS 2000)", 0.01},
    {52, 5, 10, 2, 24, 0, 1, "", "ETRS89 to RD (RDNAPTRANS 2004)", 0.01},
    {53, 6, 7, 1, 24, 0, 1, "", "ETRS89 to OSGB36 Grid (OSTN02)", 0.1},
    {54, 7, 7, 30, 24, 0, 1, "", "ETRS89 to Irish Grid (OSi/OSNI)", 0.4},
    {55, 16, 7, 1, 24, 0, 1, "", "ETRS89 to OSGB36 Grid (OSTN15)", 0.1},
    {58, 8, 10, 2, 24, 0, 1, "", "ETRS89 to RD (RDNAPTRANS 2008)", 0.01},
    {59, 9, 7, 2, 24, 0, 1, "", "ETRS89 to RD (RDNAPTRANS 2018)", 0.01},
    {60, 20, 7, 0, 0, 0, 1, "", "Time-dependent Helmert Transformation", 0.0},
    {61, 11, 3, 0, 0, 0, 1, "", "Abridged Molodensky Transformation", 0.0},
    {100, 10, 10, 0, 0, 0, 1, "", "Molodensky 10-Parameter Transformation", 0.0},
    {101, 1, 7, 7, 23, 0, 1, "", "WGS84 to ED50 via ED87 (South of 62N)", 1.28},
    {157, 15, 0, 7, 0, 6, 2, "BD72LB72", "BD72/LB72 correctiegrid (Belgium)", 0.01},
    {158, 15, 0, 2, 0, 14, 2, "RDNAPTRANS", "RDNAPTRANS correctiegrid", 0.01},
    {159, 19, 7, 2, 24, 0, 1, "", "ETRS89 to Pseudo-RD (2018)", 0.01},
    {201, 1, 7, 7, 23, 0, 1, "", "WGS84 to ED50 via ED87 (OGP S&P 10)", 4.6},
};

// The position is the message id minus 43000, so a new text goes at the end. Several entries are
// adjacent literals joined by the compiler.
const char* const kMessages[] = {
    "Please verify that Database Setup is using the correct geodetic datums and that the required geodetic files "
    "are found.\n\nFailure to do so may result in incorrect survey positioning.",
    "Please verify that Database Setup is using the correct vertical datums and that the required geoid model files "
    "are found.\n\nFailure to do so may result in incorrect survey positioning.",
    "Setup file %s was not found in the Dorvu search paths.",
    "Geoid file %s was not found in the Dorvu search paths.",
    "Shift file %s was not found in the Dorvu search paths.",
    "%s Files %s and %s were not found in the Dorvu search paths.",
    "Geoid Model %s could not be found in the %s in the Dorvu search paths.\n\n[%s]\n",
    "Level Model %s could not be found in the %s in the Dorvu search paths.\n\n[%s]\n",
    "Survey Datum will be used for Chart Datum or Mean Water Level Model.",
    "Geoid Model will be used for Chart Datum or Mean Water Level Model.",
    "No height model files available",
    "No height datum model available",
    "No geoid height model available",
    "No height level model available",
    "Vertical model file not defined",
    "Vertical model file not linked",
    "Absolute geoid model file not defined",
    "Relative level model file not defined",
    "Vertical models do not use TerraModel project files (*.pro) anymore.",
    "Create a new YLM model file or convert old model file to *.ylmvom file.",
    "No Survey Datum defined",
    "No Survey Datum ellipsoid available",
    "Invalid map projection defined",
    "Invalid geoid model defined",
    "Invalid shift model defined",
    "No Chart Datum defined",
    "Chart Datum selection requires WGS84 datum or GRS80 datum and \ndatum transformation between WGS84 or GRS80 and "
    "Survey Datum.",
    "Mean Water Level Model requires WGS84 datum or GRS80 datum and \ndatum transformation between WGS84 or GRS80 and "
    "Survey Datum.",
    "GNSS system requires WGS84 datum and \ndatum transformation between WGS84 and Survey Datum.",
    "\n--File Found--\n%s\n\n--File(s) Not Found--\n%s",
};
// Catches a lost comma, which would join two texts and shift each later id by one.
static_assert(std::size(kMessages) == 30);

// A message text with its "%s" fields filled in order; the values are never read as formats.
std::string Fill(const CString& text, std::initializer_list<std::string> values)
{
    std::string out;
    const std::string t = text.GetString();
    auto value = values.begin();
    for (size_t i = 0; i < t.size(); ++i)
    {
        // A '%' at the very end or before another letter is copied as it is. Only the template is
        // scanned, so a file name that itself contains "%s" passes through unchanged.
        if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 's')
        {
            // Fields beyond the supplied values become empty, and surplus values are ignored. Text
            // 43005 with "NADCON", "a.las" and "a.los" begins "NADCON Files a.las and a.los were
            // not found".
            out += value != values.end() ? *value++ : std::string();
            ++i;
        }
        else
            out += t[i];
    }
    return out;
}

// Without the dot and in lower case, so "OSTN15E.BIN" gives "bin" and callers need to compare one
// spelling only.
std::string Extension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
}

std::string Stem(const std::string& name)
{
    // The folder goes first, so a dot in a folder name is not taken for the start of an extension.
    // Only the last dot counts: "a.b.gsb" gives "a.b".
    const std::string bare = BareName(name);
    const size_t dot = bare.find_last_of('.');
    return dot == std::string::npos ? bare : bare.substr(0, dot);
}

// The spheroid-list id of one side of a catalogue model (0 when undefined).
int32_t SideSpheroid(const Rux::geo2::datum_ellipsoid& e, const std::string& name)
{
    // Written as negated comparisons so that NaN axes are also refused. Zero flattening, a sphere,
    // is accepted.
    if (!(e.a > 0.0) || !(e.f >= 0.0))
        return 0;
    // The two ellipsoids share a semi-major axis and their semi-minor axes differ by only about
    // 0.1 mm. Should both tests accept the same input, this order makes it GRS 1980.
    if (e.is_grs80(kEllipsoidCompareMode, kEllipsoidTolerance))
        return kGrs80Spheroid;
    if (e.is_wgs84(kEllipsoidCompareMode, kEllipsoidTolerance))
        return kWgs84Spheroid;
    // This gives -1 for a defined ellipsoid the spheroid list does not know, which is distinct
    // from the 0 for an undefined one.
    return FindSpheroidId(name, e.a, e.inverse_flattening());
}

// Resolves a code through a short-lived list.
template <class F> auto WithShift(int32_t code, F f)
{
    // The list owns the record passed to f and is destroyed on return, so f must return a value of
    // its own and never the pointer. f gets null for an unknown code.
    CShiftList list;
    list.Load();
    return f(list.Find(code));
}
} // namespace

bool IsBuiltInShiftCode(int32_t code)
{
    return std::find(std::begin(kBuiltInCodes), std::end(kBuiltInCodes), code) != std::end(kBuiltInCodes);
}

bool IsMeridianCode(int32_t code)
{
    return code >= 8901 && code <= 8920;
}

CShiftInfo GetMeridianShiftInfo(int32_t code)
{
    CShiftInfo info;
    // Other codes get the default record, recognisable by code -1.
    if (!IsMeridianCode(code))
        return info;
    const Rux::geo2::datum_meridian meridian = Rux::geo2::datum_meridian::from_code(code);
    info.code = code;
    info.type = 8900;
    info.sourceKind = 1;
    info.paramCount = 1;
    info.ellipsoidIdA = 0;
    info.ellipsoidIdB = 0;
    info.gridProjectionType = 0;
    info.description = meridian.name.c_str();
    // The meridian's longitude is in radians and is stored in degrees in the accuracy field.
    // Paris, 8903, at about 0.0407923 rad becomes about 2.33723.
    info.accuracy = meridian.longitude * 180.0 / M_PI;
    return info;
}

CShiftInfo GetBuiltInShiftInfo(int32_t code)
{
    if (IsMeridianCode(code))
        return GetMeridianShiftInfo(code);
    CShiftInfo info;
    // When no row matches, the record keeps its defaults and its code stays -1.
    for (const BuiltIn& b : kBuiltIns)
        if (b.code == code)
        {
            info.code = b.code;
            info.type = b.type;
            info.sourceKind = b.kind;
            info.paramCount = b.params;
            info.ellipsoidIdA = b.a;
            info.ellipsoidIdB = b.b;
            info.gridProjectionType = b.projection;
            info.fileName = b.file;
            info.description = b.description;
            info.accuracy = b.accuracy;
        }
    return info;
}

void CShiftInfo::SetFromGridModel(const Rux::geo2::wkt::shift_model_info& m)
{
    const int32_t c = Rux::geo2::wkt::model_number(m.id);
    // The fixed record wins over whatever the catalogue says about the same id, and the assignment
    // replaces all fields.
    if (IsMeridianCode(c) || IsBuiltInShiftCode(c))
    {
        *this = GetBuiltInShiftInfo(c);
        return;
    }
    code = c;
    // The type comes first because the parameter count and both ellipsoid ids below depend on it.
    type = Rux::geo2::db::shift_code_of_epsg_method(m.method_code, m.file_name, true);
    sourceKind = m.file_name.empty() ? 1 : 2;
    paramCount = GetShiftParamCount(type);
    const int32_t a = SideSpheroid(m.source_ellipsoid, m.source_ellipsoid.name);
    // A HARN grid belongs to one ellipsoid, so side A becomes GRS 1980 whenever it is defined at
    // all, even if the list did not recognise it, and side B is 0.
    ellipsoidIdA = type == 3 && a != 0 ? kGrs80Spheroid : a;
    ellipsoidIdB = type == 3 ? 0 : SideSpheroid(m.target_ellipsoid, m.target_ellipsoid.name);
    gridProjectionType = 0;
    if (!m.file_name.empty())
    {
        const std::string found = FindShiftDataFile(m.file_name);
        // When the search fails the bare name is kept, so that a later file check can still name
        // what is missing.
        fileName = (found.empty() ? BareName(m.file_name) : found).c_str();
    }
    // With neither a name nor a file the description keeps its earlier value, as does the accuracy
    // when the model has none. The record should therefore be fresh, as it is in AddFromCatalogue.
    if (!m.name.empty())
        description = m.name.c_str();
    else if (!m.file_name.empty())
    {
        // For example "abc.gsb" with the area "Ohio" reads "abc (Ohio)".
        std::string text = Stem(m.file_name);
        if (!m.area_name.empty())
            text += " (" + m.area_name + ")";
        description = text.c_str();
    }
    if (m.has_accuracy)
        accuracy = m.accuracy;
}

CShiftList::~CShiftList()
{
    // Pairs with the one successful acquire of this list. A list that never acquired must not
    // release, as that would end a use held by someone else.
    if (m_acquired)
        ReleaseGeodeticLibrary();
}

bool CShiftList::Load()
{
    // Repeated calls acquire once. A failed attempt leaves the flag false, so the next call tries
    // again.
    if (!m_acquired)
        m_acquired = AcquireGeodeticLibrary();
    return HasShiftModels();
}

CShiftInfo* CShiftList::Find(int32_t code)
{
    // Records live in their own heap blocks, so returned pointers stay valid while the list grows,
    // until RemoveAll or the end of the list. A code that was not found is not remembered, and the
    // catalogue is asked again next time.
    for (auto& item : m_items)
        if (item->code == code)
            return item.get();
    return AddFromCatalogue(code);
}

CShiftInfo* CShiftList::AddFromCatalogue(int32_t code)
{
    // These codes resolve without the geodetic library, so they work even when it cannot be
    // started. This method does not look for an existing record; Find does that before calling it,
    // which keeps each code single.
    if (IsMeridianCode(code) || IsBuiltInShiftCode(code))
    {
        m_items.push_back(std::make_unique<CShiftInfo>(GetBuiltInShiftInfo(code)));
        return m_items.back().get();
    }
    // Find may be used without a prior Load, so the library is started here on the first catalogue
    // look-up.
    if (!m_acquired)
        m_acquired = AcquireGeodeticLibrary();
    const Rux::geo2::shift_model_list* list = Rux::geo2::default_shift_model_list();
    if (!list)
        return nullptr;
    const auto entry = list->from_id(Rux::geo2::wkt::to_model_id(code));
    if (!entry)
        return nullptr;
    auto info = std::make_unique<CShiftInfo>();
    info->SetFromGridModel(*entry);
    // The record answers to the code it was asked for, as the catalogue id it was found by.
    info->code = code;
    m_items.push_back(std::move(info));
    return m_items.back().get();
}

bool CShiftList::GetCodeAndType(int32_t code, int32_t& outCode, int32_t& outType)
{
    int32_t kind = 0, params = 0;
    // The two extra results are dropped here.
    return GetCodeAndType(code, outCode, outType, kind, params);
}

bool CShiftList::GetCodeAndType(int32_t code, int32_t& outCode, int32_t& outType, int32_t& sourceKind,
                                int32_t& paramCount)
{
    if (const CShiftInfo* info = Find(code))
    {
        outCode = info->code;
        outType = info->type;
        sourceKind = info->sourceKind;
        paramCount = info->paramCount;
        return true;
    }
    // An unknown code sets code, type and kind to -1, but the parameter count becomes 7, the
    // default of GetShiftParamCount.
    outCode = outType = sourceKind = -1;
    paramCount = GetShiftParamCount(-1);
    return false;
}

bool CShiftList::GetCodeAndType(int32_t code, int16_t& outCode, int16_t& outType)
{
    int32_t c = 0, t = 0;
    const bool found = GetCodeAndType(code, c, t);
    // Outputs are narrowed to 16 bits, so a code must lie between -32768 and 32767 to come back
    // unchanged. The meridian codes and type 8900 fit.
    outCode = int16_t(c);
    outType = int16_t(t);
    return found;
}

bool CShiftList::GetCodeAndType(int32_t code, int16_t& outCode, int16_t& outType, int16_t& sourceKind,
                                int16_t& paramCount)
{
    int32_t c = 0, t = 0, k = 0, p = 0;
    const bool found = GetCodeAndType(code, c, t, k, p);
    outCode = int16_t(c);
    outType = int16_t(t);
    sourceKind = int16_t(k);
    paramCount = int16_t(p);
    return found;
}

CString GetShiftTypeName(int32_t type)
{
    // Several types share one name, so a name cannot be turned back into a type. An unlisted type
    // gives an empty text.
    switch (type)
    {
    case 0:
    case 20: return "7-Parameter";
    case 1: return "North Sea";
    case 2: return "NADCON";
    case 3: return "HARN";
    case 4:
    case 5:
    case 8:
    case 9:
    case 19: return "RDNAPTRANS";
    case 6: return "OSTN02";
    case 16: return "OSTN15";
    case 7: return "OSI/OSNI";
    case 10:
    case 30: return "10-Parameter";
    case 11: return "Molodensky";
    case 12: return "NTv2 Shift";
    case 13:
    case 15: return "Grid Shift";
    case 14: return "GR3D Shift";
    case 8900: return "Meridian";
    default: return "";
    }
}

int32_t GetShiftParamCount(int32_t type)
{
    switch (type)
    {
    // These types take everything from files and have no parameters.
    case 2:
    case 3:
    case 12:
    case 13:
    case 14:
    case 15: return 0;
    case 4:
    case 5:
    case 8:
    case 10:
    case 30: return 10;
    case 11: return 3;
    case 8900: return 1;
    // Covers types 0, 1, 6, 7, 9, 16, 19 and 20, and also unknown types such as -1.
    default: return 7;
    }
}

bool IsDatumAttachedShiftType(int32_t type)
{
    return type == 3 || type == 8900;
}

bool IsTwoDatumShiftType(int32_t type)
{
    // Types 3, 15 and 8900 stay out: the first and last attach to a single datum and 15 belongs to
    // a projection, each with its own test function. Types 17 and 18 are not used by the built-in
    // table and fail too.
    return type == 0 || type == 1 || type == 2 || (type >= 4 && type <= 14) || type == 16 || type == 19 || type == 20 ||
           type == 30;
}

bool IsCorrectionGridShiftType(int32_t type)
{
    return type == 15;
}

bool IsMeridianShiftType(int32_t type)
{
    return type == 8900;
}

bool IsTimeDependentShiftType(int32_t type)
{
    return type == 20 || type == 30;
}

bool IsGreenwichMeridian(int32_t type, int32_t code)
{
    return type == 8900 && code == 8901;
}

int32_t FindSpheroidId(const std::string& name, double semiMajorAxis, double inverseFlattening)
{
    const auto spheroids = DefaultSpheroidList();
    if (!spheroids)
        return -1;
    // The name wins, and the axes are then not compared, so they can differ from those of the
    // entry returned. They matter only when the name is unknown.
    if (const CSpheroidInfo* byName = spheroids->FindByName(name))
        return byName->m_id;
    if (const CSpheroidInfo* byAxes = spheroids->FindByAxes(semiMajorAxis, inverseFlattening))
        return byAxes->m_id;
    return -1;
}

CString GetShiftDescription(int32_t code)
{
    return WithShift(code, [](const CShiftInfo* info) { return info ? info->description : CString(); });
}

CString GetShiftFileName(int32_t code)
{
    return WithShift(code, [](const CShiftInfo* info) { return info ? info->fileName : CString(); });
}

CString GetShiftName(int32_t code, int32_t type, bool useDescription)
{
    // The type name would read "Meridian" for each prime meridian, so meridians use their own
    // description. The type-name branch never looks at the code.
    return type == 8900 || useDescription ? GetShiftDescription(code) : GetShiftTypeName(type);
}

int GetFixedShiftFiles(int32_t type, CString& file1, CString& file2)
{
    // Names that follow from the type alone. Other types, including 9 and 19, return 0 and leave
    // both outputs untouched.
    switch (type)
    {
    case 4:
    case 5:
    case 8:
        file1 = "RDNAPTRANSX2C.grd";
        file2 = "RDNAPTRANSY2C.grd";
        return 2;
    case 6:
        file1 = "OSTN02E.BIN";
        file2 = "OSTN02N.BIN";
        return 2;
    case 16:
        file1 = "OSTN15E.BIN";
        file2 = "OSTN15N.BIN";
        return 2;
    default: return 0;
    }
}

int MakeShiftFileNames(int32_t type, const CString& base, CString& file1, CString& file2)
{
    const std::string b = base.GetString();
    switch (type)
    {
    case 2:
    case 3:
        file1 = (b + ".las").c_str();
        file2 = (b + ".los").c_str();
        return 2;
    // The suffix is added only when absent, in either case: "abc" becomes "abc.gsb", while
    // "abc.GSB" stays as it is.
    case 12: file1 = (Lower(b).find(".gsb") == std::string::npos ? b + ".gsb" : b).c_str(); return 1;
    case 13:
    case 15:
        file1 = (b + "E.bin").c_str();
        file2 = (b + "N.bin").c_str();
        return 2;
    default: return 0;
    }
}

int GetShiftFiles(int32_t code, int32_t& type, CString& file1, CString& file2)
{
    return WithShift(code, [&](const CShiftInfo* info) {
        if (!info)
        {
            type = -1;
            return -1;
        }
        type = info->type;
        // Fixed names come before the test for an empty file name, because the built-in records of
        // these types have none. Code 55 has type 16 and ends here with OSTN15E.BIN and
        // OSTN15N.BIN.
        if (const int fixed = GetFixedShiftFiles(type, file1, file2))
            return fixed;
        if (type == 8900 || info->fileName.IsEmpty())
            return 0;
        // Code 157 has type 15 and the base "BD72LB72", giving BD72LB72E.bin and BD72LB72N.bin.
        if (const int n = MakeShiftFileNames(type, info->fileName, file1, file2))
            return n;
        // A type without a naming rule, such as 14, uses the recorded name as its single file.
        file1 = info->fileName;
        return 1;
    });
}

std::string FindShiftDataFile(const std::string& name)
{
    if (name.empty())
        return {};
    // A recorded folder is ignored, so a path from another machine is still found by its name.
    // "/x/abc.LAS" is looked up as "abc.LAS" among the NADCON files.
    const std::string bare = BareName(name);
    const std::string ext = Extension(bare);
    const int32_t kind = ext == "las" || ext == "los" ? Rux::geo2::directory_nadcon : Rux::geo2::directory_shift;
    return Rux::geo2::settings::find_file(bare, kind);
}

int VerifyShiftFiles(int32_t code, int32_t type, CString file1, CString file2, CString& report, int reportLevel)
{
    // Returns before the report is cleared, so the caller's text is left alone for these codes.
    if (code <= 0)
        return 0;
    report.Empty();
    int status = 0;
    if (type == -1)
    {
        if (reportLevel != 0)
        {
            report += GetDatumSetupMessage(43024);
            report += "\n";
        }
        status = kShiftCheckUnknownMethod;
    }
    if (!file1.IsEmpty() && !file2.IsEmpty())
    {
        const std::string name1 = BareName(file1.GetString()), name2 = BareName(file2.GetString());
        const bool found1 = !FindShiftDataFile(name1).empty(), found2 = !FindShiftDataFile(name2).empty();
        // One missing file is enough, and the line then names both files of the pair, since a grid
        // needs the two together.
        if (!found1 || !found2)
        {
            if (reportLevel != 0)
                report += Fill(GetDatumSetupMessage(43005), {GetShiftTypeName(type).GetString(), name1, name2}) + "\n";
            status = kShiftCheckFileMissing;
        }
    }
    else if (!file1.IsEmpty())
    {
        const std::string name1 = BareName(file1.GetString());
        if (FindShiftDataFile(name1).empty())
        {
            if (reportLevel != 0)
                report += Fill(GetDatumSetupMessage(43004), {name1}) + "\n";
            status = kShiftCheckFileMissing;
        }
    }
    // The general advice is added once, after the specific lines. At level 0 the report is still
    // empty here, and only the status tells of a failure.
    if (!report.IsEmpty())
    {
        report += "\n";
        report += GetDatumSetupMessage(43000);
        if (reportLevel == 1)
            QLog::LogTextEx(QLog::MaskMessageBox, QLog::Warning, report.GetString());
    }
    return status;
}

int CheckShiftFiles(int32_t code, int reportLevel)
{
    if (code < 1)
        return 0;
    int32_t type = -1;
    CString file1, file2, report;
    // The returned count is not needed: an unknown code sets the type to -1, which
    // VerifyShiftFiles turns into its own status. The names start empty because GetShiftFiles does
    // not clear them.
    GetShiftFiles(code, type, file1, file2);
    return VerifyShiftFiles(code, type, file1, file2, report, reportLevel);
}

CString GetDatumSetupMessage(int id)
{
    if (id < 43000 || id >= 43000 + int(std::size(kMessages)))
        return {};
    return kMessages[id - 43000];
}
