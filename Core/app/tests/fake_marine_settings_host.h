#pragma once
// A marine settings' host without a document: the project's folders, the
// dredging system and the driver programs are what the test set.
#include <map>
#include <memory>
#include <string>

#include "Core/app/MarineSettings.h"

namespace Rux::App
{
class FakeMarineSettingsHost final : public IMarineSettingsHost
{
public:
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }
    bool DredgingPresent() const override { return dredgingPresent; }
    std::string DriverProgram(int driverCode) const override
    {
        const auto found = programs.find(driverCode);
        return found != programs.end() ? found->second : std::string();
    }

    std::shared_ptr<Rux::IProjectFolders> folders;
    bool dredgingPresent = false;
    std::map<int, std::string> programs;
};
} // namespace Rux::App
