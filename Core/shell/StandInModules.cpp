#include "Core/shell/StandInModules.h"

#include "libraries/database/SysDefList.h"

#include <filesystem>

#include <unistd.h>

namespace Rux::Shell
{
namespace
{
class CStandInDriverCatalogue : public Worker::IDriverCatalogue
{
public:
    int DriverType(int id) const override { return id > 0 ? 0 : -1; }
    std::string Command(int id) const override
    {
        return std::string(kStandInProgram) + " --role Driver" + std::to_string(id);
    }
    bool HasUserInterface(int) const override { return false; }
    int DeviceControl(int) const override { return 0; }
    bool CanOutputData(int) const override { return false; }
    int SocketKind(int) const override { return 0; }
    void SerialPorts(const sSysDef&, int& port1, int& port2) const override { port1 = port2 = 0; }
};
} // namespace

bool StandInWorkerLaunch(const std::string& folder, sWorkerLaunch& launch)
{
    const std::filesystem::path program = std::filesystem::path(folder) / kStandInProgram;
    if (::access(program.c_str(), X_OK) != 0)
        return false;
    launch.config = Worker::UniformModuleConfig(folder, kStandInProgram, "");
    launch.catalogue = std::make_shared<CStandInDriverCatalogue>();
    return true;
}
} // namespace Rux::Shell
