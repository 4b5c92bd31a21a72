// The fixing page's rules: the last fix number of the current line (worked
// by hand from the page's example and the 64-bit range) and the free
// serial ports over a system list.
#include <gtest/gtest.h>

#include "Core/setup/session/FixingRules.h"
#include "libraries/database/SysDefList.h"

#include <memory>

using namespace Rux::SessionSetup;

TEST(FixingRules, LastFixNumber)
{
    struct Case
    {
        double length, interval;
        int increment, first;
        std::int64_t last;
    };
    const Case cases[] = {
        {1000, 25, 1, 100, 140},  // the page's example
        {0, 25, 1, 100, 100},     // no current line
        {1000, 0, 1, 100, 100},   // an interval that is not positive shows the first fix
        {1000, -25, 1, 100, 100}, //
        {1010, 25, 5, 100, 300},  // 40 whole intervals, the part left over counts none
        {1000, 25, -2, 100, 20},  // counting down
        // 10^10 intervals of 1000: past the 32-bit range.
        {1e7, 0.001, 1000, 7, 10000000000007LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastFixNumber(c.length, c.interval, c.increment, c.first), c.last) << c.length << " / " << c.interval;
    // Beyond 64 bits the number is held at a limit instead of wrapping.
    EXPECT_GT(LastFixNumber(1e300, 1e-300, 1000, 0), 0);
}

TEST(FixingRules, FreeSerialPortsLeaveOutThoseOfSerialDrivers)
{
    CSysDefList systems;
    auto add = [&](int id, int port, int driver) {
        auto s = CSysDefList::NewRecord();
        s->id = id;
        s->interface5 = port;
        s->driverCode = driver;
        systems.Adopt(std::move(s));
    };
    add(1, 3, 500); // a serial driver on COM3
    add(2, 4, 600); // a network driver whose port number is 4
    const auto serial = [](int driver) { return driver == 500; };
    EXPECT_EQ(FreeSerialPorts({1, 3, 4}, &systems, serial), (std::vector<unsigned>{1, 4}));
    // Without a system list (no fix definition) nothing is removed.
    EXPECT_EQ(FreeSerialPorts({1, 3, 4}, nullptr, serial), (std::vector<unsigned>{1, 3, 4}));
    EXPECT_EQ(FixingModeChoices(false), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(FixingModeChoices(true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}
