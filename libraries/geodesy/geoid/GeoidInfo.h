#pragma once
// The definition of one height model: a geoid model (geoid above the
// ellipsoid) or a level model (a further correction from the geoid to a
// height level). It names the model, its calculation method and data source
// (file, kind, unit, storage, datum), carries scale, offset, no-data value and
// accuracy, and the extent of the data grid as the data file's header gives it.
//
// Definitions are made from a model number: the built-in numbers (0, 1, 900,
// 1000, 1900) have fixed definitions, every other number comes from the
// geodetic library's geoid-model catalogue. User model libraries are Linux
// plugins (lib<name>.so in the installation's plugin folder, Rux::suite),
// never a file beside a project or in the working directory.
#include <cstdint>
#include <string>

#include "libraries/geodesy/geoid/GeoidCodes.h"

namespace Rux
{
class IProjectFolders;
namespace geo2
{
class grid_model_parameters;
namespace wkt
{
class geoid_model_info;
}
} // namespace geo2
} // namespace Rux

// The geodetic library must run before the catalogue is read. Its counted
// start lives above this library, so the program hands it in once at start-up
// (both null: the catalogue is read as it stands).
void SetGeoidCatalogueStart(bool (*acquire)(), void (*release)());

// Holds a count of the geodetic library for its lifetime (when a start is set).
class GeoidCatalogueUse
{
public:
    GeoidCatalogueUse();
    ~GeoidCatalogueUse();
    GeoidCatalogueUse(const GeoidCatalogueUse&) = delete;
    GeoidCatalogueUse& operator=(const GeoidCatalogueUse&) = delete;

private:
    void (*m_release)() = nullptr;
};

class CGeoidInfo
{
public:
    CGeoidInfo();
    explicit CGeoidInfo(int modelNumber);
    explicit CGeoidInfo(const Rux::geo2::wkt::geoid_model_info& entry);
    CGeoidInfo(const CGeoidInfo& other);
    CGeoidInfo& operator=(const CGeoidInfo& other);
    ~CGeoidInfo() = default;

    bool HasId(int modelNumber) const { return Id == modelNumber; }
    // False for numbers that are never a model, a missing data file (Status
    // becomes invalid) and a status that is neither fixed nor enabled.
    bool IsUsable();
    // Finds the model's data file: in the project for project-file models,
    // else in the shared geoid folders. settings may be null.
    bool ResolveFile(std::string& path, const Rux::IProjectFolders* settings) const;

    void Reset();
    void LoadFromId(int modelNumber);
    void SetFromGridModel(Rux::geo2::grid_model_parameters parameters);
    // Reads the data grid's extent from the data file's header (per FileOption).
    // A file error is shown through the message-box service and gives false.
    bool ReadFileHeader();
    void UpdateNodeCounts();

    int32_t Status;
    int32_t Id;
    int32_t CalcOption;
    int32_t DataOption;
    int32_t DataField;
    int32_t DataUnit;
    int32_t DataType;
    int32_t DataDatum;
    int32_t FileOption;
    int32_t FileUnit;
    int32_t FileType;
    int32_t FileDatum;
    std::string GeoidName;
    std::string DatumName;
    std::string ShortName;
    std::string GeoidData;
    std::string GeoidFile;
    std::string CalcFunction;
    std::string MinMaxFunction;
    std::string Download;
    std::string Property;
    std::string Reference;
    double Mask;
    double Factor;
    double Offset;
    double StDev;
    double FirstMin;
    double FirstMax;
    double FirstStep;
    double SecondMin;
    double SecondMax;
    double SecondStep;
    int32_t FirstCount;
    int32_t SecondCount;
    int32_t NodeCount;
    int32_t EastFirst;
    int32_t StorageOrder;
    int32_t ValueType;
    int32_t ByteOrder;

private:
    void CopyFrom(const CGeoidInfo& other);
};

bool IsBuiltinHeightModel(int modelNumber);
CGeoidInfo MakeBuiltinHeightModel(int modelNumber);

// The plugin name of a model library named by a definition or catalogue:
// "name", "libname.so" or a path to either gives "name"; a Windows library
// ("x.dll") gives an empty text, since it cannot be loaded here.
std::string GeoidPluginName(const std::string& library);
// True when the model library's plugin file is installed.
bool GeoidPluginExists(const std::string& library);
