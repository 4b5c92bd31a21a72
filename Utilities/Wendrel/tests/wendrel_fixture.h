#pragma once
// An installation and a machine data folder per test, with the user's
// settings, runtime folder and message boxes of the test's own: every
// message the program shows is recorded instead of shown.
#include <QApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libraries/drivers/DriverInstallation.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/tests/folders_fixture.h"

namespace wendrel_test
{

// The driver programs of the test installation, as definitions name them.
constexpr const char* kSerial = "GenSerial.exe";
constexpr const char* kUdp = "GenUdp.exe";
constexpr const char* kOpcUa = "GenOpcUa.exe";
constexpr const char* kEvent = "EventOut.exe";

class WendrelFolders : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        MakeDir("install/Drivers");
        MakeDir("machine");
        MakeDir("config");
        MakeDir("runtime");
        SetEnv("RUX_INSTALL_DIR", Path("install"));
        SetEnv("RUX_MACHINE_DATA", Path("machine"));
        SetEnv("XDG_CONFIG_HOME", Path("config"));
        SetEnv("XDG_DATA_HOME", Path("data"));
        SetEnv("XDG_RUNTIME_DIR", Path("runtime"));
        Write("install/Drivers/Executables.ini",
              std::string("[Generic]\r\nSerialInput=") + kSerial + "\r\nUdpInput=" + kUdp + "\r\nOpcUaInput=" + kOpcUa +
                  "\r\nEventOutput=" + kEvent + "\r\n[Executables]\r\n" + kOpcUa + "=" + RUX_OPCUA_STAND_IN + "\r\n");
        DriversIO::Installation::Reload();
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { messages.push_back(r.text); }));
    }
    void TearDown() override
    {
        Rux::SetMessageBoxService(nullptr);
        TempTree::TearDown();
        DriversIO::Installation::Reload();
    }

    static std::string Data(const std::string& rel) { return "machine/RUX/DORVu/" + rel; }
    static std::string SharedInput(const std::string& name) { return Data("Drivers/Definitions/Input/" + name); }

    std::string Read(const std::string& rel) const
    {
        std::ifstream in(Path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> messages;
};

// A definition file's text from lines, with the files' CR LF line ends.
inline std::string Ini(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

} // namespace wendrel_test
