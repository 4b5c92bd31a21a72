/*
 * Checks the step that gives a time-sync system with a pulse-capable driver a separate pulse
 * system. AddPpsPulseSystems asks the driver queries, appends the new system and stores the links
 * between the two in header records, which the tests read back as 4-byte words. It returns true
 * when it changed something, so a repeated run must return false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/database/HdrList.h"
#include "libraries/database/PpsPulseSystems.h"
#include "libraries/database/SysDefList.h"

namespace
{

// Words count from 0, so word 3 is bytes 12 to 15. Copying avoids relying on the record's
// alignment.
int32_t PulseWord(const void* p, size_t word)
{
    int32_t v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + word * 4, 4);
    return v;
}

void AddSystem(CSysDefList& systems, int id, int type, int driver)
{
    auto s = CSysDefList::NewRecord();
    s->id = id;
    s->type = type;
    s->driverCode = driver;
    systems.Adopt(std::move(s));
}

// The third query knows only 180001, so the 4 expected in record 249 shows it is asked with the
// base driver.
const sPpsDriverQueries kDrivers{
    [](int code) { return code == 180007 ? 2 : 0; },      // only this driver has a pulse
    [](int code) { return code == 180007 ? 180001 : 0; }, // and a base driver
    [](int code) { return code == 180001 ? 4 : 0; },
};

} // namespace

TEST(PpsPulseSystems, PulseSystemAndRecordsAdded)
{
    CHdrList header;
    std::vector<BYTE> lastId(size_t(16), 0);
    // The last id, 40, exceeds the highest system id, 12, so the new system takes 41 and not 13.
    const int32_t last = 40;
    std::memcpy(&lastId[12], &last, 4);
    header.AddRecord(159, 16, lastId.data(), -1);
    CSysDefList systems;
    AddSystem(systems, 7, 18, 180007); // pulse
    AddSystem(systems, 9, 18, 180099); // no pulse
    AddSystem(systems, 12, 3, 180007); // not a time-sync system

    ASSERT_TRUE(AddPpsPulseSystems(header, systems, kDrivers));
    ASSERT_EQ(systems.GetCount(), 4);
    const sSysDef* pulse = systems.GetAt(3);
    EXPECT_EQ(pulse->id, 41) << "above the last id record";
    EXPECT_EQ(pulse->type, 43);
    EXPECT_EQ(pulse->driverCode, 430001);
    EXPECT_EQ(pulse->interface1, 1200);
    EXPECT_EQ(pulse->interface2, 8);
    EXPECT_EQ(pulse->interface5, 2);
    EXPECT_STREQ(pulse->name, "PPS Pulse System");
    EXPECT_EQ(systems.GetAt(0)->driverCode, 180001) << "base driver";
    EXPECT_EQ(PulseWord(header.FindRecord(159, 1), 3), 41);

    ASSERT_EQ(header.CountRecords(251), 1);
    EXPECT_EQ(PulseWord(header.FindRecord(251, 1), 1), 41);
    EXPECT_EQ(PulseWord(header.FindRecord(251, 1), 2), 7);
    ASSERT_EQ(header.CountRecords(249), 2);
    EXPECT_EQ(PulseWord(header.FindRecord(249, 1), 1), 7);
    EXPECT_EQ(PulseWord(header.FindRecord(249, 1), 2), 41);
    EXPECT_EQ(PulseWord(header.FindRecord(249, 1), 3), 4);
    // System 9 still gets a record, with 0 for its missing pulse system.
    EXPECT_EQ(PulseWord(header.FindRecord(249, 2), 1), 9);
    EXPECT_EQ(PulseWord(header.FindRecord(249, 2), 2), 0);
    ASSERT_EQ(header.CountRecords(241), 2);

    // A second run finds the records and adds nothing.
    EXPECT_FALSE(AddPpsPulseSystems(header, systems, kDrivers));
    EXPECT_EQ(systems.GetCount(), 4);
    EXPECT_EQ(header.CountRecords(249), 2);
}

TEST(PpsPulseSystems, ExistingWaterColumnRecordIsUpdated)
{
    CHdrList header;
    std::vector<BYTE> r241(72, 0);
    // The record already belongs to system 7, so its outdated 99 is replaced in place and the
    // count stays 1. Without a 159 record the new id comes from the system list: 7 + 1 = 8.
    const int32_t system = 7, stale = 99;
    std::memcpy(&r241[4], &system, 4);
    std::memcpy(&r241[8], &stale, 4);
    header.AddRecord(241, 72, r241.data(), -1);
    CSysDefList systems;
    AddSystem(systems, 7, 18, 180007);
    ASSERT_TRUE(AddPpsPulseSystems(header, systems, kDrivers));
    ASSERT_EQ(header.CountRecords(241), 1);
    EXPECT_EQ(PulseWord(header.FindRecord(241, 1), 2), 8) << "one above the highest system id";
}
