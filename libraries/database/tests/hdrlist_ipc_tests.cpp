#include <gtest/gtest.h>

#include <spawn.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>
#include <vector>
#include <string>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/database/tests/hdrlist_sample.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/tests/ipc_test_folder.h"
#include "platform/mfc/File.h"

extern char** environ;

namespace
{

// Every test process gets its own folder of named objects.
const auto* g_hdrListIpcEnv = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);

CString IpcUniqueName(const char* what)
{
    CString s;
    s.Format("DBTEST_%s_%d", what, int(getpid()));
    return s;
}

void AddOneBlock(CIpcBuffer& buffer, int size, int recordSize)
{
    const int types[] = {1};
    const int sizes[] = {size};
    const int recordSizes[] = {recordSize};
    ASSERT_NE(buffer.AddBlocks(1, types, sizes, recordSizes), 0);
}

int RunChild(const CString& name)
{
    std::string exe = RUX_DB_IPC_CHILD;
    std::string arg = static_cast<const char*>(name);
    char* argv[] = {exe.data(), arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(HdrListIpc, AnotherProcessReadsTheSameList)
{
    const CString name = IpcUniqueName("HDR");
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    AddOneBlock(buffer, 16, 1);
    CHdrList list;
    dbtest::FillSampleHdrList(list);
    ASSERT_TRUE(list.WriteToIpc(buffer, 1));
    ASSERT_TRUE(buffer.Unlock());

    EXPECT_EQ(RunChild(name), 0);

    // The same process reads it back too, and the copy is appended.
    ASSERT_TRUE(buffer.Lock());
    CHdrList back;
    back.AddRecord(2, 60, nullptr, -1);
    ASSERT_TRUE(back.ReadFromIpc(buffer, 1));
    buffer.Unlock();
    EXPECT_EQ(back.GetCount(), list.GetCount() + 1);
}

TEST(HdrListIpc, EmptyListAndDamagedImages)
{
    const CString name = IpcUniqueName("EMPTY");
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    AddOneBlock(buffer, 64, 1);
    CHdrList empty;
    ASSERT_TRUE(empty.WriteToIpc(buffer, 1));
    EXPECT_EQ(buffer.GetBuffer().GetBlockSize(0), 0u);
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(0), 0u);
    CHdrList back;
    EXPECT_TRUE(back.ReadFromIpc(buffer, 1));
    EXPECT_EQ(back.GetCount(), 0);

    // A record count that announces more than the block holds is refused.
    CHdrList one;
    one.AddRecord(2, 60, nullptr, -1);
    ASSERT_TRUE(one.WriteToIpc(buffer, 1));
    buffer.GetBuffer().SetRecordCount(0, 2);
    // The list is left as it was: nothing of the damaged block joins it.
    CHdrList partial;
    partial.AddRecord(139, 4, nullptr, -1);
    EXPECT_FALSE(partial.ReadFromIpc(buffer, 1));
    ASSERT_EQ(partial.GetCount(), 1);
    EXPECT_EQ(partial.GetAt(0)->RecId, 139);
    EXPECT_EQ(partial.CountRecords(2), 0);
    buffer.Unlock();
}

TEST(HdrSubListIpc, RecordsRoundTrip)
{
    const CString name = IpcUniqueName("SUB");
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    AddOneBlock(buffer, 60 * 4, 60);
    CHdrList list;
    dbtest::FillSampleHdrList(list);
    list.AddRecord(2, 60, nullptr, -1);
    CHdrSubList sub(2, list, 60);
    ASSERT_EQ(sub.WriteToIpc(buffer, 1), 1);
    CHdrSubList back;
    ASSERT_EQ(back.ReadFromIpc(buffer, 1), 1);
    buffer.Unlock();
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(std::memcmp(back.GetAt(0), list.FindRecord(2, 1), 60), 0);
}

// A list loaded from a file (its entries in the list's arena) goes out and
// comes back whole, and entries read from shared memory join it behind its
// own.
TEST(HdrListIpc, LoadedListGoesThroughSharedMemory)
{
    CHdrList source;
    dbtest::FillSampleHdrList(source);
    dbtest::TempDir dir;
    const std::string path = dir.Write("ipc.db", dbtest::Bytes{1, 0, 0, 0});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        ASSERT_TRUE(source.Write(file, FALSE));
    }
    CHdrList loaded;
    CHdrList back;
    {
        CFile file(path.c_str(), CFile::modeRead);
        ASSERT_TRUE(loaded.Load(file, FALSE));
        file.Seek(0, CFile::begin);
        ASSERT_TRUE(back.Load(file, FALSE));
    }
    ASSERT_TRUE(loaded.GetAt(0)->pData.IsBorrowed());

    const CString name = IpcUniqueName("LOADED");
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    AddOneBlock(buffer, 16, 1);
    ASSERT_TRUE(loaded.WriteToIpc(buffer, 1));
    ASSERT_TRUE(back.ReadFromIpc(buffer, 1));
    buffer.Unlock();

    const int n = loaded.GetCount();
    ASSERT_EQ(back.GetCount(), 2 * n);
    for (int i = 0; i < 2 * n; ++i)
    {
        const sHdrEntry* x = loaded.GetAt(i % n);
        const sHdrEntry* y = back.GetAt(i);
        EXPECT_EQ(y->RecId, x->RecId) << i;
        EXPECT_EQ(y->Size, x->Size) << i;
        EXPECT_EQ(y->Flag, x->Flag) << i;
        EXPECT_EQ(y->Link, x->Link) << i;
        EXPECT_EQ(y->Link2, x->Link2) << i;
        EXPECT_EQ(y->FilePos, x->FilePos) << i;
        EXPECT_EQ(std::memcmp(y->data(), x->data(), x->Size), 0) << i;
    }
    EXPECT_EQ(back.CountRecords(65), 2 * loaded.CountRecords(65));
    EXPECT_EQ(back.FindRecord(65, 3), back.GetAt(n + 4)->data());
    // The heap entries read back outlive a removal of arena entries before them.
    ASSERT_TRUE(back.RemoveRecord(2, 1));
    EXPECT_EQ(std::memcmp(back.FindRecord(2, 1), loaded.FindRecord(2, 1), loaded.FindEntry(2, 1)->Size), 0);
}

