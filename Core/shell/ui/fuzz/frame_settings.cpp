// The main frame's stored settings over arbitrary values: the program section's
// frame settings, the common option flags, a project's DTM socket outputs and
// grid files, the window-state block and the icon colour, read back from a
// registry key the input fills. Records: a name selector byte, a type byte (0
// binary, 1 DWORD, 2 string), a length byte and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/shell/ControllerApp.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/StatusViewModel.h"
#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace
{
// Turns each input into values of one registry section and runs the frame's loaders over them. The
// section is cleared, filled record by record through the two tables here, then read back by one
// loader after another, the icon colour last. What the loaders return is not compared with
// anything, so a failure shows only as a crash, a hang or a sanitizer report. The selector byte
// picks a name by its position, so inserting or reordering names changes what a stored input
// means.
const char* const kFrameValueNames[] = {"Auto Exit",
                                        "Auto Save Settings",
                                        "Advanced User Support",
                                        "Compute Attitude Support",
                                        "Continue on Missing Com Ports ",
                                        "Suppress Message Boxes",
                                        "Controller Icon Color",
                                        "DTM Socket Output - Enable",
                                        "DTM Socket Output - Nr of Sockets",
                                        "DTM Socket Output - Version",
                                        "DTMFile",
                                        "SoundingFile",
                                        "SoundingFiles",
                                        "Display Set Retrieve Mode",
                                        "Display Startup Timeout [s]",
                                        "Exit Command Timeout [ms]",
                                        "Init Command Timeout [ms]",
                                        "Grid Import - FileFormat",
                                        "Grid Import - Mode",
                                        "SVP Monitor Depth Interval",
                                        "SVP Monitor Format",
                                        "SVP Monitor Pressure Offset",
                                        "SVP Monitor User Format",
                                        "SVP Settings",
                                        "rcDiaES",
                                        "LastDriverSettingsMenu",
                                        "Display Registry Settings",
                                        "Window",
                                        "Enable Sticky Windows",
                                        "History File Dump",
                                        "AllowDisableSessionHistory",
                                        "Start SocketServer"};
// Indexed by the type byte modulo 3, so the order is part of the input format: 5 gives a string, 3
// wraps round to binary.
constexpr DWORD kFrameValueTypes[] = {REG_BINARY, REG_DWORD, REG_SZ};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // One folder serves the whole process. It is constructed before the flag below, whose
    // initializer uses its path.
    static const RuxFuzzTempFolder folder("frame-settings");
    static const bool pointed = [] {
        // Done once and before the first registry call below, so that the values go to a file in
        // the temporary folder instead of the user's own settings.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/user.db");
        return true;
    }();
    (void)pointed;
    DeleteRegistrySettings("FuzzFrame", 2, 1); // nothing of the last input is left
    CRUXRegistry section("FuzzFrame", 2, 1);
    // A record needs its three header bytes; one or two bytes left at the end are ignored. The
    // condition also keeps size - at - 3 below from wrapping round.
    for (size_t at = 0; at + 3 <= size;)
    {
        // With 32 names, byte 38 selects index 6, the icon colour.
        const char* name = kFrameValueNames[data[at] % std::size(kFrameValueNames)];
        const DWORD type = kFrameValueTypes[data[at + 1] % std::size(kFrameValueTypes)];
        // A length beyond the input is cut to what is left: 200 claimed with 10 bytes remaining
        // stores 10, and the loop then ends. Zero is allowed and stores an empty value.
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        // The bytes go in as they are, so a DWORD may not have four bytes and a string may lack
        // its terminating zero; the loaders have to cope with both.
        section.SetValue(name, type, data + at + 3, DWORD(length));
        at += 3 + length;
    }
    Rux::Shell::sFrameSettings frame;
    Rux::Shell::LoadFrameSettings(section, frame);
    Rux::Shell::sOptionFlags flags;
    (void)Rux::Shell::ReadOptionFlags(section, flags);
    Rux::Shell::sDtmSocketOutput output;
    Rux::Shell::LoadDtmSocketOutput(section, output);
    Rux::Shell::sWindowState state;
    (void)Rux::Shell::LoadWindowState(section, state);
    Rux::Shell::sProjectFiles files;
    Rux::Shell::LoadProjectFiles(section, files, Rux::Shell::sProjectFolders{folder.Path(), "", "Grid", "DTM"});
    CString colour;
    // The colour text is parsed only when the value could be read as a string. The first argument
    // follows the input's length and stays within 0 to 4: 13 bytes give 3.
    if (section.ReadString("Controller Icon Color", colour))
        (void)Rux::Shell::LoadStatusColours(size % 5, uint32_t(Rux::Shell::IconColorFromText(colour.str())));
    return 0;
}
