/*
 * Moves each page's values between the run and its model, member by member. Every CopyOut here
 * writes back the same members its CopyIn read, so a member added to a model has to be added to
 * both, or the operator's edit is dropped on OK. No method checks a value or reports a failure;
 * ranges are the pages' concern. Text is CString in the models and crosses over through c_str()
 * and GetString().
 */
#include "Core/setup/session/SetupPageModels.h"

namespace Rux::SessionSetup
{
void sStoragePageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    databasePath = run.storageDatabasePath.c_str();
    mainGridKind = run.grids.mainGridKind;
    dtmType = run.grids.dtmType;
    sensitivityCorridor = run.grids.sensitivityCorridor;
    // Element i stands for grid i + 1, since grid 0 has mainGridKind. The cast changes only the
    // sign's reading: a kind of -1 is held here as 255, and CopyOut's cast to int8_t makes it -1
    // again.
    for (std::size_t i = 0; i < gridKinds.size(); ++i)
        gridKinds[i] = static_cast<std::uint8_t>(run.grids.gridKinds[i]);
    soundingFiles.clear();
    for (const auto& [grid, file] : run.soundingFiles)
        soundingFiles[grid] = file.c_str();
    dtmPath = run.dtmPath.c_str();
    dtmNamingMode = run.dtmNamingMode;
}

void sStoragePageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.storageDatabasePath = databasePath.GetString();
    run.grids.mainGridKind = mainGridKind;
    run.grids.dtmType = dtmType;
    run.grids.sensitivityCorridor = sensitivityCorridor;
    for (std::size_t i = 0; i < gridKinds.size(); ++i)
        run.grids.gridKinds[i] = static_cast<int8_t>(gridKinds[i]);
    // Emptied first, so a grid whose file was taken out of the model also loses its entry in the
    // run.
    run.soundingFiles.clear();
    for (const auto& [grid, file] : soundingFiles)
        run.soundingFiles[grid] = file.GetString();
    run.dtmPath = dtmPath.GetString();
    run.dtmNamingMode = dtmNamingMode;
}

void sReplayPageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    cycleMode = run.cycleMode;
    maxTriggerFrequency = run.maxTriggerFrequency;
}

void sReplayPageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.cycleMode = cycleMode;
    run.maxTriggerFrequency = maxTriggerFrequency;
}

void sLineOffsetPageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    // Any nonzero number counts as true, and CopyOut writes back 1, so a stored 2 returns as 1.
    fullSearch = run.lineOffset.searchAllSections != 0;
    maxDistanceAcross = run.lineOffset.narrowSearchMaxDistAcross;
    narrowSearchLength = run.lineOffset.narrowSearchDistance;
}

void sLineOffsetPageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.lineOffset.searchAllSections = fullSearch ? 1 : 0;
    run.lineOffset.narrowSearchMaxDistAcross = maxDistanceAcross;
    run.lineOffset.narrowSearchDistance = narrowSearchLength;
}

void sXtfStoragePageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    setup = run.xtfSetup;
}

void sXtfStoragePageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.xtfSetup = setup;
}

void sBargetrackPageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    // The receiver is the target: run is const here, and CopyOut swaps the two sides.
    bargetrack.Copy(run.bargetrack);
}

void sBargetrackPageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.bargetrack.Copy(bargetrack);
}

void sDredgingPageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    setup = run.dredgingSetup;
    materials = run.materials;
}

void sDredgingPageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.dredgingSetup = setup;
    run.materials = materials;
}

void sEventingPageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    // Source first, target second, the reverse of an assignment's reading order.
    Rux::App::CopyEventEntries(run.eventing, templates);
    settings = run.eventingSettings;
}

void sEventingPageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    Rux::App::CopyEventEntries(templates, run.eventing);
    run.eventingSettings = settings;
}

void sMonitoringPageModel::CopyIn(const Rux::App::sSessionSetupRun& run)
{
    monitors.assign(run.monitors);
}

void sMonitoringPageModel::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    run.monitors.assign(monitors);
}
} // namespace Rux::SessionSetup
