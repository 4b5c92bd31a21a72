/*
 * Decides which rows a design method shows, what a method change clears and which file its layers
 * come from. The method number drives all three, and a number outside 0 to 3 gets just the method
 * row and no layer file.
 */
#include "Core/setup/session/DredgingDesignRules.h"

#include "libraries/cad/file_kinds.h"
#include "libraries/marine/DredgingSetup.h"

namespace Rux::SessionSetup
{
std::vector<eDesignRow> DesignRows(int method)
{
    using R = eDesignRow;
    if (method == 0)
        return {R::Method, R::Separator, R::Depth, R::Separator, R::UnderTolerance, R::OverTolerance};
    if (IsFileDesignMethod(method))
        return {R::Method, R::Separator, R::Design,         R::Layer,
                R::Depth,  R::Separator, R::UnderTolerance, R::OverTolerance};
    return {R::Method};
}

void ChangeDesignMethod(Rux::Dredging::CDredgingDesign& design, int method)
{
    design.Method = method;
    // The old layer index and file belong to the previous method, so they are cleared even when
    // the same method is set again.
    design.Layer = -1;
    design.DesignFile.Empty();
    design.LayerName = method == 0 ? "N/A" : "";
}

std::string LayerSourceFile(const std::string& designFile, int method)
{
    const char* extension = nullptr;
    switch (method)
    {
    case 1: extension = "grd"; break;
    case 2: extension = "pro"; break;
    case 3: extension = Rux::ylm::file_extension(Rux::ylm::kind_design_model); break;
    default: return {};
    }
    if (designFile.empty())
        return {};
    // Only a dot in the file name itself starts an extension.
    const std::size_t slash = designFile.find_last_of("/\\");
    // With method 1, "jobs.v2/area" keeps its whole name and gives "jobs.v2/area.grd", while
    // "jobs/area.xyz" gives "jobs/area.grd".
    const std::size_t dot = designFile.rfind('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? designFile.substr(0, dot)
                                 : designFile;
    return stem + "." + extension;
}

double BoundDredgeTolerance(double value)
{
    // NaN fails the comparison too, so it is stored as 0.
    return value > 0.0 ? value : 0.0;
}
} // namespace Rux::SessionSetup
