#include "Core/session/SessionRegistry.h"

namespace Rux::session
{
namespace
{
// The section's key path below the suite's base key, which a provider without
// product or component opens as it stands.
CString RelativeSection(ISettingsProvider& settings)
{
    static const CString kBase = "Software\\RUX\\";
    CString path = settings.GetStoragePath();
    if (path.GetLength() >= kBase.GetLength() && path.Left(kBase.GetLength()).CompareNoCase(kBase) == 0)
        return path.Mid(kBase.GetLength());
    return path;
}
} // namespace

std::unique_ptr<CRUXRegistry> OpenSubSection(ISettingsProvider& settings, const char* subName)
{
    return std::make_unique<CRUXRegistry>(RelativeSection(settings), subName, 0, 0);
}

void DeleteSubSection(ISettingsProvider& settings, const char* subName)
{
    DeleteRegistrySettings(RelativeSection(settings), subName, 0, 0);
}
} // namespace Rux::session
