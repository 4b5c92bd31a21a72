#pragma once
// The rules of the dredging design page without its grid: which rows a
// design method shows, what a change of method resets, the file whose layers
// a method lists, and the bounds of the typed tolerances.
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

namespace Rux::Dredging
{
class CDredgingDesign;
}

namespace Rux::SessionSetup
{
enum class eDesignRow
{
    Method,
    Separator,
    Design,
    Layer,
    Depth, // "Use Clipping Depth" for a file method, "Manual Depth" for method 0
    UnderTolerance,
    OverTolerance,
};

// The stored methods, in the order the Design Method combo offers them.
struct sDesignMethodOption
{
    const char* text;
    int method;
};
inline constexpr sDesignMethodOption kDesignMethodOptions[] = {
    {"Manual Depth", 0}, {"From Grid File", 1}, {"From Design file", 3}, {"From Terramodel file", 2}};

inline bool IsFileDesignMethod(int method)
{
    return method >= 1 && method <= 3;
}
std::vector<eDesignRow> DesignRows(int method);

// A new method forgets the layer and the file: a file method needs a file
// chosen again; the manual method names its layer "N/A".
void ChangeDesignMethod(Rux::Dredging::CDredgingDesign& design, int method);

// The file the Layer options are read from: the design file with the
// method's extension ("grd", the design-model extension, "pro"); empty for
// the manual method or an empty design file.
std::string LayerSourceFile(const std::string& designFile, int method);

// Tolerances are never negative: anything not above 0 stores 0.
double BoundDredgeTolerance(double value);
} // namespace Rux::SessionSetup
