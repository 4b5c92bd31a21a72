#pragma once
// Systems whose driver delivers a PPS pulse get the pulse as a system of its
// own ("PPS Pulse System", type 43) with the header records that tie the two
// together (249 "PPS Timetag", 251 "PPS Pulse", 241). Run on every load so
// that databases made before the pulse had a system of its own get one.
#include <functional>

class CHdrList;
class CSysDefList;

// What the driver catalogue knows about a driver code.
struct sPpsDriverQueries
{
    std::function<int(int driverCode)> ppsKind;        // 0: no PPS pulse
    std::function<int(int driverCode)> baseDriverId;   // 0: none
    std::function<int(int driverCode)> timeTagSetting; // 0: none
};

// True when any system of type 18 was processed.
bool AddPpsPulseSystems(CHdrList& header, CSysDefList& systems, const sPpsDriverQueries& drivers);
