// Arbitrary bytes as the driver catalogue files of an installation: the input,
// cut at its first two NUL bytes, becomes the line catalogue, the JSON
// catalogue and a generic driver's INI file. The catalogue is built from them
// as the program starts, every entry is asked everything, and the INI file is
// read with each typed read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/DriversIO.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/drivers/fuzz/exercise_entry.h"

namespace
{
void WriteFuzzFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("drivers");
    static const bool ready = [] {
        setenv("RUX_INSTALL_DIR", (folder.Path() + "/install").c_str(), 1);
        setenv("RUX_MACHINE_DATA", (folder.Path() + "/machine").c_str(), 1);
        return true;
    }();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t nul = i < 2 ? input.find('\0', start) : std::string::npos;
        parts[i] = input.substr(start, nul == std::string::npos ? std::string::npos : nul - start);
        if (nul == std::string::npos)
            break;
        start = nul + 1;
    }
    const std::filesystem::path install = folder.Path() + "/install";
    WriteFuzzFile(install / "drivers.io", parts[0]);
    WriteFuzzFile(install / "DRIVERS.IO.json", parts[1]);
    const std::filesystem::path ini = install / "Drivers/Definitions/Input/fuzz.ini";
    WriteFuzzFile(ini, parts[2]);
    WriteFuzzFile(install / "Gps.exe", "#!/bin/sh\n");
    DriversIO::Installation::Reload();

    CDriversIO io;
    (void)io.Load();
    for (const auto& [id, entry] : io.GetEntries())
    {
        ExerciseEntry(*entry);
        (void)io.GetDriverStatus(id);
        (void)io.CanOutputData(id);
        std::string program;
        std::vector<std::string> arguments;
        (void)io.GetLaunchCommand(id, program, arguments);
        std::vector<int> ids;
        io.GetGenericDriverIds(io.GetGenericDriverFile(id), ids);
    }

    CRUXIniFile file(ini.string(), false);
    for (const char* section : {"General", "String", "Item 1", "Checksum"})
        for (const char* key : {"Type", "Revision", "Number", "Value", "Offset"})
        {
            std::string text;
            int i = 0;
            float f = 0;
            double d = 0;
            (void)file.GetText(section, key, text, "x");
            (void)file.GetInt(section, key, i, "7");
            (void)file.GetAbsInt(section, key, i);
            (void)file.GetFloat(section, key, f, "1.5");
            (void)file.GetDouble(section, key, d);
            (void)CRUXIniFile::ParseDouble(text);
        }
    folder.Clear();
    return 0;
}
