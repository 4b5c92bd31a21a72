// Arbitrary bytes as display sets brought in from another installation: the
// input, cut at NUL bytes, gives a set's name, its set file, one display's
// settings file name and that file. The set is written below a source folder
// (a name that is no single path component goes to a set called "Odd"), then
// imported into the project's displays folder, backed up, restored and loaded
// with every set there. Names read from the input are only ever checked, never
// used as paths by this harness.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/displays/DisplaySetFiles.h"
#include "fuzz/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("dspimport");
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[4];
    for (std::size_t start = 0, i = 0; i < 4 && start <= input.size(); ++i)
    {
        const std::size_t nul = i < 3 ? input.find('\0', start) : std::string::npos;
        parts[i] = input.substr(start, nul == std::string::npos ? std::string::npos : nul - start);
        start = nul == std::string::npos ? input.size() + 1 : nul + 1;
    }
    const CString rawName(parts[0].c_str());
    const bool plain = dm::IsPlainNameComponent(rawName) && parts[0].size() < 100;
    const std::string setName = plain ? parts[0] : "Odd";
    const std::filesystem::path source = folder.Path() + "/source", displays = folder.Path() + "/displays";
    std::filesystem::create_directories(source / setName);
    std::filesystem::create_directories(displays);
    std::ofstream(source / setName / ("Settings.Displays." + setName + ".xml"), std::ios::binary) << parts[1];
    CString title;
    int kind = 0;
    const CString settingsName(parts[2].c_str());
    if (ParseDisplaySettingsFileName(settingsName, title, kind) && dm::IsPlainNameComponent(title) &&
        parts[2].find('/') == std::string::npos && parts[2].size() < 200)
        std::ofstream(source / setName / parts[2], std::ios::binary) << parts[3];
    (void)HasDisplaySetBackup(CString(displays.c_str()), rawName);
    CString parsed;
    (void)ParseDisplaySetFileName(rawName, parsed);

    std::vector<CString> names;
    ImportDisplaySets(names, CString(displays.c_str()), CString(source.c_str()));
    for (const CString& name : names)
    {
        if (BackupDisplaySet(CString(displays.c_str()), name))
            (void)RestoreDisplaySet(CString(displays.c_str()), name);
    }
    dm::CContainer sets;
    (void)sets.Load(CString(displays.c_str()));
    std::vector<CString> loaded;
    sets.GetNames(loaded);
    folder.Clear();
    return 0;
}
