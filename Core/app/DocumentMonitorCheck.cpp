// The document's check of its seabed-collision monitors against the storage
// grid and the session's terrains, run after the session setup and when the
// frame has loaded the settings.
#include "Core/app/ControllerDoc.h"
#include "Core/session/SeabedChecks.h"
#include "libraries/core/QLog.h"
#include "libraries/ipc/MonitorSettings.h"

#include <algorithm>
#include <vector>

namespace Rux::App
{
// Returns true when at least one seabed monitor was changed or found invalid, after a warning for
// each; false means that nothing was reported.
bool CControllerDoc::CheckMonitorSettings()
{
    Rux::Monitor::CMonitorSettingsCollection& monitors = m_computationLists.m_monitorSettings;
    const int mainKind = m_storage.GridKind(0);
    // For a main grid kind other than 1 or 3 the name stays empty, and the storage check below
    // still runs with it.
    const std::string storageGrid = mainKind == 1 || mainKind == 3 ? m_storage.GetSoundingFile(0) : std::string();
    std::vector<uint32_t> invalid;
    bool reported = false;
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        // Monitors of other types give null here and are left alone.
        auto* seabed = dynamic_cast<Rux::Monitor::CSeabedCollisionSettings*>(monitors.at(static_cast<uint32_t>(i)));
        if (!seabed)
            continue;
        int result = Rux::Session::CheckSeabedStorageGrid(storageGrid, *seabed);
        // An invalid storage result is final and skips the terrain check. Otherwise the larger
        // result wins, which needs the constants to rise with severity: a change found in the
        // first check must outlast an unchanged second one.
        if (result != Rux::Session::kSeabedInvalid)
            result = std::max(result, Rux::Session::CheckSeabedTerrain(m_session, *seabed));
        const std::string name = seabed->get_name();
        if (result == Rux::Session::kSeabedChanged)
            QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                        "Monitor '%s' was modified due to configuration changes.\nPlease check your monitor settings.",
                        name.c_str());
        else if (result == Rux::Session::kSeabedInvalid)
        {
            QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                        "Monitor '%s' was invalid and has been removed.\nPlease check your monitor settings.",
                        name.c_str());
            // Only the id is noted, since removing here would alter the collection while the loop
            // indexes it.
            invalid.push_back(seabed->get_id());
        }
        reported = reported || result != Rux::Session::kSeabedUnchanged;
    }
    for (uint32_t id : invalid)
        monitors.remove(id);
    return reported;
}
} // namespace Rux::App
