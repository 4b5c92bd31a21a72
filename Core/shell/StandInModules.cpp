#include "Core/shell/StandInModules.h"

#include "libraries/database/SysDefList.h"
#include "libraries/drivers/DriversIO.h"

#include <filesystem>

#include <unistd.h>

namespace Rux::Shell
{
namespace
{
// Every driver is played by the stand-in program; what a driver can do
// beyond that (controlling its device) is what the installation's catalogue
// says of it, so that the drivers of a project behave as its systems expect.
class CStandInDriverCatalogue : public Worker::IDriverCatalogue
{
public:
    CStandInDriverCatalogue() { m_installed.Load(); }
    int DriverType(int id) const override { return id > 0 ? 0 : -1; }
    std::string Command(int id) const override
    {
        std::string command(kStandInProgram);
        command.append(" --role Driver").append(std::to_string(id));
        return command;
    }
    bool HasUserInterface(int) const override { return false; }
    int DeviceControl(int id) const override
    {
        return m_installed.HasDeviceControl(id) ? m_installed.GetDeviceControl(id) : 0;
    }
    bool CanOutputData(int) const override { return false; }
    int SocketKind(int) const override { return 0; }
    void SerialPorts(const sSysDef&, int& port1, int& port2) const override { port1 = port2 = 0; }

private:
    // Loaded before the worker starts and only read afterwards.
    CDriversIO m_installed;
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
