#pragma once
// The rules of the fixing page without its grids: which rows of the events
// grid a fix mode shows, the event modes and serial ports offered, the last
// fix number of the current line, the option flags that exclude each other
// and the closure modes. The page turns cells into these inputs and back.
#include "libraries/database/FixDef.h"
#include "platform/mfc/CString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CClosureDef;
class CSysDefList;

namespace Rux::SessionSetup
{
enum eFixingEventRow : int
{
    kFixRowMode = 0,
    kFixRowPort = 1,
    kFixRowInterval = 2,
    kFixRowIncrement = 3,
    kFixRowFirstFix = 4,
    kFixRowLastFix = 5,
    kFixRowPreload = 6,
    kFixRowTriggerTimeout = 7,
    kFixingEventRows = 8,
};

enum eFixingOptionRow : int
{
    kFixOptBeep = 0,
    kFixOptOnlyRecording = 1,
    kFixOptFirstOnRecord = 2,
    kFixOptUnique = 3,
    kFixOptResetUnique = 4,
    kFixingOptionRows = 5,
};

enum eClosureRow : int
{
    kClosureRowMode = 0,
    kClosureRowStart = 1,
    kClosureRowStop = 2,
    kClosureRows = 3,
};

// The system type whose presence (online) lets the page edit closures.
inline constexpr int kClosureOutputSystemType = 17;

// The events rows a mode shows; a mode outside 0..6 shows the mode,
// increment and first fix rows only.
std::array<bool, kFixingEventRows> FixingEventRowsVisible(int mode);

// The modes of the mode list in order; Trigger and Distance Preload need a
// free serial port.
std::vector<int> FixingModeChoices(bool serialPortFree);

// The computer's ports less those of systems whose driver reads a serial
// port (isSerialDriver(driver id)); with no systems nothing is removed.
std::vector<unsigned> FreeSerialPorts(const std::vector<unsigned>& ports, const CSysDefList* systems,
                                      const std::function<bool(int)>& isSerialDriver);

// The interval and increment as the page shows and counts them: 0 stands
// for 10 and 1.
double EffectiveFixInterval(double interval);
int EffectiveFixIncrement(int increment);

// The last fix number of a line of the given length: the whole intervals
// along it times the increment after the first fix. Counted in 64 bits (a
// long line at a short interval passes the 32-bit range); a length or an
// interval that is not positive gives the first fix.
std::int64_t LastFixNumber(double lineLength, double interval, int increment, int firstFix);

// "10.000 [sec]": the interval in seconds (Time) or the survey unit.
CString FormatFixInterval(double interval, int mode);
// The preload and trigger time-outs are kept in milliseconds.
CString FormatFixTimeout(double milliseconds);

// The flag bit of an options row.
int FixOptionBit(int row);
// The flags after an options check box was set or cleared: "begin with the
// first fix number" and "always unique fix numbers" exclude each other.
int ApplyFixOption(int flags, int row, bool checked);
// The reset row shows only while unique fix numbers are on.
bool FixOptionRowVisible(int flags, int row);

// Whether the page edits the closure definition: online with a closure
// output system in the template.
bool ClosuresEditable(int runMode, const CSysDefList* systems);
} // namespace Rux::SessionSetup
