/*
 * Keeps one process-wide count of users and starts or stops the geodetic library as that count
 * leaves or returns to zero. Acquire, release, refresh and the count query share one mutex, so the
 * count and the ownership flag change together. The model queries read the library's default lists
 * without that lock.
 */
#include "libraries/geodesy/datum/GeodeticLibrary.h"

#include <exception>
#include <mutex>
#include <string>

#include "libraries/core/QLog.h"
#include "libraries/geodesy/classic/SpheroidList.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/settings.h"

namespace
{
std::mutex g_lock;
int g_users = 0;
// Whether the running library was started by these functions (and so may be stopped by them).
bool g_startedHere = false;

// The caller must hold g_lock; std::mutex is not recursive, so locking again here would be an
// error.
bool StartLocked()
{
    if (g_users == 0 && !Rux::geo2::geo2_is_initialized())
    {
        try
        {
            Rux::geo2::geo2_initialize();
        }
        catch (const std::exception& e)
        {
            QLog::LogText(QLog::Error, std::string("AcquireGeodeticLibrary - ") + e.what());
            return false;
        }
        // Reached only when the start did not throw; a failed start leaves flag and count
        // unchanged, and a later acquire tries again.
        g_startedHere = true;
    }
    ++g_users;
    return true;
}
} // namespace

bool AcquireGeodeticLibrary()
{
    std::lock_guard lock(g_lock);
    return StartLocked();
}

void ReleaseGeodeticLibrary()
{
    std::lock_guard lock(g_lock);
    // A surplus release is ignored, so the count cannot go negative.
    if (g_users == 0)
        return;
    if (--g_users == 0 && g_startedHere)
    {
        g_startedHere = false;
        // The next start reads the installation's spheroid list again.
        ForgetDefaultSpheroidList();
        if (Rux::geo2::geo2_is_initialized())
            Rux::geo2::geo2_terminate();
    }
}

bool RefreshGeodeticLibrary()
{
    std::lock_guard lock(g_lock);
    // This path takes a count that must be released; the reload below leaves the count alone.
    if (!g_startedHere)
        return StartLocked();
    ForgetDefaultSpheroidList();
    try
    {
        Rux::geo2::settings::load();
        Rux::geo2::restart_model_lists();
    }
    catch (const std::exception& e)
    {
        QLog::LogText(QLog::Error, std::string("RefreshGeodeticLibrary - ") + e.what());
        return false;
    }
    return true;
}

int GeodeticLibraryUsers()
{
    std::lock_guard lock(g_lock);
    return g_users;
}

bool HasGeoidModels()
{
    const auto* list = Rux::geo2::default_geoid_model_list();
    // A null list counts as having no models.
    return list && !list->empty();
}

bool HasShiftModels()
{
    const auto* list = Rux::geo2::default_shift_model_list();
    return list && !list->empty();
}
