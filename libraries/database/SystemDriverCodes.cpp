/*
 * Brings driver codes to the current numbering in two separate steps. The first works on one
 * record and depends on its version; the second runs over a list and goes by the code alone.
 */
#include "libraries/database/SystemDriverCodes.h"

#include "libraries/database/SysDefList.h"

namespace
{

struct Migration
{
    int oldCode;
    int newCode;
    int newType; // 0: keep the system type
};

// Many codes appear twice, as 1010 and as its rescaled form 100010, because the table is searched
// before any rescaling takes place.
const Migration kMigrations[] = {
    {1010, 310001, 31},   {100010, 310001, 31}, {1054, 310002, 31},   {100054, 310002, 31}, {1055, 300001, 30},
    {100055, 300001, 30}, {1056, 300002, 30},   {100056, 300002, 30}, {1057, 300003, 30},   {100057, 300003, 30},
    {1058, 300004, 30},   {100058, 300004, 30}, {1064, 310003, 31},   {100064, 310003, 31}, {1066, 310004, 31},
    {100066, 310004, 31}, {1069, 310005, 31},   {100069, 310005, 31}, {1070, 310006, 31},   {100070, 310006, 31},
    {100083, 310006, 31}, {1071, 310007, 31},   {100071, 310007, 31}, {100072, 312001, 0},  {1073, 310008, 31},
    {100073, 310008, 31}, {1081, 310009, 31},   {100081, 310009, 31}, {1082, 310010, 31},   {100082, 310010, 31},
    {1084, 310011, 31},   {100084, 310011, 31}, {1085, 310012, 31},   {100085, 310012, 31}, {1086, 310013, 31},
    {100086, 310013, 31}, {1087, 310014, 31},   {100087, 310014, 31}, {1088, 310015, 31},   {100088, 310015, 31},
    {1089, 300005, 30},   {100089, 300005, 30}, {1090, 310016, 31},   {100090, 310016, 31}, {1091, 310017, 31},
    {100091, 310017, 31}, {1092, 310018, 31},   {100092, 310018, 31}, {1093, 310019, 31},   {100093, 310019, 31},
    {1094, 310020, 31},   {100094, 310020, 31}, {1096, 300007, 30},   {100096, 300007, 30}, {1097, 310022, 31},
    {100097, 310022, 31},
};

// No successor is itself listed as obsolete, so one replacement per record is enough.
const int kObsolete[][2] = {
    {200188, 200057}, {180083, 180076}, {120245, 120231}, {50203, 50185}, {30181, 30169},
};

} // namespace

// A code found in the table becomes 300001 or more, which the rescaling then leaves alone. Other
// codes below 10000 are rescaled: 1234 gives 1234 + 12 * 9900 = 120034.
bool MigrateSystemDriverCode(sSysDef* system)
{
    if (!system)
        return false;
    // Just the low byte counts, so a version of 0x0100 is still migrated.
    if ((uint16_t(system->version) & 0xFF) >= 1)
        return true;
    for (const Migration& m : kMigrations)
        if (system->driverCode == m.oldCode)
        {
            system->driverCode = m.newCode;
            if (m.newType)
                system->type = m.newType;
            break;
        }
    // Codes outside the old numbering (a negative one read from a damaged file)
    // are kept as they are.
    if (system->driverCode >= 0 && system->driverCode < 10000)
        system->driverCode += system->driverCode / 100 * 9900;
    // Returned whether or not the code changed; the result does not report a change.
    return false;
}

bool ReplaceObsoleteDriverIds(CSysDefList& systems)
{
    bool changed = false;
    for (sSysDef* s : systems)
        for (const auto& o : kObsolete)
            if (s->driverCode == o[0])
            {
                s->driverCode = o[1];
                changed = true;
                break;
            }
    return changed;
}
