// The observation reader of the channel library knows the definition record
// only as an opaque image: the database's own record goes in and comes back
// whole.
#include "libraries/database/DefRecords.h"
#include "libraries/ipc/ObservationReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(ObsReaderDefinition, TheDatabaseRecordComesBackWhole)
{
    sObsDef def{};
    def.id = 11000042;
    def.number = 42;
    def.type = 11;
    std::strcpy(def.name, "Gyro");
    std::strcpy(def.code, "OBSDEF_GYRO");
    def.scaleFactor = 1.25;
    def.timeout = 2.5f;
    def.reserved208[31] = 0x5A; // the last byte of the 240

    QObsReader reader;
    reader.Attach(def);
    EXPECT_EQ(reader.GetObservationId(), 11000042);
    EXPECT_STREQ(reader.GetSource().code, "OBSDEF_GYRO");
    EXPECT_EQ(reader.GetBlockType(), RecordTypeOfObsType(11));
    const sObsDef back = reader.GetDefinition<sObsDef>();
    EXPECT_EQ(std::memcmp(&back, &def, sizeof def), 0);
}
} // namespace
