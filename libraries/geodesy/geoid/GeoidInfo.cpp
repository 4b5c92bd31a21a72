/*
 * Builds descriptors of height correction models from a model number or a catalogue entry, and
 * fills in the grid extents from the model's own file. Loading by number starts from the defaults,
 * takes a fixed definition for the built-in numbers, and otherwise queries the catalogue while a
 * scoped guard holds it, then reads the file header. FileOption links the steps: it is chosen from
 * the catalogue's grid format and decides how the header bytes are decoded. Node counts are
 * derived from extents and steps, so they have to be recomputed after either changes. Whether the
 * model's file is present is checked separately, when a caller asks if the model is usable.
 */
#include "libraries/geodesy/geoid/GeoidInfo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "libraries/core/Numeric.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "libraries/geodesy/geoid/GeoidFileIo.h"
#include "platform/suite/PluginLibrary.h"

namespace
{

// Process-wide hooks that bracket catalogue access. While g_acquire is null, GeoidCatalogueUse
// calls nothing and stores no release function.
std::atomic<bool (*)()> g_acquire{nullptr};
std::atomic<void (*)()> g_release{nullptr};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only s is lowered, so tail has to be passed in lower case already; ".DLL" as tail would never
// match.
bool EndsWithNoCase(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

// Little-endian (or, swapped, big-endian) numbers of a header buffer.
uint32_t U32(const unsigned char* p, bool swap)
{
    // Assembling byte by byte makes the result independent of host byte order and buffer
    // alignment. The casts come before the shifts because a promoted int could overflow at << 24.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return swap ? __builtin_bswap32(v) : v;
}
int32_t I32(const unsigned char* p, bool swap = false)
{
    return static_cast<int32_t>(U32(p, swap));
}
uint16_t U16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
float F32(const unsigned char* p)
{
    const uint32_t v = U32(p, false);
    float f;
    // The bits are copied with memcpy because reading a uint32_t through a float pointer would
    // break the aliasing rules.
    std::memcpy(&f, &v, 4);
    return f;
}
double F64(const unsigned char* p, bool swap = false)
{
    // The low half comes first in the buffer. For big-endian data the swap covers the full 64
    // bits, which also exchanges the two halves; swapping each half alone would leave them in the
    // wrong order.
    uint64_t v = uint64_t(U32(p, false)) | uint64_t(U32(p + 4, false)) << 32;
    if (swap)
        v = __builtin_bswap64(v);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// The limits function of a model library: six pointers to the extent fields.
using GeoidLimitsFunction = void (*)(double*, double*, double*, double*, double*, double*);

} // namespace

void SetGeoidCatalogueStart(bool (*acquire)(), void (*release)())
{
    g_acquire = acquire;
    g_release = release;
}

// The release function is stored only after acquire returned true, so a failed acquire is never
// paired with a release. Keeping the pointer in the object also means that changing the hooks
// later does not affect which function the destructor calls.
GeoidCatalogueUse::GeoidCatalogueUse()
{
    bool (*acquire)() = g_acquire;
    if (acquire && acquire())
        m_release = g_release;
}

GeoidCatalogueUse::~GeoidCatalogueUse()
{
    if (m_release)
        m_release();
}

// Reduces a library path to the name the plugin loader takes, or to an empty string when it cannot
// name a plugin. A .dll name is refused in any letter case.
std::string GeoidPluginName(const std::string& library)
{
    std::string name = ExtractFileName(library, false);
    if (EndsWithNoCase(name, ".dll"))
        return {};
    // "libabc.so" has 9 characters, so substr(3, 3) gives "abc". The length test keeps "lib.so"
    // whole, since stripping it would leave nothing. Prefix and suffix are matched
    // case-sensitively.
    if (name.size() > 6 && name.compare(0, 3, "lib") == 0 && name.compare(name.size() - 3, 3, ".so") == 0)
        name = name.substr(3, name.size() - 6);
    return Rux::suite::CPluginLibrary::IsBareName(name) ? name : std::string();
}

// Looks for lib<name>.so in the plugin folder without loading it. The error_code overload turns a
// failing file system query into false instead of an exception.
bool GeoidPluginExists(const std::string& library)
{
    const std::string name = GeoidPluginName(library), folder = Rux::suite::GetPluginFolder();
    std::error_code ec;
    return !name.empty() && !folder.empty() && std::filesystem::is_regular_file(folder + "/lib" + name + ".so", ec);
}

// Has to stay in step with the switch in MakeBuiltinHeightModel: a number added here without its
// own case there falls into the default branch and becomes a vertical offset model.
bool IsBuiltinHeightModel(int n)
{
    return n == 0 || n == 1 || n == 900 || n == 1000 || n == 1900;
}

// Any other number yields the plain Reset state with Id 0. Model 0 keeps the names set by Reset,
// and 900 and 1900 differ only in Id, GeoidName and DatumName.
CGeoidInfo MakeBuiltinHeightModel(int n)
{
    CGeoidInfo d;
    if (!IsBuiltinHeightModel(n))
        return d;
    d.Id = n;
    d.Status = kGeoidStatusFixed;
    switch (n)
    {
    case 0: d.StDev = 0.0; break;
    case 1:
        d.DatumName = "Manual Height Offset";
        d.ShortName = "Manual Offset";
        d.StDev = 0.1;
        break;
    case 1000:
        d.GeoidName = "Vertical Datum";
        d.DatumName = "No Height Level Correction Applied";
        d.ShortName = "No Level Correction";
        d.StDev = 0.0;
        break;
    default: // 900 and 1900: the project's vertical offset model
        d.GeoidName = n == 900 ? "Local Geoid Height Model - YLM Vertical Offset Model"
                               : "Local Height Level Model - YLM Vertical Offset Model";
        d.DatumName =
            n == 900 ? "Geoid Height - YLM Vertical Offset Model" : "Height Level - YLM Vertical Offset Model";
        d.ShortName = "YLM Vertical Offset Model";
        d.CalcOption = kGeoidCalcTin;
        d.FileOption = 42;
        d.FileUnit = kGeoidUnitMeters;
        d.FileType = kGeoidTypeBinary;
        d.FileDatum = kGeoidDatumSurvey;
        d.StDev = 0.05;
        break;
    }
    return d;
}

CGeoidInfo::CGeoidInfo()
{
    Reset();
}

CGeoidInfo::CGeoidInfo(int modelNumber)
{
    LoadFromId(modelNumber);
}

// SetFromGridModel leaves fields alone when the entry has no value for them, so Reset must run
// first to give them defaults.
CGeoidInfo::CGeoidInfo(const Rux::geo2::wkt::geoid_model_info& entry)
{
    Reset();
    SetFromGridModel(entry.to_grid_model_parameters());
}

CGeoidInfo::CGeoidInfo(const CGeoidInfo& other)
{
    Reset();
    CopyFrom(other);
}

CGeoidInfo& CGeoidInfo::operator=(const CGeoidInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Assignment carries over only what is listed here, so a new field needs a line here and one in
// Reset. The node counts are recomputed rather than copied because they follow from the extents
// and steps.
void CGeoidInfo::CopyFrom(const CGeoidInfo& o)
{
    Status = o.Status;
    Id = o.Id;
    CalcOption = o.CalcOption;
    DataOption = o.DataOption;
    DataField = o.DataField;
    DataUnit = o.DataUnit;
    DataType = o.DataType;
    DataDatum = o.DataDatum;
    FileOption = o.FileOption;
    FileUnit = o.FileUnit;
    FileType = o.FileType;
    FileDatum = o.FileDatum;
    GeoidName = o.GeoidName;
    DatumName = o.DatumName;
    ShortName = o.ShortName;
    GeoidData = o.GeoidData;
    GeoidFile = o.GeoidFile;
    CalcFunction = o.CalcFunction;
    MinMaxFunction = o.MinMaxFunction;
    Download = o.Download;
    Property = o.Property;
    Reference = o.Reference;
    Mask = o.Mask;
    Factor = o.Factor;
    Offset = o.Offset;
    StDev = o.StDev;
    FirstMin = o.FirstMin;
    FirstMax = o.FirstMax;
    FirstStep = o.FirstStep;
    SecondMin = o.SecondMin;
    SecondMax = o.SecondMax;
    SecondStep = o.SecondStep;
    EastFirst = o.EastFirst;
    StorageOrder = o.StorageOrder;
    ValueType = o.ValueType;
    ByteOrder = o.ByteOrder;
    UpdateNodeCounts();
}

void CGeoidInfo::Reset()
{
    Status = 0;
    Id = 0;
    CalcOption = 0;
    DataOption = 0;
    DataField = -1;
    DataUnit = -1;
    DataType = -1;
    DataDatum = 0;
    FileOption = 0;
    FileUnit = -1;
    FileType = -1;
    FileDatum = 0;
    GeoidName = "Datum Ellipsoid";
    DatumName = "Undefined or Horizontal Datum";
    ShortName = "Horizontal Datum";
    GeoidData.clear();
    GeoidFile.clear();
    CalcFunction.clear();
    MinMaxFunction.clear();
    Download.clear();
    Property.clear();
    Reference.clear();
    // Mask and StDev keep these values unless the catalogue entry supplies its own; some header
    // formats later replace Mask again.
    Mask = -999.0;
    Factor = 1.0;
    Offset = 0.0;
    StDev = 0.0;
    FirstMin = -90.0;
    FirstMax = 90.0;
    // A zero step means the grid spacing is unknown, which makes UpdateNodeCounts report -999 for
    // all the counts.
    FirstStep = 0.0;
    SecondMin = -180.0;
    SecondMax = 180.0;
    SecondStep = 0.0;
    EastFirst = 0;
    StorageOrder = 0;
    ValueType = 0;
    ByteOrder = 0;
    UpdateNodeCounts();
}

// Extents include both end nodes, hence the + 1: -90 to 90 at step 0.25 gives 180 / 0.25 + 1 =
// 721, and -180 to 180 gives 1441, so NodeCount is 1038961. Rounding absorbs steps such as 1/60
// that have no exact binary form.
void CGeoidInfo::UpdateNodeCounts()
{
    FirstCount = SecondCount = NodeCount = -999;
    // Written as negated comparisons so that a NaN step, for which every comparison is false, also
    // ends here.
    if (!(FirstStep > 0.0) || !(SecondStep > 0.0))
        return;
    // Extents from a file may be anything: counts that do not fit stay unknown.
    const double first = std::round((FirstMax - FirstMin) / FirstStep) + 1.0;
    const double second = std::round((SecondMax - SecondMin) / SecondStep) + 1.0;
    // The product is tested as a double before the int multiplication below, which could otherwise
    // overflow. Infinity and NaN fail these tests too.
    if (!(std::fabs(first) < 2147483647.0) || !(std::fabs(second) < 2147483647.0) ||
        !(std::fabs(first * second) < 2147483647.0))
        return;
    FirstCount = RoundToInt((FirstMax - FirstMin) / FirstStep) + 1;
    SecondCount = RoundToInt((SecondMax - SecondMin) / SecondStep) + 1;
    NodeCount = FirstCount * SecondCount;
}

// Negative and unknown numbers leave the default state with Id 0. Built-in numbers are settled
// before the catalogue is acquired.
void CGeoidInfo::LoadFromId(int n)
{
    Reset();
    if (n < 0)
        return;
    Id = n;
    if (IsBuiltinHeightModel(n))
    {
        *this = MakeBuiltinHeightModel(n);
        return;
    }
    // Declared before the entry so that it is destroyed after it: the catalogue stays held until
    // the last use of its data.
    GeoidCatalogueUse use;
    const Rux::geo2::geoid_model_list* list = Rux::geo2::default_geoid_model_list();
    const auto entry = list ? list->from_id(Rux::geo2::wkt::to_model_id(n)) : nullptr;
    if (!entry)
    {
        Reset();
        return;
    }
    SetFromGridModel(entry->to_grid_model_parameters());
    // The result is ignored on purpose of the flow: without a readable header the model keeps its
    // catalogue fields, and the node counts below are computed from whatever extents are set.
    ReadFileHeader();
    UpdateNodeCounts();
}

// Translates catalogue parameters into the descriptor's own codes without resetting first, so
// callers do that. A built-in model code discards the other parameters in favour of the fixed
// definition.
void CGeoidInfo::SetFromGridModel(Rux::geo2::grid_model_parameters p)
{
    namespace g = Rux::geo2;
    const int c = p.model_code();
    if (IsBuiltinHeightModel(c))
    {
        *this = MakeBuiltinHeightModel(c);
        return;
    }
    Status = kGeoidStatusEnabled;
    Id = c;
    switch (p.interpolation())
    {
    case g::interpolation_spline: CalcOption = kGeoidCalcSpline; break;
    case g::interpolation_tin: CalcOption = kGeoidCalcTin; break;
    default: CalcOption = kGeoidCalcBilinear; break;
    }
    // The number chosen here selects the header layout in ReadFileHeader. Unlisted formats are
    // treated as 10, while 42 has no header layout there and makes that method return false.
    switch (p.grid_format())
    {
    case g::grid_format_lllldd: FileOption = 11; break;
    case g::grid_format_ife: FileOption = 12; break;
    case g::grid_format_ngs: FileOption = 13; break;
    case g::grid_format_nga: FileOption = 16; break;
    case g::grid_format_nrcan: FileOption = 17; break;
    case g::grid_format_dsbb: FileOption = 19; break;
    case g::grid_format_gtx: FileOption = 28; break;
    case g::grid_format_eednnd: FileOption = 20; break;
    case g::grid_format_eenndd: FileOption = 21; break;
    case g::grid_format_ylm: FileOption = 42; break;
    default: FileOption = 10; break;
    }
    switch (p.coordinate_unit_code())
    {
    case g::grid_unit_seconds: FileUnit = kGeoidUnitSeconds; break;
    case g::grid_unit_metres: FileUnit = kGeoidUnitMeters; break;
    case g::grid_unit_units: FileUnit = kGeoidUnitUnits; break;
    default: FileUnit = kGeoidUnitDegrees; break;
    }
    FileType = kGeoidTypeBinary;
    const g::datum_ellipsoid e = p.ellipsoid();
    // The order matters when an ellipsoid passes both tests, as WGS84 and GRS80 are almost
    // identical: WGS84 then wins.
    FileDatum = e.is_wgs84(3, 0.0001) ? kGeoidDatumWgs84 : e.is_grs80(3, 0.0001) ? kGeoidDatumGrs80 : kGeoidDatumSurvey;
    const std::string name = p.name;
    if (!name.empty())
        GeoidName = DatumName = name;
    const std::string file = p.model_file();
    if (!file.empty())
    {
        ShortName = ExtractFileName(file, true);
        if (!p.area.name.empty())
            ShortName += " (" + p.area.name + ")";
        // An empty result means the file was not found; ReadFileHeader then returns false before
        // trying to open anything.
        GeoidFile = ResolveGeoidFile(file, {});
    }
    else if (!name.empty())
        ShortName = name;
    // Asking has_parameter first keeps the Reset defaults for entries that do not state a mask or
    // an accuracy.
    if (p.has_parameter(g::grid_model_parameter::data_mask))
        Mask = p.data_mask();
    if (p.has_parameter(g::grid_model_parameter::transformation_accuracy))
        StDev = p.transformation_accuracy();
}

// Fills extents, steps and layout codes from the file or model library. Node counts are not
// touched, so the caller runs UpdateNodeCounts afterwards. A false result does not mean the object
// is unchanged: several formats store extents before their last check.
bool CGeoidInfo::ReadFileHeader()
{
    if (FileOption == 0)
        return true;
    if (FileOption >= 1 && FileOption <= 3)
    {
        if (GeoidFile.empty() || MinMaxFunction.empty())
            return false;
        Rux::suite::CPluginLibrary library;
        const std::string plugin = GeoidPluginName(GeoidFile);
        if (plugin.empty() || !library.Load(plugin))
            return false;
        // The function pointer belongs to the loaded plugin, so it is called while the library
        // object is still in scope.
        if (auto limits = reinterpret_cast<GeoidLimitsFunction>(library.Symbol(MinMaxFunction.c_str())))
            limits(&FirstMin, &FirstMax, &FirstStep, &SecondMin, &SecondMax, &SecondStep);
        EastFirst = 0;
        StorageOrder = -1;
        ValueType = -1;
        return true;
    }
    // Options without a case in the switch below are turned away before the file is opened.
    static constexpr int kKnown[] = {10, 11, 12, 13, 16, 17, 19, 20, 21, 25, 26, 28};
    if (std::find(std::begin(kKnown), std::end(kKnown), FileOption) == std::end(kKnown))
        return false;
    if (GeoidFile.empty())
        return false;
    GeoidDataFile file;
    GeoidFileError error;
    if (!file.Open(GeoidFile, GeoidDataFile::ReadShared, &error))
        return false;
    // For read errors only: it closes off the file and shows the error. A failed Open or an
    // unsupported header value returns false without a message.
    auto fail = [&]() {
        file.Abort();
        ShowGeoidFileError(error);
        return false;
    };
    auto codes = [&](int east, int order, int type) {
        EastFirst = east;
        StorageOrder = order;
        ValueType = type;
    };
    unsigned char h[72] = {};
    switch (FileOption)
    {
    case 10:
    case 11:
    case 20:
    case 21:
    case 25:
    case 26: {
        // ReadSome is used because a file shorter than the 24-byte header is accepted: the layout
        // codes are set and the extents stay as they were. Only a negative count is an error.
        const long got = file.ReadSome(0, h, 24, &error);
        if (got < 0)
            return fail();
        const bool east = FileOption >= 20;
        codes(east ? 1 : 0, 0, 0);
        if (got < 24)
            return true;
        double f[6];
        // Options below 20 store arc seconds, so 324000 becomes 90 degrees; from 20 on the values
        // are taken unchanged.
        for (int i = 0; i < 6; ++i)
            f[i] = F32(h + 4 * i) / (east ? 1.0 : 3600.0);
        // These three options store both ranges first and the two steps last; the others store
        // each range followed directly by its step.
        const bool lllldd = FileOption == 11 || FileOption == 21 || FileOption == 26;
        FirstMin = f[0];
        FirstMax = f[1];
        if (lllldd)
        {
            SecondMin = f[2];
            SecondMax = f[3];
            FirstStep = f[4];
            SecondStep = f[5];
        }
        else
        {
            FirstStep = f[2];
            SecondMin = f[3];
            SecondMax = f[4];
            SecondStep = f[5];
        }
        return true;
    }
    case 12: {
        if (!file.ReadAt(0, h, 72, &error))
            return fail();
        double a[6];
        for (int i = 0; i < 6; ++i)
        {
            const int32_t d = I32(h + 12 * i), m = I32(h + 12 * i + 4), u = I32(h + 12 * i + 8);
            // Degrees, minutes and ten-thousandths of a second are summed as magnitudes, and the
            // sign of the degrees is applied afterwards, so that minutes move a negative angle
            // away from zero. For example -33, 30, 180000 gives 33 + 0.5 + 0.005, stored as
            // -33.505.
            const double v =
                std::fabs(double(d)) + std::fabs(double(m)) / 60.0 + std::fabs(double(u)) / 3600.0 / 10000.0;
            a[i] = d < 0 ? -v : v;
        }
        FirstMin = a[0];
        FirstMax = a[1];
        SecondMin = a[2];
        SecondMax = a[3];
        FirstStep = a[4];
        SecondStep = a[5];
        codes(0, 0, 2);
        return true;
    }
    case 13: {
        if (!file.ReadAt(0, h, 44, &error))
            return fail();
        FirstMin = F64(h);
        SecondMin = F64(h + 8);
        FirstStep = F64(h + 16);
        SecondStep = F64(h + 24);
        const int32_t rows = I32(h + 32), cols = I32(h + 36), kind = I32(h + 40);
        // The header holds a start, a step and a count, so the far edge is derived: 3 rows from 40
        // at step 0.5 end at 41. Subtracting 1.0 keeps the arithmetic in double.
        FirstMax = (rows - 1.0) * FirstStep + FirstMin;
        SecondMax = (cols - 1.0) * SecondStep + SecondMin;
        if (kind != 1)
        {
            ByteOrder = -1;
            return false;
        }
        codes(0, 1, 0);
        return true;
    }
    case 16: {
        if (!file.ReadAt(0, h, 4, &error))
            return fail();
        // The first integer divided by 4 gives the number of 4-byte values around the full circle:
        // 34560 gives 8640 and a step of 360 / 8640, or 2.5 minutes; 86400 gives 21600 and a step
        // of 1 minute. Other values are refused, and the extents are constants.
        const int32_t n = I32(h) / 4;
        if (n != 8640 && n != 21600)
        {
            ByteOrder = -1;
            return false;
        }
        FirstMin = -90.0;
        FirstMax = 90.0;
        SecondMin = 0.0;
        SecondMax = 360.0;
        FirstStep = SecondStep = 360.0 / n;
        codes(0, 0, 0);
        return true;
    }
    case 17: {
        if (!file.ReadAt(0, h, 34, &error))
            return fail();
        FirstMin = I32(h) / 3600.0;
        FirstMax = I32(h + 4) / 3600.0;
        SecondMin = I32(h + 8) / 3600.0;
        SecondMax = I32(h + 12) / 3600.0;
        FirstStep = U16(h + 16) / 3600.0;
        SecondStep = U16(h + 18) / 3600.0;
        const double s = F64(h + 24);
        const int dataSize = static_cast<int16_t>(U16(h + 32));
        if (dataSize != 4)
            return false;
        // The header stores a divisor while Factor is a multiplier, and a zero divisor counts as
        // no scaling. Mask is put in scaled units as well: a divisor of 1000 gives Factor 0.001
        // and Mask 9.999.
        Factor = s == 0.0 ? 1.0 : 1.0 / s;
        Mask = 9999.0 * Factor;
        codes(0, 0, 2);
        return true;
    }
    case 19: {
        if (!file.ReadAt(0, h, 56, &error))
            return fail();
        const int nx = static_cast<int16_t>(U16(h + 4)), ny = static_cast<int16_t>(U16(h + 6));
        const double xlo = F64(h + 8), xhi = F64(h + 16), ylo = F64(h + 24), yhi = F64(h + 32);
        // The header lists x before y, whereas First holds the y range and Second the x range,
        // hence the crossed assignments.
        SecondMin = xlo;
        SecondMax = xhi;
        FirstMin = ylo;
        FirstMax = yhi;
        // n nodes span n - 1 intervals, so a count of 1 would divide by zero. Such a grid keeps
        // its previous step and is refused below.
        if (nx > 1)
            SecondStep = (xhi - xlo) / (nx - 1);
        if (ny > 1)
            FirstStep = (yhi - ylo) / (ny - 1);
        if (nx <= 1 || ny <= 1)
            return false;
        codes(0, 1, 0);
        return true;
    }
    case 28: {
        if (!file.ReadAt(0, h, 40, &error))
            return fail();
        uint32_t rows = U32(h + 32, false), cols = U32(h + 36, false);
        // Byte order is inferred from the counts: a count below 65536 has an empty upper half when
        // read in the right order. 721 stored big-endian reads as 0xD1020000, so the upper half is
        // set and everything is swapped.
        const bool big = (rows >> 16) != 0 || (cols >> 16) != 0;
        if (big)
        {
            ByteOrder = -1;
            rows = __builtin_bswap32(rows);
            cols = __builtin_bswap32(cols);
        }
        FirstMin = F64(h, big);
        SecondMin = F64(h + 8, big);
        FirstStep = F64(h + 16, big);
        SecondStep = F64(h + 24, big);
        FirstMax = double(uint32_t(rows - 1u)) * FirstStep + FirstMin;
        SecondMax = double(uint32_t(cols - 1u)) * SecondStep + SecondMin;
        const std::string lower = Lower(GeoidFile);
        // For these grids the factor changes sign and is scaled by a thousandth, 1.0 becoming
        // -0.001. The comparison stops a second header read on the same object from applying it
        // again.
        if ((lower.find("vertcon") != std::string::npos || lower.find("vcn") != std::string::npos) && Factor != -0.001)
            Factor *= -0.001;
        Mask = -88.8888;
        codes(0, 1, 0);
        return true;
    }
    }
    return false;
}

// Not const, because a missing file also sets Status to invalid, and nothing here restores it if
// the file turns up later. Numbers 999 and from 1999 up are refused outright, while 1000 and 1900
// pass this test.
bool CGeoidInfo::IsUsable()
{
    if (Id < 0 || Id == 999 || Id >= 1999)
        return false;
    if (!GeoidFile.empty())
    {
        // A model library is there when its plugin is installed; a data file when it exists.
        const bool library = FileOption >= 1 && FileOption <= 3;
        std::error_code ec;
        const bool exists = library ? GeoidPluginExists(GeoidFile) : std::filesystem::exists(GeoidFile, ec);
        if (!exists)
        {
            Status = kGeoidStatusInvalid;
            return false;
        }
    }
    return IsActiveStatus(Status);
}

// On success path receives the located file. On failure it is left unchanged for project-file
// models, but set to the unresolved GeoidFile for the others.
bool CGeoidInfo::ResolveFile(std::string& path, const Rux::IProjectFolders* settings) const
{
    if (path.empty())
        return false;
    if (IsProjectFileCalc(CalcOption))
    {
        // Declared outside the if block so that the folders object created there outlives it;
        // settings is only a raw pointer into it.
        std::shared_ptr<Rux::IProjectFolders> current;
        if (!settings)
        {
            current = Rux::CreateProjectFolders();
            settings = current.get();
        }
        const std::string found = FindProjectGeoidFile(path, settings);
        if (found.empty())
            return false;
        path = found;
        return true;
    }
    // Here the incoming path only has to be non-empty; the lookup itself uses GeoidFile.
    const std::string resolved = ResolveGeoidFile(GeoidFile, {});
    if (resolved.empty())
    {
        path = GeoidFile;
        return false;
    }
    path = resolved;
    return true;
}
