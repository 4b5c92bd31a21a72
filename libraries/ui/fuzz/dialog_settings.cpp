// Stored dialog state over arbitrary values: the dialog settings, the
// shortcut bar's "SC:*" state and the dialog base's rectangle and placement
// read back from a key filled by the input. Records: a name selector byte, a
// type byte (0 binary, 1 DWORD, 2 string), a length byte and that many bytes.
// The settings store and the window system's runtime folder lie in the entry
// point's own temporary folder, which goes with the process.
#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/RuxDialog.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/SplitDialog.h"
#include "platform/win32/Registry.h"

#include <QApplication>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
const char* const kFuzzValueNames[] = {
    "Version",          "Rect",          "Pane00",          "Pane01",          "Pane02",          "Pane08",
    "SC:Version",       "SC:Group Data", "SC:Group 7 Flag", "SC:Group 7 Item", "SC:Group 8 Flag", "SC:Group 8 Item",
    "Dialog Rectangle", "Window",        "Pane09",          "SC:Group -1 Item"};
constexpr const char* kFuzzSection = "Fuzz\\Dia900";

QApplication* g_fuzzApp = nullptr;

// The application goes at exit (before the folder, which was made first), so
// that the font caches it holds are freed.
void EndFuzzApp()
{
    delete g_fuzzApp;
    g_fuzzApp = nullptr;
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
}

void StartFuzzApp()
{
    static int argc = 1;
    static char name[] = "fuzz_dialog_settings";
    static char* argv[] = {name, nullptr};
    if (g_fuzzApp)
        return;
    static const RuxFuzzTempFolder folder("dialog-settings");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder of the session the window system makes one
    // in the temporary folder and leaves it there: it gets one of ours.
    const std::string runtime = folder.Path() + "/runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/registry.db");
    g_fuzzApp = new QApplication(argc, argv);
    std::atexit(EndFuzzApp);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzApp();
    DeleteRegistrySettings(DialogSettingsAppName(), kFuzzSection, 2, 1);
    {
        CRUXRegistry reg(DialogSettingsAppName(), kFuzzSection, 2, 1);
        size_t at = 0;
        while (at + 3 <= size)
        {
            const char* name = kFuzzValueNames[data[at] % std::size(kFuzzValueNames)];
            const DWORD type = data[at + 1] % 3 == 0 ? REG_BINARY : data[at + 1] % 3 == 1 ? REG_DWORD : REG_SZ;
            const size_t len = std::min<size_t>(data[at + 2], size - at - 3);
            reg.SetValue(name, type, data + at + 3, static_cast<DWORD>(len));
            at += 3 + len;
        }
    }
    CDialogSettings settings(900, 2, 1, "Fuzz");
    CSplitDialog dialog(900);
    CShortcutBarCtrl bar(&dialog);
    for (int g = 0; g < 2; ++g)
    {
        bar.SetGroupId(bar.AddGroup("Group", nullptr, nullptr, 0x100), 7 + g);
        bar.GetGroup(g)->InsertItem(-1, "Item", 0, 1, 0);
    }
    settings.RestoreDialog(&dialog, &bar, CString());
    bar.SelectItem(bar.GetOpenGroup(), -1);
    (void)bar.grab();
    settings.GetPaneSize(static_cast<int>(size % 12) - 1);

    Rux::QDialog base;
    base.SetRegistryKey(2, 1, kFuzzSection);
    base.RestoreWindowRect();
    base.RestoreWindowPlacement(size % 2 == 0);
    return 0;
}
