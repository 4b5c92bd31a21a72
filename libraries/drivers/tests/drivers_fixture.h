#pragma once
// An installation folder and a machine data folder per test, with the
// program's folder variables pointing at them.
#include "libraries/drivers/DriverInstallation.h"
#include "platform/win32/tests/folders_fixture.h"

namespace rux_test
{

class DriverFolders : public TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        MakeDir("install");
        MakeDir("machine");
        SetEnv("RUX_INSTALL_DIR", Path("install"));
        SetEnv("RUX_MACHINE_DATA", Path("machine"));
        DriversIO::Installation::Reload();
    }
    void TearDown() override
    {
        TempTree::TearDown();
        DriversIO::Installation::Reload();
    }

    // Folders of the installation ("install/...") and of the data folder.
    static std::string Inst(const std::string& rel) { return "install/" + rel; }
    static std::string Data(const std::string& rel) { return "machine/RUX/DORVu/" + rel; }

    std::string Read(const std::string& rel) const
    {
        std::ifstream in(Path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

} // namespace rux_test