// A buffer image whose block 1 claims records of 0xf6f6f6f6 bytes (found by
// the fuzzer: the reader made a copy of that size before the record read
// refused the slot). The read is refused without the allocation.
TEST(HdrSubListIpc, RecordLargerThanItsBlockIsRefused)
{
    const char* const hex = "020000000300000060ea0000000000000000000000205940100000001800"
                            "0000010000000000000060ea000000000000000000000020594002000000"
                            "000000000800000000000000000000002100000000550000000600000001"
                            "0000000000000060ea000000000000000000000020594000000000f6f6f6"
                            "f6f6f6f6f6f6f6f6f6f6f6f6f6f6f6f6f6f6000000000600000000000000"
                            "180000000000000000070e151c232a31001800000001006970777e858c93"
                            "9aa100070e151c23";
    std::vector<uint8_t> image;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        image.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    const std::string name = std::string(IpcUniqueName("BIGREC").GetString());
    const uint32_t management[2] = {uint32_t(image.size()), 1};
    Rux::NamedMapping table(name + "_MNGT", sizeof management, 0, management);
    Rux::NamedMapping bytes(name + "_1", DWORD(image.size()), 0, image.data());
    CIpcBuffer reader(CString(name.c_str()), 0);
    ASSERT_TRUE(reader.Lock());
    ASSERT_GE(reader.GetBuffer().GetBlockCount(), 2u);
    ASSERT_GT(uint64_t(reader.GetBuffer().GetRecordSize(1)), uint64_t(reader.GetBuffer().GetBlockInfo(1)->size));
    CHdrSubList sub;
    // The block also lies past the mapping, which its size accessor now refuses first.
    EXPECT_THROW(sub.ReadFromIpc(reader, 2), std::exception);
    EXPECT_EQ(sub.GetCount(), 0);
    reader.Unlock();
}

// A buffer image whose block claims a size far past the mapping (found by the
// fuzzer: the record-size guard compared against that claimed size and let a
// copy of 4 GB be sized). The block's size is refused like its data, so the
// read fails before any allocation.
TEST(HdrSubListIpc, BlockLargerThanItsMappingIsRefused)
{
    const char* const hex = "010000000300000060ea000000000000ffffffffffffffffffffffffffff"
                            "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                            "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                            "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                            "ffffffffffffffffffffffffffffff000000000020594001000000100000"
                            "00010000000000000060ea000000000000000000000020594089000000aa"
                            "00000002100000000000400000e80300000000000000070e151c232a3138"
                            "3f464d545b6269";
    std::vector<uint8_t> image;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        image.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    const std::string name = std::string(IpcUniqueName("BIGBLOCK").GetString());
    const uint32_t management[2] = {uint32_t(image.size()), 1};
    Rux::NamedMapping table(name + "_MNGT", sizeof management, 0, management);
    Rux::NamedMapping bytes(name + "_1", DWORD(image.size()), 0, image.data());
    CIpcBuffer reader(CString(name.c_str()), 0);
    ASSERT_TRUE(reader.Lock());
    ASSERT_EQ(reader.GetBuffer().GetBlockCount(), 1u);
    ASSERT_GT(uint64_t(reader.GetBuffer().GetBlockInfo(0)->size), uint64_t(image.size()));
    EXPECT_THROW(reader.GetBuffer().GetBlockSize(0), std::exception);
    EXPECT_THROW(reader.GetBuffer().GetCapacity(0), std::exception);
    CHdrSubList sub;
    EXPECT_THROW(sub.ReadFromIpc(reader, 1), std::exception);
    EXPECT_EQ(sub.GetCount(), 0);
    CHdrList list;
    EXPECT_THROW(list.ReadFromIpc(reader, 1), std::exception);
    EXPECT_EQ(list.GetCount(), 0);
    reader.Unlock();
}
