// The drivers' taskbar flags as the registry holds them, whatever another
// program or an older version stored under "Driver Settings": values of any
// type and length under the drivers' display names and others. The load
// never fails, every flag is a plain yes or no, and after a save a new load
// gives the flags the first one gave.
//
// Input: a count of drivers (low three bits), then per value a name byte
// (which driver's display name, or another name), a type selector byte, a
// length byte and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Core/worker/DriverList.h"
#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace
{
constexpr DWORD kTaskbarTypes[] = {REG_NONE, REG_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD};
constexpr const char* kApplication = "TaskbarFuzz";

void PrivateTaskbarStore()
{
    static const RuxFuzzTempFolder folder("taskbar_settings");
    static const bool pointed = [] {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/user.db");
        return true;
    }();
    (void)pointed;
}

std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> Drivers(int count)
{
    std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> entries;
    for (int i = 0; i < count; ++i)
    {
        auto e = std::make_unique<Rux::Worker::sDriverEntry>();
        // Every third one is the height-aiding driver; two share a name.
        e->commandLine = i % 3 == 2 ? "HeightAiding.exe" : "/opt/drv/Driver" + std::to_string(i / 2) + ".exe";
        e->listed = i != 5;
        sSysDef s{};
        s.id = i + 1;
        std::snprintf(s.name, sizeof s.name, "System %d", i % 4);
        e->systems.push_back(s);
        entries.push_back(std::move(e));
    }
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrivateTaskbarStore();
    if (size == 0)
        return 0;
    const Rux::Worker::sTaskbarPrograms programs{"HeightAiding.exe", "Driver3.exe"};
    auto entries = Drivers(data[0] & 7);
    Rux::Worker::CTaskbarSettings names(kApplication, programs);
    {
        CRUXRegistry key(kApplication, Rux::Worker::CTaskbarSettings::kSubSection, 2, 1);
        for (const auto& e : entries)
            key.DeleteValue(names.DisplayName(*e).c_str());
        key.DeleteValue("other");
        size_t at = 1;
        while (at + 3 <= size)
        {
            const size_t which = data[at];
            const std::string name = which < entries.size() ? names.DisplayName(*entries[which]) : std::string("other");
            const DWORD type = kTaskbarTypes[data[at + 1] % std::size(kTaskbarTypes)];
            const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
            key.SetValue(name.c_str(), type, data + at + 3, DWORD(length));
            at += 3 + length;
        }
    }
    Rux::Worker::CTaskbarSettings first(kApplication, programs);
    first.LoadOrSave(entries);
    std::vector<bool> loaded;
    for (const auto& [name, entry] : first.Names())
        loaded.push_back(entry->showInTaskbar);
    first.LoadOrSave(entries); // saves
    for (auto& e : entries)
        e->showInTaskbar = !e->showInTaskbar;
    Rux::Worker::CTaskbarSettings second(kApplication, programs);
    second.LoadOrSave(entries);
    size_t i = 0;
    for (const auto& [name, entry] : second.Names())
        if (i >= loaded.size() || entry->showInTaskbar != loaded[i++])
            std::abort();
    return 0;
}
