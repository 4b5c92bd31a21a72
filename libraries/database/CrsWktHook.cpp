#include "libraries/database/CrsWktHook.h"

#include <atomic>
#include <exception>

#include "libraries/core/QLog.h"

namespace
{
std::atomic<EnsureCrsWktFunction> g_ensureCrsWkt{nullptr};
}

EnsureCrsWktFunction SetEnsureCrsWktFunction(EnsureCrsWktFunction function)
{
    return g_ensureCrsWkt.exchange(function);
}

bool EnsureCrsWktThroughHook(CHdrList& list)
{
    const EnsureCrsWktFunction function = g_ensureCrsWkt.load();
    if (function == nullptr)
        return false;
    // A failed generation may have changed nothing or part of the list; the caller goes on
    // with the list as it was.
    CHdrList before(list);
    try
    {
        return function(list);
    }
    catch (const std::exception& e)
    {
        QLog::LogEx(0, QLog::Warning, "The coordinate system could not be stored as WKT: %s", e.what());
    }
    catch (...)
    {
        QLog::LogEx(0, QLog::Warning, "The coordinate system could not be stored as WKT");
    }
    list.Swap(before);
    return false;
}
