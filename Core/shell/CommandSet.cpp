/*
 * Builds the toolbar command set from one constant table and answers text lookups from the same
 * rows. The constructor walks the table and hands each row to the base class, taking the tooltip
 * through the same static lookup that outside callers use. Tooltip and prompt are both cut from a
 * single string at its first newline, so a change to a row reaches both. The lookups read only the
 * constant table and need no constructed object.
 */
#include "Core/shell/CommandSet.h"

#include <iterator>

namespace Rux::Shell
{
namespace
{
struct sCommandRow
{
    // The id handed to AddCommand; it also serves as the string key when stringId is 0.
    std::uint32_t id;
    std::uint32_t stringId; // 0: the command id
    const char* string;     // "prompt\ntooltip"; null when the command has no string
    // Not unique: 32800, 33009 and 33010 all use 10100, so an icon cannot identify a command.
    std::int32_t icon;
    // Becomes the Fixed flag in the constructor; each row without a string has it set.
    bool fixed;
};

// In the order the table is built.
const sCommandRow kCommandRows[] = {
    {32800, 0, "Setup/change computation parameters\nComputation Setup", 10100, false},
    {32924, 0, "Setup/change echosounder settings\nEchosounder Settings", 10103, false},
    {32935, 0, "Setup/change the sound velocity profile\nSound Velocity Profile", 7156, false},
    {3200, 0, "Session Setup\nSession Setup", 7026, false},
    {33012, 0, "Change global settings\nGlobal Settings", 4005, false},
    {33184, 0, "Driver Output and Taskbar Settings\nDriver Settings", 7098, false},
    {3223, 0, "Start playing\nPlay", 8005, false},
    {3222, 0, "Stop current session\nStop", 8011, false},
    {3221, 0, "Pause current session\nPause", 8003, false},
    {3220, 0, "Start recording\nRecord", 8007, false},
    {3214, 0, "Generate manual fix\nManual Fix (F9)", 7024, false},
    {3213, 0, "Display man over board information\nMan Over Board (F8)", 7033, false},
    {32825, 0, "Start display using display manager\nDisplay Manager", 10101, false},
    {33008, 0, "Select Display Set\nDisplay Set", 10101, true},
    {33009, 0, "Configure computations using computation manager\nComputation Manager", 10100, false},
    {33010, 0, "Select Priority Computation\nPriority Computation", 10100, true},
    {32829, 0, "Reset system I/O drivers\nReset I/O", 10124, false},
    {33186, 0,
     "Force to re-calculate the current section with the closest distance across\nReset Line Offset (Ctrl+F12)", 10125,
     false},
    {57664, 0, "Display program information, version number and copyright\nAbout", 7027, false},
    {57669, 0, "Display help for clicked on buttons, menus and windows\nHelp", 6000, false},
    {57607, 0, "Print the database settings\nPrint Settings", 5000, false},
    {57609, 0, "Display full pages\nPrint Preview", 5003, false},
    {3201, 0, "Session Setup - Line Planning\nLine Planning", 8304, false},
    {3202, 0, "Session Setup - Storage Parameters\nStorage Parameters", 1006, false},
    {3203, 0, "Session Setup - Fixing Parameters\nFixing Parameters", 7075, false},
    {3205, 0, "Session Setup - Anchor Planning\nAnchor Planning", 7000, false},
    {3206, 0, "Session Setup - Bargetrack Parameters\nBargetrack Parameters", 10117, false},
    {32960, 0, "Session Setup - Dredging Parameters\nDredging Parameters", 10102, false},
    {32961, 0, "Session Setup - Eventing Parameters\nEventing Parameters", 7091, false},
    {33040, 0, "Start the Position Fix Calibration\nPosition Fix Calibration", 8805, false},
    {33041, 0, "Start the Establishment Fix Calibration\nEstablishment Fix Calibration", 8806, false},
    {33042, 0, "Start the Rig Position Fix Calibration\nRig Position Fix Calibration", 8807, false},
    {33045, 0, "Start the DVL / ADCP Calibration\nDVL / ADCP Calibration", 8808, false},
    {33039, 0, "Start the Gyro Calibration\nGyro Calibration", 8809, false},
    {33043, 0, "Start the Rig Transit Fix Calibration\nRig Transit Fix Calibration", 8810, false},
    {33044, 0, "Start the Vertical Angle Fix Calibration\nVertical Angle Fix Calibration", 8811, false},
    {3215, 0, "Enable to activate every fix a beep\nBeep on fix", 7057, false},
    {33174, 0, "Show or hide the Time Synchronization Display\nShow or hide the Time Synchronization Display", 7061,
     false},
    {32852, 0, "Start the Socket Server\nSocket Server", 10105, false},
    {33036, 0, "Transfer DTM results over a network connection\nDTM Socket Output", 1002, false},
    {33229, 0, "Start the Tide Monitor\nTide Monitor", 10129, false},
    {32926, 0, nullptr, 7007, true},
    {32925, 0, nullptr, 1006, true},
    {32958, 0, nullptr, 7019, true},
    {32964, 0, nullptr, 1008, true},
    {32966, 0, nullptr, 1000, true},
    {32968, 0, nullptr, 1000, true},
    {32972, 0, nullptr, 7019, true},
    {33181, 130, "Steered Node\nSteered Node", 10122, false},
    {33180, 133, "Priority Computation\nPriority Computation", 10121, false},
    {33182, 136, "Dredge Models\nDredge Models", 7133, false},
    {33183, 131, "Tide Parameters\nTide Parameters", 10123, false},
    {33191, 0, "Shows the Log Editor\nLog Editor", 7054, false},
};
// Stops the build when a row is added or dropped without this count being changed too. A changed
// or reordered row passes unnoticed.
static_assert(std::size(kCommandRows) == 53);

// Searches by string key, not by command id: a row with its own stringId is found only under that.
// For example, 130 finds the row of command 33181, while 33181 itself finds nothing.
const sCommandRow* FindCommandRowByString(std::uint32_t stringId)
{
    // Bound by reference because the address of the row is returned; a copy would be gone after
    // the loop. The table is static, so the pointer stays valid.
    for (const auto& row : kCommandRows)
        if ((row.stringId ? row.stringId : row.id) == stringId)
            return &row;
    return nullptr;
}
} // namespace

CCommandSet::CCommandSet()
{
    for (const auto& row : kCommandRows)
    {
        std::string text;
        // Uses the same key choice as the search, so each row finds itself. A row with a null
        // string gives an empty tooltip.
        GetTooltipText(text, row.stringId ? row.stringId : row.id);
        AddCommand(row.id, text, row.icon, Button, row.fixed ? Fixed : 0);
    }
}

std::string CCommandSet::CommandString(std::uint32_t stringId)
{
    const sCommandRow* row = FindCommandRowByString(stringId);
    // An unknown key and a row with a null string both give an empty result; the null must not
    // reach std::string, which cannot be built from it.
    return row && row->string ? row->string : "";
}

std::string CCommandSet::GetTooltipText(std::string& text, std::uint32_t stringId)
{
    // Overwrites whatever the caller had in text, also when nothing is found. The result is both
    // left in text and returned.
    text = CommandString(stringId);
    const size_t newline = text.find('\n');
    // For "Pause current session\nPause" the newline is at 21, so the text from 22 on, "Pause", is
    // kept.
    if (newline != std::string::npos)
        text = text.substr(newline + 1);
    return text;
}

std::string CCommandSet::GetPromptText(std::uint32_t stringId)
{
    const std::string text = CommandString(stringId);
    // Without a newline find gives npos, and substr then takes the whole string, so no separate
    // check is needed.
    return text.substr(0, text.find('\n'));
}
} // namespace Rux::Shell
