/*
 * Finds, creates and loads the user's single layout file; an empty path stands for a missing data
 * folder and makes both creating and reading return false.
 */
#include "libraries/svp/UserFormats.h"

#include <filesystem>

#include "platform/win32/KnownFolders.h"

namespace Rux::Svp
{
std::string UserDefinedSvpFormatsPath()
{
    std::string folder;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, folder, false) || folder.empty())
        return std::string();
    return folder + "/RUX/DORVu/SVP_UserDefinedFormats.xml";
}

bool EnsureUserDefinedSvpFormatsFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return true;
    // An error here is not checked; the result of Save decides.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::vector<Format::ASCII::CLayout> none;
    return Format::ASCII::CLayoutFile(none).Save(path);
}

bool ReadUserDefinedSvpFormats(const std::string& path, std::vector<Format::ASCII::CLayout>& layouts)
{
    // Cleared before the path is tested, so an empty path leaves no old layouts either.
    layouts.clear();
    return !path.empty() && Format::ASCII::CLayoutFile(layouts).Load(path);
}

bool LoadUserDefinedSvpFormats(std::vector<Format::ASCII::CLayout>& layouts)
{
    const std::string path = UserDefinedSvpFormatsPath();
    EnsureUserDefinedSvpFormatsFile(path);
    return ReadUserDefinedSvpFormats(path, layouts);
}
} // namespace Rux::Svp
