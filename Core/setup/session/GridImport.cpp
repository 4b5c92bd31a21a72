/*
 * Checks that a sounding grid can take an import, then fills one of its layers from a points file
 * or from a layer of another grid. Run opens the target, tests its unit mode, the datum and the
 * layer index, and only then passes the target and one settings block to the importer for the
 * chosen format. A failed check or import leaves its text in m_error and makes Run return false,
 * so GetError is to be read after Run.
 */
#include "Core/setup/session/GridImport.h"

#include "libraries/geodesy/chart/ChartDatumAdapter.h"
#include "libraries/grids/GridFormat.h"
#include "libraries/grids/GridIO.h"
#include "libraries/util/Paths.h"

#include <ctime>

namespace Rux::SessionSetup
{
namespace
{
// The importer result that is reported as a cancel by the operator; other non-zero results give
// the general text.
constexpr int kInterrupted = 105;
}

bool CGridImport::Run()
{
    m_error.Empty();
    const CString targetName = GetFileNameFromPath(m_choice.targetFile);
    CRUXGrid target;
    if (!target.Open(m_choice.targetFile.GetString(), false))
    {
        m_error.Format("Could not open sounding grid file '%s'.\nPlease close other utilities using this file first.",
                       targetName.GetString());
        return false;
    }
    if (target.GetGridMode() != 0)
    {
        m_error.Format("The Grid '%s' uses unit type 'Geographical Seconds', this is not supported.",
                       targetName.GetString());
        return false;
    }
    {
        // Only the answer counts: the adapter goes when the check is done.
        const ChartDatumGridOf<CRUXGrid> units(target);
        CChartDatumAdapter adapter(&units);
        // The null test comes first, so Init is not called without a datum.
        if (!m_datum || !adapter.Init(m_datum))
        {
            m_error = "Could not initialize grid units";
            return false;
        }
    }
    // Valid layers run from 0 to the count less one, so the choice's default of -1 is refused
    // here.
    if (m_choice.targetLayer < 0 || m_choice.targetLayer >= target.GetLayerCount())
    {
        m_error = "Unknown";
        return false;
    }
    sGridImportSettings settings;
    settings.format = m_choice.sourceFormat;
    settings.layer = m_choice.targetLayer;
    settings.overwriteMode = m_choice.importMode;
    // Only mode 2, which overwrites older data, turns on time-based writing.
    settings.timeBased = m_choice.importMode == 2 ? 1 : 0;
    settings.soundingTime = static_cast<double>(std::time(nullptr));
    settings.scale = 1.0;

    if (m_choice.sourceFormat == sGridImportChoice::kPoints)
    {
        CRUXGridImportFromPoints importer(&target);
        importer.SetPath(m_choice.sourceFile.GetString());
        importer.SetSettings(settings);
        CTransformDummy identity;
        const int result = importer.ImportPoints(identity, m_progress);
        if (result == kInterrupted)
            m_error = "Interrupted by User";
        else if (result != 0)
            m_error = "Unknown";
        if (result != 0)
            return false;
        // The higher levels depend on the imported points, so they are rebuilt only after an
        // import that ended without error or cancel.
        if (!target.RebuildLevels(m_choice.targetLayer, CRealRectPosUp(), m_progress))
        {
            m_error = "Rebuilding Higher Levels Failed.";
            return false;
        }
        return true;
    }
    if (m_choice.sourceFormat == sGridImportChoice::kGrid)
    {
        const int version = GetGridFileVersion(m_choice.sourceFile.GetString());
        // These two versions are picked out before the general test just to give a more exact
        // message.
        if (version == 19991025 || version == 20030204)
        {
            m_error = "Old Source Grid Version";
            return false;
        }
        if (version != static_cast<int>(RuxGrid::kVersion))
        {
            m_error = "Invalid Source Grid Version";
            return false;
        }
        CRUXGridImportFromGridV6 importer(&target);
        importer.SetPath(m_choice.sourceFile.GetString());
        importer.SetSettings(settings);
        importer.SetSourceLayer(m_choice.sourceLayer);
        const int result = importer.Run(m_progress);
        if (result == kInterrupted)
            m_error = "Interrupted by User";
        else if (result != 0)
            m_error = "Unknown";
        return result == 0;
    }
    return false;
}
} // namespace Rux::SessionSetup
