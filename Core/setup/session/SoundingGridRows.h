#pragma once
// The rows of the sounding-grid page's "Systems" grid: for every definition
// that stores data, one row per kind of data its system can grid (bathymetry,
// intensity, dredge head height ...), each naming the layer slot of the
// definition that it edits. A dynamic surface takes echosounders only, one row
// each. The rows also fix up the definitions on the way, as the grid relies on
// it: a single definition always feeds the surface, and a system a grid cannot
// take has its slots or its surface choice cleared.
#include <string>
#include <vector>

class CEsDtmDefList;
class CSysDefList;
class CObsDefList;
class CHdrList;
struct sEsDtmDef;
struct sSysDef;

namespace Rux::SessionSetup
{
struct sGridRowData
{
    int slot = 0;                    // 0 to 4: the definition's layer slot this row edits
    sEsDtmDef* def = nullptr;        // not owned
    const sSysDef* system = nullptr; // not owned
    std::string caption;
};

// System types the rows tell apart.
enum : int
{
    kSystemSinglebeam = 1,
    kSystemMultibeam = 20,
    kSystemSidescanOld = 25,
    kSystemMultiTransducer = 26,
    kSystemSidescan = 27,
    kSystemDredging = 29,
    kSystemMagnetometer = 35,
    kSystemAdcp = 45,
};
// The layer data type a magnetometer's corridor applies to.
inline constexpr int kLayerMagnetometerData = 2;
// The observation type of multibeam snippets.
inline constexpr int kObsMultibeamSnippets = 98;

bool IsSurfaceEchosounder(int systemType);

// format 3 is a dynamic surface; any other format a legacy grid file.
std::vector<sGridRowData> BuildSoundingGridRows(CEsDtmDefList& definitions, const CSysDefList& systems,
                                                const CObsDefList* observations, const CHdrList* header, int gridIndex,
                                                int format);
} // namespace Rux::SessionSetup
