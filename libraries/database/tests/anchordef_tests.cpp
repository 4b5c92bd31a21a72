/*
 * Checks anchor lists and output lists in the forms in which they are stored: block files, shared
 * memory and two kinds of archive. A typical test builds a list, writes it, checks the exact byte
 * count, reads it into a second list and compares the two. Other tests write older layouts by hand
 * and expect conversion, or announce more data than is there and expect a clean failure. Writers
 * sit in inner scopes so that they are finished before their bytes are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/NamedMapping.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

namespace
{

// The record starts zeroed and is filled from id and name alone, so two calls with the same
// arguments give records that compare equal.
sAnchorDef Anchor(int id, const char* name)
{
    sAnchorDef a{};
    std::strncpy(a.name, name, kAnchorNameMaxLength);
    a.anchorId = id;
    a.flags = 3;
    a.words[7] = id * 10;
    a.planned[0] = 1000.5 + id;
    a.planned[1] = 2000.25;
    a.position[0] = a.planned[0];
    a.position[1] = a.planned[1];
    a.reserved2[39] = 0x5A; // the whole record travels, meaningful or not
    return a;
}

TEST(AnchorDefList, FindEqualAndAssign)
{
    CAnchorDefList list;
    list.AddTail(Anchor(0, "zero"));
    list.AddTail(Anchor(4, "Bow SB"));
    list.AddTail(Anchor(4, "duplicate"));
    // Ids of 0 and below are never found, even though a record with id 0 is in the list. Among
    // duplicates the first one wins.
    EXPECT_EQ(nullptr, list.FindById(0));
    EXPECT_EQ(nullptr, list.FindById(-1));
    ASSERT_NE(nullptr, list.FindById(4));
    EXPECT_STREQ("Bow SB", list.FindById(4)->name);
    EXPECT_EQ(nullptr, list.FindById(5));

    CAnchorDefList copy(&list);
    EXPECT_TRUE(copy.IsEqual(list));
    EXPECT_FALSE(copy.Differs(list));
    // One changed reserved byte makes the lists differ, since the comparison covers fields that
    // have no meaning here too.
    copy.GetAt(1)->reserved1[0] = 1;
    EXPECT_TRUE(copy.Differs(list));

    CAnchorDefList a, b;
    a.AddTail(Anchor(1, "A"));
    a.AddTail(Anchor(2, "B"));
    b.AddTail(Anchor(2, "B"));
    b.AddTail(Anchor(1, "A"));
    EXPECT_FALSE(a.IsEqual(b)); // same records, other order

    // Assigning null leaves the list as it was, and assigning a list to itself must not empty it
    // before the copy.
    b.Assign(nullptr);
    EXPECT_EQ(2, b.GetCount());
    b.Assign(&a);
    EXPECT_TRUE(b.IsEqual(a));
    b.Assign(&b);
    EXPECT_EQ(2, b.GetCount());
}

TEST(AnchorDefList, AssignedWords)
{
    sAnchorDef a{};
    EXPECT_FALSE(HasAssignedWords(&a));
    // Neither -5 in assigned1[0] nor a value in words counts as assigned.
    a.assigned1[0] = -5;
    a.words[0] = 9;
    EXPECT_FALSE(HasAssignedWords(&a));
    for (int i = 0; i < 7; ++i)
    {
        sAnchorDef b{};
        b.assigned2[i] = 1;
        EXPECT_TRUE(HasAssignedWords(&b)) << i;
    }
    sAnchorDef c{};
    c.assigned1[4] = 2;
    EXPECT_TRUE(HasAssignedWords(&c));
}

TEST(AnchorDefList, BlockRoundTripAndOldBlock)
{
    CAnchorDefList list;
    list.AddTail(Anchor(1, "Stern PS"));
    list.AddTail(Anchor(2, "Stern SB"));
    CMemFile file;
    EXPECT_EQ(1, list.Save(file));
    // An 8-byte header and two records of 284 bytes make 576.
    ASSERT_EQ(8u + 2 * 284, file.GetLength());
    file.SeekToBegin();
    CAnchorDefList back;
    EXPECT_TRUE(back.Load(file));
    EXPECT_TRUE(back.IsEqual(list));

    // Block 29: 168-byte records, long names cut to 49 characters.
    sAnchorDefOld old{};
    const std::string longName(60, 'n');
    std::memcpy(old.name, longName.data(), longName.size());
    old.anchorId = 12;
    old.words[3] = 33;
    // The old values are 1.5, 3, 4.5, 6, 7.5 and 9. The first must land in planned[0], the fourth
    // in position[1] and the sixth in values[1].
    for (int i = 0; i < 6; ++i)
        old.values[i] = 1.5 * (i + 1);
    CMemFile oldFile;
    const sDbBlockHeader header{kDbBlockAnchorDefsOld, sizeof old};
    oldFile.Write(&header, sizeof header);
    oldFile.Write(&old, sizeof old);
    oldFile.SeekToBegin();
    CAnchorDefList converted;
    EXPECT_TRUE(converted.Load(oldFile));
    ASSERT_EQ(1, converted.GetCount());
    const sAnchorDef* a = converted.GetAt(0);
    EXPECT_EQ(std::string(49, 'n'), std::string(a->name));
    EXPECT_EQ(12, a->anchorId);
    EXPECT_EQ(33, a->words[3]);
    EXPECT_EQ(1.5, double(a->planned[0]));
    EXPECT_EQ(6.0, double(a->position[1]));
    EXPECT_EQ(9.0, double(a->values[1]));
    EXPECT_EQ(0, a->flags);
    EXPECT_FALSE(HasAssignedWords(a));

    // A block longer than the file: the whole records there are kept, false.
    CMemFile damaged;
    // Announces 284000 bytes, but one record and 100 bytes follow. The piece of a record is
    // dropped, so a caller that ignores the false would take a shortened list for a full one.
    const sDbBlockHeader big{kDbBlockAnchorDefs, 284 * 1000};
    damaged.Write(&big, sizeof big);
    const sAnchorDef one = Anchor(7, "x");
    damaged.Write(&one, sizeof one);
    damaged.Write(&one, 100);
    damaged.SeekToBegin();
    CAnchorDefList partial;
    EXPECT_FALSE(partial.Load(damaged));
    EXPECT_EQ(1, partial.GetCount());
}

TEST(AnchorDefList, SharedMemoryBlock)
{
    CString name;
    name.Format("DBTEST_ANCHOR_%d", int(getpid()));
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    const int types[] = {1};
    // Room for three records while two are written: the reader must go by the record count and not
    // by the size of the block.
    const int sizes[] = {284 * 3};
    const int recordSizes[] = {284};
    ASSERT_NE(buffer.AddBlocks(1, types, sizes, recordSizes), 0);
    CAnchorDefList list;
    list.AddTail(Anchor(1, "a"));
    list.AddTail(Anchor(2, "b"));
    EXPECT_EQ(1, list.WriteToIpc(buffer, 1));
    EXPECT_EQ(2u, buffer.GetBuffer().GetRecordCount(0));
    CAnchorDefList back;
    EXPECT_EQ(1, back.ReadFromIpc(buffer, 1));
    EXPECT_TRUE(back.IsEqual(list));
    buffer.Unlock();
}

// The second element reuses the first one's variable, so both share node 10001. Its adjustment id
// of -1 checks that the sign survives.
COutputDefList Outputs()
{
    COutputDefList list;
    COutputDef a;
    a.m_nSystemId = 15001;
    a.m_nAdjustmentId = 3;
    a.m_nNodeId = 10001;
    a.m_nExtra = 7;
    list.Add(a);
    a.m_nSystemId = 15002;
    a.m_nAdjustmentId = -1;
    a.m_nExtra = 9;
    list.Add(a);
    return list;
}

TEST(OutputDefList, ArchiveLayouts)
{
    std::vector<char> bytes;
    {
        Rux::ByteVectorArchive out(bytes);
        Outputs().Write(out);
    }
    // A version byte, a 4-byte count and two elements of 17 bytes, being a version byte and four
    // 4-byte fields: 39 in all.
    ASSERT_EQ(1u + 4 + 2 * 17, bytes.size());
    EXPECT_EQ(2, bytes[0]);
    {
        // The const reference picks the constructor that reads; a plain vector, as above, opens
        // the archive for writing.
        Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
        COutputDefList back;
        back.Read(in, TRUE);
        EXPECT_TRUE(back.IsEqual(Outputs()));
        ASSERT_NE(nullptr, back.FindBySystem(15002));
        EXPECT_EQ(-1, back.FindBySystem(15002)->m_nAdjustmentId);
        EXPECT_EQ(nullptr, back.FindBySystem(1));
    }

    // Older layouts: three fields per element, no element versions.
    const struct
    {
        bool withVersion;
        // Without a version the data starts at the count. In all three layouts an element is 12
        // bytes, and the field they lack must read as 0.
        int listVersion;
    } cases[] = {{false, -1}, {true, 0}, {true, 1}};
    for (const auto& c : cases)
    {
        std::vector<char> old;
        {
            Rux::ByteVectorArchive out(old);
            if (c.withVersion)
                out.write_uint8(uint8_t(c.listVersion));
            out.write_uint32(2);
            for (int i = 0; i < 2; ++i)
            {
                out.write_int32(15001 + i);
                out.write_int32(4);
                out.write_int32(10001);
            }
        }
        Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(old));
        COutputDefList back;
        back.Read(in, c.withVersion);
        ASSERT_EQ(2, back.GetSize());
        EXPECT_EQ(15002, back[1].m_nSystemId);
        EXPECT_EQ(0, back[0].m_nExtra);
        EXPECT_EQ(0, back[1].m_nExtra);
    }

    // A count far beyond the data fails at the end of the data, not in allocation.
    std::vector<char> lying;
    {
        Rux::ByteVectorArchive out(lying);
        out.write_uint8(2);
        out.write_uint32(0xFFFFFFF0u);
    }
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(lying));
    COutputDefList back;
    EXPECT_THROW(back.Read(in, TRUE), Rux::IArchiveException);
}

TEST(OutputDef, ElementVersions)
{
    std::vector<char> bytes;
    {
        Rux::ByteVectorArchive out(bytes);
        out.write_uint8(5);
        out.write_int32(99);
    }
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    COutputDef def;
    EXPECT_EQ(4, def.Read(in, TRUE));
    EXPECT_EQ(0, def.m_nSystemId); // nothing read for an unknown version

    COutputDef a = Outputs()[0];
    COutputDef b;
    b.Copy(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.m_nNodeId = 1;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(OutputDefList, MfcArchiveForm)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        COutputDefList list = Outputs();
        list.Serialize(ar);
    }
    // A 2-byte count and two elements of 20 bytes make 42. The length is right only after the
    // inner scope, because the archive writes out what it has buffered when it is destroyed.
    EXPECT_EQ(2u + 2 * 20, file.GetLength());
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        COutputDefList back;
        back.Serialize(ar);
        EXPECT_TRUE(back.IsEqual(Outputs()));
    }
    // Fewer bytes than announced.
    CMemFile shortFile;
    // Three elements are announced and 20 bytes, enough for one, follow, so loading runs out of
    // data at the second.
    const WORD count = 3;
    shortFile.Write(&count, 2);
    const BYTE image[20] = {};
    shortFile.Write(image, sizeof image);
    shortFile.SeekToBegin();
    CArchive ar(&shortFile, CArchive::load);
    COutputDefList back;
    // Caught by hand and not with EXPECT_THROW, so that the cause can be checked too.
    try
    {
        back.Serialize(ar);
        FAIL() << "no exception";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
    }
}

} // namespace

// A buffer image (found by the fuzzer) with a block whose records claim
// 0xe1e1e1e1 bytes: the read is refused before a copy of that size is made.
TEST(AnchorDefList, SharedRecordLargerThanItsBlockIsRefused)
{
    const char* const hex = "03000000000000000000000000000000000000000000f0bf010000000800"
                            "000000000000000000000000000000000000000000000000f0bf00000000"
                            "000000000800000000000000000000000000000002000000080000000000"
                            "0000000000000000000000000000000000000000f0bf0000000000000000"
                            "080000000000000010000000000000000300000008000000000000000000"
                            "00000000000000000000000000000000f0bf00000000e1e1e1e1e1e1e1e1"
                            "e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e10000000303030303"
                            "03";
    std::vector<uint8_t> image;
    // Takes two digits at a time; the test of both characters stops the loop at the end of the
    // text, also if a single digit were left over.
    for (const char* p = hex; p[0] && p[1]; p += 2)
        image.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    const std::string name = "ANCHOR_BIGREC_" + std::to_string(getpid());
    const uint32_t management[2] = {uint32_t(image.size()), 1};
    // These two mappings stand in for a writer: the first holds the size and number of the second,
    // which holds the image. Both must exist before the reader locks, and must live until the end
    // of the test.
    Rux::NamedMapping table(name + "_MNGT", sizeof management, 0, management);
    Rux::NamedMapping bytes(name + "_1", DWORD(image.size()), 0, image.data());
    CIpcBuffer reader(CString(name.c_str()), 0);
    ASSERT_TRUE(reader.Lock());
    Rux::MultiIPCBuffer& shared = reader.GetBuffer();
    int refused = 0;
    for (uint32_t i = 0; i < shared.GetBlockCount(); ++i)
    {
        // The block's own claim: its size accessor refuses a block past the mapping.
        if (uint64_t(shared.GetRecordSize(i)) <= uint64_t(shared.GetBlockInfo(i)->size))
            continue;
        // With no records in use there is nothing to copy; with some, the read
        // is refused.
        CAnchorDefList anchors;
        // A record count of 0 is a valid empty list, however large the record size claims to be.
        if (shared.GetRecordCount(i) == 0)
            EXPECT_EQ(anchors.ReadFromIpc(reader, int(i) + 1), 1);
        else
            EXPECT_THROW(anchors.ReadFromIpc(reader, int(i) + 1), std::exception);
        // Also holds after an exception: a refused read leaves no record behind.
        EXPECT_EQ(anchors.GetCount(), 0);
        ++refused;
    }
    // Makes sure that the loop met at least one such block; otherwise the test would pass without
    // checking anything.
    EXPECT_GT(refused, 0);
    reader.Unlock();
}
