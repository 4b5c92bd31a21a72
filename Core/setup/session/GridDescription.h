#pragma once
// A legacy sounding grid as the grid dialogs and the terrain lists hold it:
// the header values, and per layer its name, data type and the quantities a
// cell keeps. The same record serves three ends: the create dialog fills it
// from the operator's choices and writes a new file from it; the import
// dialog and the terrain and monitoring pages read existing files into it;
// the layer lists turn a terrain file (grid, design model, line-database
// project) into the choices a page offers, with the layer ids a terrain
// definition stores (statistic in the high 16 bits, layer in the low 16).
//
// Everything here reads outside files: a file that cannot be opened or is
// damaged gives empty lists or a false result, never a crash.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>
#include <vector>

class CRUXGrid;
class CYlmFile;
class CTMProjectFile;

namespace Rux::SessionSetup
{
// One layer. The six quantity flags are consecutive bytes in this order and
// are handed around as a six-byte array (value, hit count, 95 % confidence,
// minimum/maximum, date, quality flag).
struct sGridLayerDef
{
    enum : std::uint32_t
    {
        kExisting = 0,
        kNew = 1,
        kRemoved = 2,
    };
    std::uint32_t state = 0;
    std::uint8_t value = 0;
    std::uint8_t hitCount = 0;
    std::uint8_t confidence95 = 0;
    std::uint8_t minMax = 0;
    std::uint8_t date = 0;
    std::uint8_t quality = 0;
    std::uint32_t configuration = 0;
    CString name;
    int dataType = 0; // 0 bathymetric, 1 side scan, 2 magnetometer, 3 other

    // Ranges of the cell quantities (ScanLayerRanges).
    int valueMin = 0, valueMax = 0;
    int minQuantityMin = 0, minQuantityMax = 0;
    int maxQuantityMin = 0, maxQuantityMax = 0;
    int hitCountMin = 0, hitCountMax = 0;
    int dateMin = 0, dateMax = 0;

    const std::uint8_t* Flags() const { return &value; }
    std::uint8_t* Flags() { return &value; }
};
static_assert(offsetof(sGridLayerDef, quality) - offsetof(sGridLayerDef, value) == 5,
              "the quantity flags are one six-byte array");

// Layer configurations of a new layer.
enum : int
{
    kConfigMinimum = 0,
    kConfigSimple = 1,
    kConfigStandard = 2,
    kConfigExtended = 3,
    kConfigComplete = 4,
    kConfigUserDefined = 5,
};
inline constexpr int kMaxGridLayers = 25;

struct sGridDescription
{
    int unitType = 0; // 0 survey units, 1 geographical seconds
    double originX = 0.0, originY = 0.0;
    double baseCellSize = 0.5; // in seconds for unit type 1
    CString fileName;
    bool originFixed = false;
    std::vector<sGridLayerDef> layers;
    CRUXGrid* grid = nullptr; // the grid last read, not owned

    // The description of an open grid; with ranges every layer's cells are scanned.
    void ReadFromGrid(CRUXGrid& source, bool withRanges);
    void ScanLayerRanges(sGridLayerDef& layer, int layerIndex);
};

// A new layer (state 1) of a configuration, data type 0, storing the value.
sGridLayerDef MakeNewLayer(const CString& name, int configuration);

// The text of a configuration 0..5, empty for any other number.
CString GetLayerConfigurationName(int configuration);
// The grid's field list (value kinds) of a layer: the configuration's fixed
// list, or for a user-defined layer the list its flags give. Empty for an
// unknown configuration.
std::vector<int> LayerValueKinds(int configuration, const std::uint8_t flags[6]);
// Adds one layer to an open grid; false for an unknown configuration or when
// the grid refuses it.
bool AddLayerToGrid(CRUXGrid& grid, const CString& name, int configuration, const std::uint8_t flags[6]);

// Why CreateGridFile refused or failed.
enum class eCreateGridResult
{
    kDone,
    kBadCellSize,   // a base cell size of 0 or less (or not a number)
    kNoLayers,      // no layer to add, or more than 25
    kCannotCreate,  // the file (or its temporary) could not be written
    kLayerRefused,  // the grid refused a layer
    kCannotReplace, // the finished grid could not take the target's place
};
// Writes the description's layers (state 1) into a new grid file. The grid is
// built in a temporary file beside the target and renamed over it only when
// every step succeeded, so a failure leaves an existing file as it was.
// originSpecified sets the description's origin (without snapping).
eCreateGridResult CreateGridFile(const sGridDescription& description, bool originSpecified);

// The masked-edit angle kind of a latitude/longitude display format: 7
// degrees and decimal minutes, 8 decimal degrees, 6 degrees, minutes and seconds.
int GetAngleMaskKind(int format);

// Layer lists of terrain files. Both lists are emptied first; a file that is
// not recognised (wrong extension, cannot be opened) leaves them empty.
void ListGridLayers(const CString& path, std::vector<CString>& texts, std::vector<std::uint32_t>& ids,
                    bool withStatistics);
void ListYlmDesignLayers(CYlmFile* openFile, const CString& path, std::vector<CString>& texts,
                         std::vector<std::uint32_t>& ids);
void ListProjectDtmLayers(CTMProjectFile* openProject, const CString& path, std::vector<CString>& texts,
                          std::vector<std::uint32_t>& ids);
} // namespace Rux::SessionSetup
