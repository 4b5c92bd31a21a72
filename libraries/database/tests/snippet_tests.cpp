/*
 * Checks that snippet settings survive each of their storage forms: a 616-byte record, a typed
 * block in a database file and a block in shared memory. The round-trip tests send sample settings
 * out through one call, back through its counterpart, and compare the two sides with Equals or
 * Differs, where Differs gives 0 for equal arrays. Other tests hand in truncated or oversized data
 * and expect whole records or a refusal. The array also exchanges values with the echosounder
 * definitions, matched by system id, and the shared memory tests hold the buffer's lock while they
 * read or write.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/MultiIPCBuffer.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

namespace
{

// Gives nearly every setting a value other than its default, so that a field lost on the way shows
// up in a comparison. Samples made with different ids differ only in m_nSystemId.
CSnippetSettings SnippetSample(int systemId)
{
    CSnippetSettings s;
    s.m_nEnabled = 1;
    s.m_nSystemId = systemId;
    s.m_nValueC = 77;
    s.m_nSlantRangeMethod = SNIPPET_SLANT_SOUNDING_GRID;
    s.m_nFootprintCount = 250;
    s.m_strLayerFile = "/data/layers/dtm.lay";
    s.m_nDtmStorage = 1;
    s.m_nChannelMask = 0x5;
    s.m_nAltitudeSource = SNIPPET_ALTITUDE_OBSERVATION;
    s.m_nAltitudeObsId = 41000001;
    s.m_dFixedAltitude = 3.5;
    s.Set("Depth grid", 4, 5, 6);
    s.m_nBufferMode = 1;
    s.m_nBufferSize = 800;
    s.m_nBottomTrackMethod = 2;
    s.m_dStartRange = 2.5;
    s.m_dEndRange = 40.0;
    s.m_nBottomTrackChannel = 1;
    s.m_dThreshold = 1.5;
    s.m_nChannelCount = 4;
    return s;
}

TEST(SnippetSettings, DefaultsAndClearKeepsGridNameAndBottomTrack)
{
    CSnippetSettings s;
    EXPECT_EQ(-1, s.m_nValueC);
    EXPECT_EQ(1000, s.m_nFootprintCount);
    EXPECT_EQ(0xFFFFu, s.m_nChannelMask);
    EXPECT_EQ(25.0, s.m_dEndRange);
    EXPECT_EQ(-1, s.m_nGridLayerValue3);

    CSnippetSettings t = SnippetSample(3);
    // Clear is a partial reset: the grid layer's name and the bottom track values stay, while its
    // id returns to 0 and its value 3 to -1, the same value a new object has.
    t.Clear();
    EXPECT_EQ(CString("Depth grid"), t.m_strGridLayerName);
    EXPECT_EQ(2, t.m_nBottomTrackMethod);
    EXPECT_EQ(40.0, t.m_dEndRange);
    EXPECT_EQ(0, t.m_nGridLayerId);
    EXPECT_EQ(-1, t.m_nGridLayerValue3);
    EXPECT_EQ(0, t.m_nSystemId);
    EXPECT_TRUE(t.m_strLayerFile.IsEmpty());
}

TEST(SnippetSettings, RecordRoundTripAndLowBits)
{
    CSnippetSettings s = SnippetSample(12);
    // The record keeps only the low 16 bits of the buffer size: 70000 - 65536 = 4464.
    s.m_nBufferSize = 70000;
    sSnippetRecord r;
    s.ToRecord(r);
    EXPECT_EQ(616u, r.recordSize);
    EXPECT_EQ(4464, r.bufferSize);
    EXPECT_STREQ("Depth grid", r.gridLayerName);

    CSnippetSettings back;
    back.FromRecord(r);
    // Brings the source to the shortened size, so that Equals compares the remaining settings
    // without failing on this known loss.
    s.m_nBufferSize = 4464;
    EXPECT_TRUE(back.Equals(s));
    EXPECT_EQ(4, back.Get().id);
    EXPECT_EQ(6, back.Get().value3);
}

TEST(SnippetSettings, RecordWithoutBottomTrackGetsDefaults)
{
    struct Case
    {
        float start;
        uint8_t method;
        int channel;
        bool defaults;
    };
    // Bottom track counts as absent only when start range, method and channel are all 0. Each of
    // the last three rows sets just one of them, which is enough for the record's values to be
    // taken as they stand.
    const Case cases[] = {
        {0.0f, 0, 0, true},
        {0.5f, 0, 0, false},
        {0.0f, 1, 0, false},
        {0.0f, 0, 2, false},
    };
    for (const auto& c : cases)
    {
        sSnippetRecord r{};
        r.recordSize = 616;
        r.startRange = c.start;
        r.bottomTrackMethod = c.method;
        r.bottomTrackChannel = c.channel;
        CSnippetSettings s;
        s.FromRecord(r);
        if (c.defaults)
        {
            EXPECT_EQ(1.0, s.m_dStartRange);
            EXPECT_EQ(25.0, s.m_dEndRange);
            EXPECT_EQ(2000.0, s.m_dThreshold);
            EXPECT_EQ(-1, s.m_nBottomTrackChannel);
        }
        else
        {
            EXPECT_EQ(double(c.start), s.m_dStartRange);
            // End range and threshold were left at 0 in the record and must come through as 0, not
            // as the defaults 25 and 2000.
            EXPECT_EQ(0.0, s.m_dEndRange);
            EXPECT_EQ(0.0, s.m_dThreshold);
            EXPECT_EQ(c.channel, s.m_nBottomTrackChannel);
        }
    }
}

TEST(SnippetSettings, LongAndUnterminatedTexts)
{
    CSnippetSettings s;
    // 400 characters do not fit the record's field; 259 are kept and a terminator follows them.
    s.m_strLayerFile = CString(std::string(400, 'x').c_str());
    sSnippetRecord r;
    s.ToRecord(r);
    EXPECT_EQ(259u, std::strlen(r.layerFile));
    EXPECT_EQ(0, r.gridLayerId); // the neighbour field is untouched

    std::memset(r.gridLayerName, 'g', sizeof r.gridLayerName); // no terminator
    CSnippetSettings back;
    back.FromRecord(r);
    // Reading stops at 259 characters as well, so a field without a terminator does not run on
    // into the next one.
    EXPECT_EQ(259, back.m_strGridLayerName.GetLength());
    EXPECT_EQ(259, back.m_strLayerFile.GetLength());
}

TEST(SnippetSettings, Channels)
{
    CSnippetSettings s;
    s.m_nChannelCount = 4;
    s.m_nChannelMask = 0;
    // With four channels the valid numbers are 0 to 3. A refused call returns false and leaves the
    // mask as it was.
    EXPECT_FALSE(s.SetChannel(5, true));
    EXPECT_FALSE(s.SetChannel(4, true));
    EXPECT_EQ(0u, s.m_nChannelMask);
    EXPECT_TRUE(s.SetChannel(3, true));
    // Channel n is bit n of the mask, so channel 3 gives 1 << 3 = 0x8, and clearing channel 0
    // below turns 0xFFFF into 0xFFFE.
    EXPECT_EQ(0x8u, s.m_nChannelMask);
    EXPECT_TRUE(s.IsChannelSelected(3));
    EXPECT_FALSE(s.IsChannelSelected(2));
    s.m_nChannelMask = 0xFFFF;
    EXPECT_FALSE(s.IsChannelSelected(4)); // above the count, whatever the mask
    EXPECT_TRUE(s.SetChannel(0, false));
    EXPECT_EQ(0xFFFEu, s.m_nChannelMask);
    // A count of 100 lets channel 40 pass the limit set by the count, so only the width of the
    // mask can refuse it.
    s.m_nChannelCount = 100;
    EXPECT_FALSE(s.SetChannel(40, true)); // the mask has 32 bits
}

TEST(SnippetSettingsArray, LookupCopyAndDiffers)
{
    CSnippetSettingsArray a;
    a.Add(SnippetSample(1));
    a.Add(SnippetSample(2));
    // FindById searches by system id and answers null for an unknown one, whereas GetAt takes a
    // position from 0 and throws outside the range.
    EXPECT_EQ(2, a.FindById(2)->m_nSystemId);
    EXPECT_EQ(nullptr, a.FindById(9));
    EXPECT_THROW(a.GetAt(2), CInvalidArgException);
    EXPECT_THROW(a.GetAt(-1), CInvalidArgException);

    CSnippetSettingsArray b;
    b.Copy(a);
    EXPECT_EQ(0, a.Differs(b));
    EXPECT_EQ(0, a.Differs(a));
    // GetAt returns a reference into b, so this changes the stored element. It must not reach a,
    // or the two arrays would still be equal.
    b.GetAt(1).m_strGridLayerName = "Other";
    EXPECT_EQ(1, a.Differs(b));
    // Starts again from equal arrays, so that the earlier change of name is not what makes the
    // next comparison differ.
    b.Copy(a);
    // Even a change from 3.5 to 3.500000001 counts as a difference.
    b.GetAt(0).m_dFixedAltitude += 1e-9;
    EXPECT_EQ(1, a.Differs(b));
    b.Copy(a);
    b.Add(CSnippetSettings());
    EXPECT_EQ(1, a.Differs(b));
}

TEST(SnippetSettingsArray, DatabaseBlock)
{
    CSnippetSettingsArray a;
    a.Add(SnippetSample(1));
    a.Add(SnippetSample(7));
    CMemFile file;
    a.WriteDatabaseBlock(file);
    // The block is an 8-byte header and two records, 1240 bytes in all. The length in the header
    // covers the records only, 1232 bytes.
    ASSERT_EQ(8u + 2 * 616, file.GetLength());
    file.SeekToBegin();
    sDbBlockHeader header;
    file.Read(&header, sizeof header);
    EXPECT_EQ(36u, header.type);
    EXPECT_EQ(2u * 616, header.length);

    file.SeekToBegin();
    CSnippetSettingsArray b;
    b.Add(SnippetSample(99)); // emptied first
    EXPECT_TRUE(b.ReadDatabaseBlock(file));
    EXPECT_EQ(0, a.Differs(b));
    EXPECT_EQ(file.GetLength(), file.GetPosition());
}

TEST(SnippetSettingsArray, DamagedDatabaseBlock)
{
    // A length beyond the file and a trailing partial record: whole records only.
    CSnippetSettingsArray a;
    // The file becomes 8 + 616 + 100 = 724 bytes long, of which the last 100 are too few for a
    // second record.
    a.Add(SnippetSample(5));
    CMemFile file;
    a.WriteDatabaseBlock(file);
    const BYTE tail[100] = {};
    file.Write(tail, sizeof tail);
    file.SeekToBegin();
    const sDbBlockHeader header{36, 0x7FFFFFF0u};
    // Replaces just the header at the start of the file; the record and the tail behind it stay.
    file.Write(&header, sizeof header);
    file.SeekToBegin();
    CSnippetSettingsArray b;
    // False reports the damage, yet the one whole record is kept and the file is left at its end.
    EXPECT_FALSE(b.ReadDatabaseBlock(file));
    ASSERT_EQ(1, b.GetSize());
    EXPECT_EQ(5, b.GetAt(0).m_nSystemId);
    EXPECT_EQ(file.GetLength(), file.GetPosition());

    CMemFile empty;
    // b still holds the record from the read above. A file without even a header fails and leaves
    // the array empty.
    EXPECT_FALSE(b.ReadDatabaseBlock(empty));
    EXPECT_EQ(0, b.GetSize());
}

TEST(SnippetSettingsArray, SharedMemoryBlock)
{
    CString name;
    // The process id keeps test runs that go on at the same time from sharing one buffer.
    name.Format("DBTEST_SNIPPET_%d", int(getpid()));
    CIpcBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    const int types[] = {1, 1};
    // Room for four records of 616 bytes in the first block and two of 700 in the second.
    const int sizes[] = {616 * 4, 700 * 2};
    const int recordSizes[] = {616, 700};
    ASSERT_NE(buffer.AddBlocks(2, types, sizes, recordSizes), 0);

    CSnippetSettingsArray a;
    a.Add(SnippetSample(1));
    a.Add(SnippetSample(2));
    a.Add(SnippetSample(3));
    // WriteToIpc and ReadFromIpc count blocks from 1, GetRecordCount from 0, so both lines mean
    // the same block.
    EXPECT_EQ(1, a.WriteToIpc(buffer, 1));
    EXPECT_EQ(3u, buffer.GetBuffer().GetRecordCount(0));
    CSnippetSettingsArray b;
    EXPECT_EQ(1, b.ReadFromIpc(buffer, 1));
    EXPECT_EQ(0, a.Differs(b));

    // A block with a larger record size is written and read without overrun.
    CSnippetSettingsArray two;
    two.Add(SnippetSample(8));
    two.Add(SnippetSample(9));
    // The records lie 700 bytes apart here although an element fills only 616. Two of them use up
    // the block's 1400 bytes.
    EXPECT_EQ(1, two.WriteToIpc(buffer, 2));
    CSnippetSettingsArray c;
    c.ReadFromIpc(buffer, 2);
    EXPECT_EQ(0, two.Differs(c));

    // More elements than the block holds is a structural error.
    CSnippetSettingsArray many;
    // Five elements against the four that the first block can hold.
    for (int i = 0; i < 5; ++i)
        many.Add(SnippetSample(i));
    EXPECT_ANY_THROW(many.WriteToIpc(buffer, 1));
    buffer.Unlock();
}

TEST(SnippetSettingsArray, InStepWithEchosounderDefinitions)
{
    CEsDtmDefList defs;
    auto* paired = new sEsDtmDef{};
    paired->systemId = 2;
    std::strcpy(paired->layerFile, "/grids/survey.lay");
    // The bit 0x1 stands for options that are none of the snippets' business; it has to come
    // through both directions unchanged.
    paired->options = kEsDtmOptionDtmStorage | 0x1;
    paired->selectionMode = 3;
    auto* unpaired = new sEsDtmDef{};
    unpaired->systemId = 8;
    unpaired->options = kEsDtmOptionSnippets;
    defs.AddTail(paired);
    defs.AddTail(unpaired);

    CSnippetSettingsArray snippets;
    // No definition has system id 1, so this element must keep its own values; likewise the
    // definition with id 8 has no element.
    snippets.Add(SnippetSample(1));
    CSnippetSettings second = SnippetSample(2);
    second.m_nEnabled = 0;
    snippets.Add(second);

    // Takes the layer file, the storage option and the selection mode from the definition of the
    // same system id; the selection mode lands in value 3 of the grid layer.
    snippets.UpdateFromEsDtmDefs(defs);
    const CSnippetSettings& s = snippets.GetAt(1);
    EXPECT_EQ(CString("/grids/survey.lay"), s.m_strLayerFile);
    EXPECT_EQ(1, s.m_nDtmStorage);
    EXPECT_EQ(3, s.m_nGridLayerValue3);
    EXPECT_EQ(CString("Depth grid"), s.m_strGridLayerName); // name, id and value 2 stay
    EXPECT_EQ(4, s.m_nGridLayerId);
    EXPECT_EQ(CString("/data/layers/dtm.lay"), snippets.GetAt(0).m_strLayerFile);

    // Sets the option by hand so that the next call has something to clear: the element for system
    // id 2 is disabled.
    paired->options |= kEsDtmOptionSnippets;
    snippets.ApplyToEsDtmDefs(defs);
    EXPECT_EQ(kEsDtmOptionDtmStorage | 0x1, paired->options);
    EXPECT_EQ(kEsDtmOptionSnippets, unpaired->options); // no element: untouched
    snippets.GetAt(1).m_nEnabled = 1;
    snippets.ApplyToEsDtmDefs(defs);
    EXPECT_EQ(kEsDtmOptionDtmStorage | kEsDtmOptionSnippets | 0x1, paired->options);
    defs.RemoveAll();
}

} // namespace

// A buffer image (found by the fuzzer) with a block whose records claim
// 0xc1c1c1c1 bytes: no copy of that size is made; a block with records in use
// is refused, one without reads as empty.
TEST(SnippetSettingsArray, SharedRecordLargerThanItsBlockIsRefused)
{
    const char* const hex = "020000000300000060ea0000000000000000000000205940100000001800"
                            "00000100c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1"
                            "c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c10000"
                            "0000000060ea000000000000000000000020594002000000000000000800"
                            "000000000000000000002100000000550000000600000001000000000000"
                            "0060ea000000000000000000000020594000000000000000000600000000"
                            "000000180000000000001c00000e0715232a31001800000001006970777e"
                            "858c939aa100070e151c23";
    std::vector<uint8_t> image;
    // Turns two hex digits at a time into one byte; testing p[0] before p[1] keeps the loop from
    // reading past the terminator.
    for (const char* p = hex; p[0] && p[1]; p += 2)
        image.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    const std::string name = "SNIPPET_BIGREC_" + std::to_string(getpid());
    const uint32_t management[2] = {uint32_t(image.size()), 1};
    // The reader is given only the base name. Both mappings carry it with a suffix and must stay
    // in scope while the reader uses them.
    Rux::NamedMapping table(name + "_MNGT", sizeof management, 0, management);
    Rux::NamedMapping bytes(name + "_1", DWORD(image.size()), 0, image.data());
    CIpcBuffer reader(CString(name.c_str()), 0);
    ASSERT_TRUE(reader.Lock());
    Rux::MultiIPCBuffer& shared = reader.GetBuffer();
    // Counts the blocks that were really tested, so that an image without an oversized record
    // cannot pass unnoticed.
    int oversized = 0;
    for (uint32_t i = 0; i < shared.GetBlockCount(); ++i)
    {
        // The block's own claim: its size accessor refuses a block past the mapping.
        if (uint64_t(shared.GetRecordSize(i)) <= uint64_t(shared.GetBlockInfo(i)->size))
            continue;
        CSnippetSettingsArray snippets;
        if (shared.GetRecordCount(i) == 0)
            snippets.ReadFromIpc(reader, int(i) + 1);
        else
            EXPECT_THROW(snippets.ReadFromIpc(reader, int(i) + 1), std::exception);
        // Holds in both branches: a refused read leaves no elements behind either.
        EXPECT_EQ(snippets.GetSize(), 0);
        ++oversized;
    }
    EXPECT_GT(oversized, 0);
    reader.Unlock();
}
