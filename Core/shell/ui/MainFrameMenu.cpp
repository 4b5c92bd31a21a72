// The main window's menu, in the readable resource form the bitmap menu
// loads. Items whose commands have toolbar icons get them when the menu is
// built.
#include "Core/shell/ui/MainFrameMenu.h"

#include "libraries/util/ProgramEnvironment.h"

#include <string>

namespace Rux::Shell
{
namespace
{
// Supplies the menu as one constant text and a function that files its bytes in the program's
// resources under type MENU. Nothing is parsed here, so an unbalanced END or a misspelled keyword
// still compiles and can show up only when the text is read. The number after each caption is the
// command the item sends, and a key named in a caption is display text that binds nothing: Play
// and Record both show F3 but send 3223 and 3220. In this raw string \t stays two characters, a
// backslash and a t, as in a resource script.
const char* const kMainMenuText = R"(
POPUP "&File"
    MENUITEM "&Print...", 57607
    MENUITEM "Print Pre&view...", 57609
    MENUITEM "P&rint Setup...", 57606
    MENUITEM SEPARATOR
    MENUITEM "Print &Desktop\tShift+PrintScrn", 33013
    MENUITEM SEPARATOR
    MENUITEM "&Save Settings Now", 32850
    MENUITEM "&Auto-Save Settings", 32851
    MENUITEM SEPARATOR
    MENUITEM "Suppress Message boxes", 33185
    MENUITEM "Reset 'Don't Tell Again' Flag", 33222
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 57665
END
POPUP "&View"
    POPUP "&Toolbars"
        MENUITEM "&Main", 32943
        MENUITEM "&Settings", 32944
        MENUITEM "Sess&ion", 32945
        MENUITEM "&Display", 33030
        MENUITEM "C&omputation", 33190
    END
    POPUP "Button Size"
        MENUITEM "Small", 33021
        MENUITEM "Medium", 33022
        MENUITEM "Large", 33023
        MENUITEM "Extra Large", 33024
    END
    POPUP "Button Width"
        MENUITEM "Narrow", 33026
        MENUITEM "Medium", 33027
        MENUITEM "Wide", 33028
    END
    MENUITEM "&Customize Main Toolbar...", 33011
    MENUITEM SEPARATOR
    MENUITEM "&Always on Top\tCtrl+A", 32826
    MENUITEM "&Menu and Title\tCtrl+M", 32827
END
POPUP "&Settings"
    MENUITEM "&Computation Setup...\tCtrl+C", 32800
    POPUP "Computation Shortcuts"
        MENUITEM "&Priority Computation", 33180
        MENUITEM "&Steered Node", 33181
        MENUITEM "&Tide Parameters", 33183
        MENUITEM "&Dredge Models", 33182
    END
    MENUITEM "&Echosounder Settings...\tCtrl+E", 32924
    MENUITEM "Sound Velocity Profile...", 32935
    MENUITEM SEPARATOR
    MENUITEM "&Session Setup...\tCtrl+L", 3200
    MENUITEM "&Planning\tCtrl+1", 3201
    MENUITEM "&Storage\tCtrl+2", 3202
    MENUITEM "Auto Recording &Area Rules...\tCtrl+R", 33228
    MENUITEM "&Fixing\tCtrl+3", 3203
    MENUITEM "&Anchors\tCtrl+4", 3205
    MENUITEM "Show Anchor Setup", 32951
    MENUITEM "&Bargetrack\tCtrl+5", 3206
    MENUITEM "Show Bargetrack Setup", 32952
    MENUITEM "&Dredging\tCtrl+6", 32960
    MENUITEM "Eventing\tCtrl+7", 32961
    MENUITEM SEPARATOR
    MENUITEM "Global Settings...", 33012
    MENUITEM "&Driver Settings...\tCtrl+H", 33184
END
POPUP "S&ession"
    MENUITEM "&Play\tF3", 3223
    MENUITEM "&Record\tF3", 3220
    MENUITEM "P&ause\tF4", 3221
    MENUITEM "St&op", 3222
    MENUITEM SEPARATOR
    MENUITEM "Split Storage Database\tF11", 32927
    MENUITEM SEPARATOR
    MENUITEM "Previo&us Line\tPgUp", 3212
    MENUITEM "&Next Line\tPgDn", 3211
    MENUITEM "Reverse &Line\tF7", 3210
    MENUITEM SEPARATOR
    MENUITEM "&Manual Fix\tF9", 3214
    MENUITEM "Man Over &Board\tF8", 3213
    MENUITEM "Beep on fix", 3215
END
POPUP "&Calibrations"
    MENUITEM "&Position Fix...", 33040
    MENUITEM "&Establishment Fix...", 33041
    MENUITEM "&Rig Position Fix...", 33042
    MENUITEM "&Vertical Angle Fix...", 33044
    MENUITEM "Rig &Transit Fix...", 33043
    MENUITEM "&DVL / ADCP Alignment...", 33045
    MENUITEM "&Gyro, and others...", 33039
END
POPUP "&Options"
    MENUITEM "&Display Manager...\tCtrl+D", 32825
    MENUITEM "Time Synchronization Display", 33177
    MENUITEM "S&ocket Server...", 32852
    MENUITEM "D&TM Socket Out...", 33036
    MENUITEM "Log Editor...", 33191
    MENUITEM "Tide Monitor...", 33229
END
POPUP "&Reset"
    MENUITEM "&System I/O...", 32829
    MENUITEM "&Computations...", 32828
    MENUITEM "&Position Filters...", 32830
    MENUITEM "Line Offset\tCtrl+F12", 33186
END
POPUP "&Help"
    MENUITEM "&About Controller...", 57664
END
)";
} // namespace

// Has to run before the menu is looked up by its number, since the text reaches the resources
// through this call alone.
void RegisterMainMenuResource()
{
    // The string finds the length up to the terminating zero and leaves that zero out, so the
    // registered bytes carry no terminator and a reader must go by their count.
    const std::string text = kMainMenuText;
    // Resource numbers are 16 bits wide, hence the cast: 128 fits, while a constant above 65535
    // would be cut without an error. The vector is a copy of the text, one byte for each
    // character.
    Rux::RegisterResource("", "MENU", WORD(kMainMenuResource), std::vector<BYTE>(text.begin(), text.end()));
}
} // namespace Rux::Shell
