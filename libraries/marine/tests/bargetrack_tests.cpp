// The barge-track settings: the archive form against the independent writer
// (tools/anchor_archive_reference.py), the bytes for the module, and the
// registry form that is written only once it has something to keep.
#include <gtest/gtest.h>

#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/Bargetrack.h"
#include "libraries/marine/SettingsKeys.h"
#include "libraries/marine/tests/anchor_test_support.h"
#include "platform/mfc/ByteArray.h"

using AnchorTest::AnchorRegistryTest;
using AnchorTest::ArchiveLoadError;
using AnchorTest::ArchiveReference;
using AnchorTest::LoadArchive;
using AnchorTest::StoreArchive;

// Enabled is 1 in a fresh object, as the registry test below shows, so reading 0 here proves the
// value came from the archive.
TEST(Bargetrack, ReferenceArchiveLoadsResavesAndOtherSchemasAreRefused)
{
    const std::vector<BYTE> bytes = ArchiveReference("bargetrack");
    ASSERT_FALSE(bytes.empty());
    CBargetrack b;
    ASSERT_EQ(ArchiveLoadError(b, bytes), "");
    EXPECT_EQ(b.Enabled, 0);
    EXPECT_EQ(b.AdjId, 3);
    EXPECT_EQ(b.NodeId, 4);
    EXPECT_EQ(b.ObsId, 5);
    EXPECT_EQ(b.catenary_settings.touchdown_settings.method, 3);
    EXPECT_EQ(StoreArchive(b), bytes);

    CBargetrack defaults;
    const std::vector<BYTE> stored = StoreArchive(defaults);
    // Five 32-bit integers make 20 bytes, and the size check above the comparison keeps memcmp
    // from reading past a shorter archive. The first of them is the schema, which the next step
    // alters.
    const int32_t head[5] = {1, 1, 0, 0, 0};
    ASSERT_GT(stored.size(), sizeof head);
    EXPECT_EQ(std::memcmp(stored.data(), head, sizeof head), 0);

    std::vector<BYTE> two = bytes;
    // This is the low byte of the schema, so 1 becomes 2 while the rest of the archive stays
    // valid.
    two[0] = 2;
    int cause = 0;
    EXPECT_EQ(ArchiveLoadError(b, two, &cause), "File : (CBargetrack class)");
    EXPECT_EQ(cause, CArchiveException::badSchema);

    CBargetrack sample;
    LoadArchive(sample, bytes);
    CByteArray array;
    sample.SerializeToBytes(array);
    CBargetrack loaded;
    // 42 differs from the 5 in the bytes, so it shows whether a refused load has touched the
    // object. The cut array must be rejected as a whole.
    loaded.ObsId = 42;
    CByteArray cut(array);
    cut.SetSize(cut.GetSize() - 4);
    EXPECT_FALSE(loaded.SerializeFromBytes(cut));
    EXPECT_EQ(loaded.ObsId, 42);
    EXPECT_TRUE(loaded.SerializeFromBytes(array));
    EXPECT_EQ(loaded.ObsId, 5);
}

class BargetrackRegistry : public AnchorRegistryTest
{
protected:
    CRUXRegistry owner{"Projects", "Harbour", 1, 1};
};

TEST_F(BargetrackRegistry, WrittenOnceItHoldsSomethingAndThenEveryTime)
{
    CBargetrack b;
    // ObsId alone does not create the key; setting the touchdown method further down does.
    b.ObsId = 9;
    b.SaveToRegistry(owner, "");
    EXPECT_FALSE(Rux::Anchor::RegistryKeyExists("Projects\\Harbour", "Bargetrack", 1, 1));
    CBargetrack read;
    EXPECT_FALSE(read.LoadFromRegistry(owner, ""));
    EXPECT_EQ(read.Enabled, 1);

    b.catenary_settings.touchdown_settings.method = 1;
    b.SaveToRegistry(owner, "");
    ASSERT_TRUE(read.LoadFromRegistry(owner, ""));
    EXPECT_EQ(read.ObsId, 9);
    EXPECT_EQ(read.catenary_settings.touchdown_settings.method, 1);

    // The key exists now: a method of 0 is saved too.
    b.catenary_settings.touchdown_settings.method = 0;
    // AdjId changes together with the method, so reading 6 back shows that this save was really
    // written and the earlier one replaced.
    b.AdjId = 6;
    b.SaveToRegistry(owner, "");
    ASSERT_TRUE(read.LoadFromRegistry(owner, ""));
    EXPECT_EQ(read.AdjId, 6);
    EXPECT_EQ(read.catenary_settings.touchdown_settings.method, 0);

    CBargetrack copy;
    copy.Copy(b);
    EXPECT_EQ(copy.AdjId, 6);
    EXPECT_EQ(copy.GetResultBuffer(), nullptr);
}
