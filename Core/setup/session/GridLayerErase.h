#pragma once
// Clearing chosen layers of a legacy sounding grid: the cells of each picked
// layer lose their values and the layer's coarser levels are rebuilt; the
// layers themselves (names, types, quantities) stay in the file.
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

namespace Rux
{
class IProgress;
}

namespace Rux::SessionSetup
{
struct sLayerEraseEntry
{
    int layerIndex = 0;
    std::string name;
    bool erase = false;  // picked by the operator
    bool erased = false; // cleared by the job
};

struct sLayerEraseJob
{
    CString error;
    std::string gridFile;
    std::vector<sLayerEraseEntry> entries;
    Rux::IProgress* progress = nullptr;

    // True when every picked layer was cleared; else false with the reason in error.
    bool Run();
};
} // namespace Rux::SessionSetup
