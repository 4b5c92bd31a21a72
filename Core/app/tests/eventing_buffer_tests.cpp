// The document's eventing settings and event outputs in "QEvtSettings" as an
// event output module reads them: the settings record decoded by python's
// struct, and each entry's three archives equal to an independent encoder's
// bytes (libraries/drivers/tools/event_definition_reference.py).
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"

#include "libraries/drivers/FireDefinition.h"
#include "libraries/ipc/ObjectRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Runs the reference script for the named part and turns the hex digits on the first line of its
// output into bytes. No output gives an empty vector; a pair that starts with a non-hex character
// makes std::stoi throw, which fails the test.
std::vector<BYTE> EventingReference(const char* which)
{
    const std::string hex =
        chain_fixture::CommandOutput(std::string(RUX_PYTHON3) + " " + RUX_SOURCE_ROOT +
                                     "/libraries/drivers/tools/event_definition_reference.py " + which);
    std::vector<BYTE> bytes;
    // Two digits make one byte: "01ff" gives 0x01 and 0xFF. The i + 1 bound keeps to whole pairs,
    // so a lone last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A failed load ends only this helper: the test is marked as failed but runs on with whatever the
// object then holds.
template <class T> void LoadInto(T& object, const std::vector<BYTE>& bytes)
{
    CByteArray array;
    array.vector() = bytes;
    ASSERT_EQ(1, Rux::LoadFromByteArray(object, array));
}

// Copies the block, so its bytes stay usable after the reader unlocks. Blocks are numbered from 1,
// as in the ReadRecord calls below, while GetBlockData counts from 0: block 3 is index 2, and
// block 0 would wrap round to the largest uint32_t.
std::vector<BYTE> EventingBufferBlock(CIpcBuffer& reader, int block)
{
    const auto& shared = reader.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const auto* data = static_cast<const BYTE*>(shared.GetBlockData(index));
    return std::vector<BYTE>(data, data + shared.GetBlockSize(index));
}

void ExpectArchiveThenZeros(const std::vector<BYTE>& block, const std::vector<BYTE>& archive)
{
    // This has to come first: begin() + archive.size() would run past the end of a shorter block.
    ASSERT_GE(block.size(), archive.size());
    EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + archive.size()), archive);
    for (size_t i = archive.size(); i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << "stale byte at " << i;
}
} // namespace

TEST(EventingBuffer, ModulesReadTheDocumentsEventOutputs)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto& doc = chain.doc;
    Rux::Event::SetEventingText(DocAccess::eventingSettings(doc).database, "/data/events \xC3\xA9.evtdb");
    DocAccess::eventingSettings(doc).loggingMode = 1;
    // 513 is 0x0201, two different bytes, so a swapped byte order would show up as 258.
    DocAccess::eventingSettings(doc).changeCounter = 513;
    DocAccess::eventingSettings(doc).flag = 2;

    const std::vector<BYTE> fireDefs = EventingReference("firedefs");
    const std::vector<BYTE> classes = EventingReference("classes");
    const std::vector<BYTE> templates = EventingReference("templates");
    auto entry = std::make_unique<Rux::App::sEventTemplateEntry>();
    entry->systemId = 3;
    entry->observationId = 75;
    LoadInto(entry->fireDefs, fireDefs);
    LoadInto(entry->templateClasses, classes);
    LoadInto(entry->templates, templates);
    // The order of the entries sets the block numbers: this one takes blocks 2 to 5, the next one
    // 6 to 9.
    DocAccess::eventTemplates(doc).entries.push_back(std::move(entry));
    auto empty = std::make_unique<Rux::App::sEventTemplateEntry>();
    empty->observationId = 80;
    DocAccess::eventTemplates(doc).entries.push_back(std::move(empty));

    auto& worker = *chain.worker;
    // The settings and both entries must be in place by now, as the buffer is read next without a
    // separate update call.
    ASSERT_TRUE(worker.StartModules());
    {
        CIpcBuffer reader(CString("QEvtSettings"), 0);
        ASSERT_TRUE(reader.Lock());
        // One settings record, then four blocks for each of the two entries (observation id, fire
        // definitions, classes, templates): 1 + 2 * 4 = 9.
        ASSERT_EQ(reader.GetBuffer().GetBlockCount(), 9u);
        const std::vector<BYTE> record = EventingBufferBlock(reader, 1);
        int32_t observation = 0;
        EXPECT_EQ(reader.ReadRecord(2, 1, &observation), 1);
        EXPECT_EQ(observation, 75);
        ExpectArchiveThenZeros(EventingBufferBlock(reader, 3), fireDefs);
        ExpectArchiveThenZeros(EventingBufferBlock(reader, 4), classes);
        ExpectArchiveThenZeros(EventingBufferBlock(reader, 5), templates);
        EXPECT_EQ(reader.ReadRecord(6, 1, &observation), 1);
        EXPECT_EQ(observation, 80);
        // The empty event output's collections: version, observation id, no entries.
        for (int block : {7, 8, 9})
        {
            const std::vector<BYTE> part = EventingBufferBlock(reader, block);
            ASSERT_GE(part.size(), 12u);
            int32_t header[3];
            std::memcpy(header, part.data(), sizeof header);
            EXPECT_EQ(header[0], 1);
            EXPECT_EQ(header[1], 0); // an entry made without a definition
            EXPECT_EQ(header[2], 0);
        }
        reader.Unlock();

        // The record as a module decodes it.
        ASSERT_EQ(record.size(), 544u);
        const std::string file = std::string(::testing::TempDir()) + "/eventing_record.bin";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // python opens it. The format there has no implicit padding and covers 260 + 4 + 2 + 260 +
        // 2 + 4 = 532 bytes; the last 12 of the 544 are not compared.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(record.data()), 544);
        const std::string decoded =
            chain_fixture::CommandOutput(std::string(RUX_PYTHON3) +
                                         " -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                                         "db,mode,counter,fmt,flag=struct.unpack_from('<260si H260s2xi',d); "
                                         "print(db.split(b'\\\\0')[0].decode('cp1252'),mode,counter,fmt.split(b'\\\\0')"
                                         "[0].decode('cp1252'),flag)\" " +
                                         file);
        // The path comes back as UTF-8 after being read from the record as cp1252. The file name
        // pattern is not set by this test, so it is the one the settings already had.
        EXPECT_EQ(decoded, "/data/events \xC3\xA9.evtdb 1 513 %Y%m%d_#P_#V_#U_#M.evtdb 2\n");
    }

    // A larger template list later grows the block; nothing of it is lost.
    DocAccess::eventTemplates(doc).entries[0]->templates.Templates.resize(40);
    ASSERT_EQ(worker.SharedSettings().UpdateEventingSettingsBuffer(), 1);
    CByteArray expected;
    Rux::Event::TemplateCollection grown(DocAccess::eventTemplates(doc).entries[0]->templates);
    ASSERT_EQ(1, Rux::SaveToByteArray(expected, grown, 4096));
    CIpcBuffer reader(CString("QEvtSettings"), 0);
    ASSERT_TRUE(reader.Lock());
    Rux::Event::TemplateCollection read;
    // Block 5 is still the first entry's template list. EXPECT rather than ASSERT lets the test
    // reach Unlock when the read fails.
    EXPECT_TRUE(Rux::ReadMfcObject(read, reader, 5));
    reader.Unlock();
    EXPECT_EQ(read, grown);
    worker.Shutdown(2000);
}
