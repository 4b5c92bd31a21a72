/*
 * Opens the grid for writing and erases the picked layers one after another with a single eraser,
 * which is pointed at the next layer before each call. The first bad index or failed erase stops
 * the job with that layer's name as the error, while entries done before it keep their erased
 * mark.
 */
#include "Core/setup/session/GridLayerErase.h"

#include "libraries/grids/Grid.h"
#include "libraries/grids/GridEraser.h"
#include "libraries/util/Paths.h"

namespace Rux::SessionSetup
{
bool sLayerEraseJob::Run()
{
    CRUXGrid grid;
    if (!grid.Open(gridFile, false))
    {
        error.Format("Could not open sounding grid file '%s'.\nPlease close other utilities using this file first.",
                     GetFileNameFromPath(gridFile.c_str()).GetString());
        return false;
    }
    CRUXGridEraser eraser(&grid);
    for (sLayerEraseEntry& entry : entries)
    {
        if (!entry.erase)
            continue;
        // The index is checked against the opened file, as the entry list may not match its
        // layers.
        if (entry.layerIndex < 0 || entry.layerIndex >= grid.GetLayerCount())
        {
            error.Format("%s", entry.name.c_str());
            return false;
        }
        eraser.m_layer = entry.layerIndex;
        if (!eraser.Erase(progress))
        {
            error.Format("%s", entry.name.c_str());
            return false;
        }
        entry.erased = true;
    }
    grid.Close();
    return true;
}
} // namespace Rux::SessionSetup
