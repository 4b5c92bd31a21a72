/*
 * Holds the snippet settings of a system and an array of such entries, and carries them between
 * memory, a database block, shared memory and the ES DTM definitions. Both transports go through
 * the same fixed-size record: ToRecord fills one from an entry, FromRecord rebuilds the entry, and
 * the array's methods move whole runs of records. Entries are matched to DTM definitions by system
 * id, with layer file, storage flag and selection mode copied in from the definition and the
 * enabled flag copied back out as an option bit. A setting added to the class has to be added to
 * Equals, ToRecord and FromRecord as well, or it is lost in comparison or storage.
 */
#include "libraries/database/SnippetSettings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

namespace
{
// A text longer than its field is cut so that the terminator still fits.
void CopyText(char (&field)[kSnippetTextField], const CString& text)
{
    // One byte is kept back for the terminator. The bytes behind it are not touched here; they are
    // zero because ToRecord clears the record first.
    const size_t length = std::min(size_t(text.GetLength()), size_t(kSnippetTextField - 1));
    std::memcpy(field, text.GetString(), length);
    field[length] = '\0';
}

// A field from a file or another process may lack its terminator.
CString ReadText(const char (&field)[kSnippetTextField])
{
    // The search is bounded by the field, so an unterminated text cannot run on into the next
    // member. In that case the last byte is dropped, which gives the same longest length that
    // CopyText writes.
    const void* end = std::memchr(field, '\0', kSnippetTextField);
    const size_t length = end ? size_t(static_cast<const char*>(end) - field) : size_t(kSnippetTextField - 1);
    // The std::string supplies the terminator that the field itself may lack.
    return CString(std::string(field, length).c_str());
}
} // namespace

// Clear touches neither the grid layer name nor the bottom track values, so both are set
// separately here.
CSnippetSettings::CSnippetSettings()
{
    m_strGridLayerName.Empty();
    SetBottomTrackDefaults();
    Clear();
}

// Shared by the constructor and by FromRecord, which falls back to these values for records
// without bottom track data.
void CSnippetSettings::SetBottomTrackDefaults()
{
    m_nBottomTrackMethod = 0;
    m_dStartRange = 1.0;
    m_dEndRange = 25.0;
    m_nBottomTrackChannel = -1;
    m_dThreshold = 2000.0;
}

// Resets everything except the grid layer name and the five bottom track values, which survive a
// call on an entry in use. The channel count becomes 0, so SetChannel and IsChannelSelected refuse
// every index until a count is set, although the mask has its low 16 bits set.
void CSnippetSettings::Clear()
{
    m_nEnabled = 0;
    m_nSystemId = 0;
    m_nValueC = -1;
    m_nSlantRangeMethod = SNIPPET_SLANT_FLAT_BOTTOM;
    m_nFootprintCount = 1000;
    m_strLayerFile.Empty();
    m_nDtmStorage = 0;
    m_nChannelMask = 0xFFFF;
    m_nAltitudeSource = SNIPPET_ALTITUDE_BOTTOM_TRACK;
    m_nAltitudeObsId = 0;
    m_dFixedAltitude = 0.0;
    m_nGridLayerId = 0;
    m_nGridLayerValue2 = 0;
    m_nGridLayerValue3 = -1;
    m_nBufferMode = 0;
    m_nBufferSize = 500;
    m_nChannelCount = 0;
}

// Floating-point members are compared exactly. The ranges and the threshold pass through float in
// a record, so a start range of 0.1 comes back as about 0.1000000015 and no longer equals the
// entry it was written from.
bool CSnippetSettings::Equals(const CSnippetSettings& o) const
{
    return m_nEnabled == o.m_nEnabled && m_nSystemId == o.m_nSystemId && m_nValueC == o.m_nValueC &&
           m_nSlantRangeMethod == o.m_nSlantRangeMethod && m_nFootprintCount == o.m_nFootprintCount &&
           m_strLayerFile == o.m_strLayerFile && m_nDtmStorage == o.m_nDtmStorage &&
           m_nChannelMask == o.m_nChannelMask && m_nAltitudeSource == o.m_nAltitudeSource &&
           m_nAltitudeObsId == o.m_nAltitudeObsId && m_dFixedAltitude == o.m_dFixedAltitude &&
           m_strGridLayerName == o.m_strGridLayerName && m_nGridLayerId == o.m_nGridLayerId &&
           m_nGridLayerValue2 == o.m_nGridLayerValue2 && m_nGridLayerValue3 == o.m_nGridLayerValue3 &&
           m_nBufferMode == o.m_nBufferMode && m_nBufferSize == o.m_nBufferSize &&
           m_nBottomTrackMethod == o.m_nBottomTrackMethod && m_dStartRange == o.m_dStartRange &&
           m_dEndRange == o.m_dEndRange && m_nBottomTrackChannel == o.m_nBottomTrackChannel &&
           m_dThreshold == o.m_dThreshold && m_nChannelCount == o.m_nChannelCount;
}

void CSnippetSettings::ToRecord(sSnippetRecord& r) const
{
    // Clears padding, unused members and the tails of the text fields, so that equal settings give
    // equal bytes and no stack content reaches a file or another process.
    std::memset(&r, 0, sizeof r);
    r.recordSize = sizeof(sSnippetRecord);
    r.altitudeSource = m_nAltitudeSource;
    r.altitudeObsId = m_nAltitudeObsId;
    r.fixedAltitude = m_dFixedAltitude;
    CopyText(r.gridLayerName, m_strGridLayerName);
    CopyText(r.layerFile, m_strLayerFile);
    r.gridLayerId = m_nGridLayerId;
    r.gridLayerValue2 = m_nGridLayerValue2;
    r.systemId = m_nSystemId;
    r.enabled = m_nEnabled;
    r.dtmStorage = m_nDtmStorage;
    r.valueC = m_nValueC;
    r.slantRangeMethod = m_nSlantRangeMethod;
    r.footprintCount = m_nFootprintCount;
    r.channelMask = m_nChannelMask;
    r.channelCount = m_nChannelCount;
    // The narrow fields keep the low bits only: a buffer mode of 256 is stored as 0, and a buffer
    // size of 65536 likewise.
    r.bufferMode = uint8_t(m_nBufferMode & 0xFF);
    r.bufferSize = uint16_t(m_nBufferSize & 0xFFFF);
    r.bottomTrackMethod = uint8_t(m_nBottomTrackMethod & 0xFF);
    r.startRange = float(m_dStartRange);
    r.endRange = float(m_dEndRange);
    r.threshold = float(m_dThreshold);
    r.bottomTrackChannel = m_nBottomTrackChannel;
    r.gridLayerValue3 = m_nGridLayerValue3;
}

void CSnippetSettings::FromRecord(const sSnippetRecord& r)
{
    Clear();
    m_nAltitudeSource = r.altitudeSource;
    m_nAltitudeObsId = r.altitudeObsId;
    m_dFixedAltitude = r.fixedAltitude;
    m_strGridLayerName = ReadText(r.gridLayerName);
    m_strLayerFile = ReadText(r.layerFile);
    m_nGridLayerId = r.gridLayerId;
    m_nGridLayerValue2 = r.gridLayerValue2;
    m_nSystemId = r.systemId;
    m_nEnabled = r.enabled;
    m_nDtmStorage = r.dtmStorage;
    m_nValueC = r.valueC;
    m_nSlantRangeMethod = r.slantRangeMethod;
    m_nFootprintCount = r.footprintCount;
    m_nChannelMask = r.channelMask;
    m_nChannelCount = r.channelCount;
    m_nBufferMode = r.bufferMode;
    m_nBufferSize = r.bufferSize;
    m_nGridLayerValue3 = r.gridLayerValue3;
    // Records written before the bottom tracker existed hold zeros there.
    if (r.startRange == 0.0f && r.endRange == 0.0f && r.threshold == 0.0f && r.bottomTrackMethod == 0 &&
        r.bottomTrackChannel == 0)
    {
        // All five values must be zero to land here. A record with method 0 and channel 0 but an
        // end range of 25 is taken as it stands.
        SetBottomTrackDefaults();
    }
    else
    {
        m_nBottomTrackMethod = r.bottomTrackMethod;
        m_dStartRange = r.startRange;
        m_dEndRange = r.endRange;
        m_dThreshold = r.threshold;
        m_nBottomTrackChannel = r.bottomTrackChannel;
    }
}

// The name and its three numbers describe one grid layer and are replaced together; Get hands back
// the same four.
void CSnippetSettings::Set(const CString& name, int id, int value2, int value3)
{
    m_strGridLayerName = name;
    m_nGridLayerId = id;
    m_nGridLayerValue2 = value2;
    m_nGridLayerValue3 = value3;
}

sSnippetGridLayer CSnippetSettings::Get() const
{
    return sSnippetGridLayer{m_strGridLayerName, m_nGridLayerId, m_nGridLayerValue2, m_nGridLayerValue3};
}

bool CSnippetSettings::SetChannel(uint32_t index, bool selected)
{
    // The limit of 32 keeps the shift within the width of the mask, whatever the channel count
    // says. A refused index leaves the mask unchanged. With 4 channels and mask 0xFFFF,
    // deselecting index 1 gives 0xFFFD, while index 4 returns false.
    if (m_nChannelCount < 0 || index >= uint32_t(m_nChannelCount) || index >= 32)
        return false;
    if (selected)
        m_nChannelMask |= (1u << index);
    else
        m_nChannelMask &= ~(1u << index);
    return true;
}

bool CSnippetSettings::IsChannelSelected(uint32_t index) const
{
    // Mask bits at or above the channel count do not count as selected: with 4 channels and mask
    // 0xFFFF, index 5 is false.
    if (m_nChannelCount < 0 || index >= uint32_t(m_nChannelCount) || index >= 32)
        return false;
    return (m_nChannelMask >> index) & 1u;
}

// --- the array -----------------------------------------------------------------

CSnippetSettings& CSnippetSettingsArray::GetAt(int index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return m_items[size_t(index)];
}

const CSnippetSettings& CSnippetSettingsArray::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return m_items[size_t(index)];
}

// Returns the first entry with the id, so a later duplicate is never reached, or null when there
// is none. The pointer leads into the vector and is void once entries are added, removed or
// replaced.
CSnippetSettings* CSnippetSettingsArray::FindById(int systemId)
{
    for (auto& item : m_items)
        if (item.m_nSystemId == systemId)
            return &item;
    return nullptr;
}

void CSnippetSettingsArray::Copy(const CSnippetSettingsArray& other)
{
    if (&other != this)
        m_items = other.m_items;
}

// Returns 1 for a difference and 0 for equality. Order matters: the same entries in another order
// differ.
int CSnippetSettingsArray::Differs(const CSnippetSettingsArray& other) const
{
    if (&other == this)
        return 0;
    if (m_items.size() != other.m_items.size())
        return 1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i].Equals(other.m_items[i]))
            return 1;
    return 0;
}

void CSnippetSettingsArray::WriteDatabaseBlock(CFile& file) const
{
    // The block is begun even for an empty array, which then writes one with a data length of 0.
    const int64_t dataStart = DbBeginBlock(file);
    sSnippetRecord record;
    for (const auto& item : m_items)
    {
        item.ToRecord(record);
        file.Write(&record, sizeof record);
    }
    DbEndBlock(file, dataStart, int64_t(m_items.size() * sizeof(sSnippetRecord)), kDbBlockSnippetDefs);
}

// Replaces the array, starting from empty, so a failed read does not bring back the old entries.
// False can still leave entries behind: the whole records read before the failure are kept.
bool CSnippetSettingsArray::ReadDatabaseBlock(CFile& file)
{
    m_items.clear();
    sDbBlockHeader header;
    if (file.Read(&header, sizeof header) != sizeof header)
        return false;
    const uint64_t dataStart = file.GetPosition();
    const uint64_t fileLength = file.GetLength();
    // The subtraction is unsigned and would wrap to a huge number if the position lay beyond the
    // end of the file.
    const uint64_t available = fileLength > dataStart ? fileLength - dataStart : 0;
    // Only whole records that really lie inside the block and the file are read.
    const uint64_t usable = std::min<uint64_t>(header.length, available);
    // Rounds down: data two and a half records long gives 2 entries, and the return value below
    // reports the leftover.
    const uint64_t count = usable / sizeof(sSnippetRecord);
    m_items.reserve(size_t(count));
    sSnippetRecord record;
    for (uint64_t i = 0; i < count; ++i)
    {
        if (file.Read(&record, sizeof record) != sizeof record)
            return false;
        CSnippetSettings item;
        item.FromRecord(record);
        m_items.push_back(item);
    }
    // Steps over a partial record at the end, so the file stands behind the usable data and not in
    // the middle of it.
    file.Seek(LONGLONG(dataStart + usable), CFile::begin);
    // True needs both the full stated length present in the file and a whole number of records; a
    // length of 0 meets both and yields an empty array.
    return usable == header.length && usable % sizeof(sSnippetRecord) == 0;
}

int CSnippetSettingsArray::WriteToIpc(CIpcBuffer& buffer, int block) const
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    // Block numbers count from 1 on CIpcBuffer but from 0 on the shared buffer beneath it; record
    // numbers passed to WriteRecord and ReadRecord count from 1 too.
    const uint32_t index = uint32_t(block - 1);
    // WriteRecord copies the block's record size; never read past our record.
    std::vector<BYTE> image(std::max<size_t>(shared.GetRecordSize(index), sizeof(sSnippetRecord)), 0);
    sSnippetRecord record;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        m_items[i].ToRecord(record);
        std::memcpy(image.data(), &record, sizeof record);
        buffer.WriteRecord(block, int(i + 1), image.data());
    }
    // Set after the loop, so the count never covers a record this call has yet to write. An empty
    // array just sets it to 0.
    shared.SetRecordCount(index, uint32_t(m_items.size()));
    return 1;
}

int CSnippetSettingsArray::ReadFromIpc(CIpcBuffer& buffer, int block)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const uint32_t count = shared.GetRecordCount(index);
    const uint32_t recordSize = shared.GetRecordSize(index);
    // The record size comes from the peer: a record larger than its block has
    // no slot, refused as the record read would refuse it, before any copy of
    // that size is made.
    if (count > 0 && uint64_t(recordSize) > shared.GetBlockSize(index))
        throw std::out_of_range("record larger than its block");
    // ReadRecord copies the block's record size; a shorter record leaves zeros.
    std::vector<BYTE> image(count > 0 ? std::max<size_t>(recordSize, sizeof(sSnippetRecord)) : 0, 0);
    // Entries are gathered apart and moved in at the end, so an exception on the way leaves the
    // present array as it was.
    std::vector<CSnippetSettings> items;
    // The count comes from shared memory, so the reservation is capped by the block's capacity.
    items.reserve(std::min(count, shared.GetCapacity(index)));
    for (uint32_t i = 0; i < count; ++i)
    {
        std::fill(image.begin(), image.end(), BYTE(0));
        buffer.ReadRecord(block, int(i + 1), image.data());
        sSnippetRecord record;
        std::memcpy(&record, image.data(), sizeof record);
        CSnippetSettings item;
        item.FromRecord(record);
        items.push_back(item);
    }
    m_items = std::move(items);
    return 1;
}

// Updates existing entries only: a definition whose system id has no entry adds none. The enabled
// flag is not taken over from the definition's options.
void CSnippetSettingsArray::UpdateFromEsDtmDefs(const CEsDtmDefList& defs)
{
    for (const sEsDtmDef* def : defs)
    {
        if (!def)
            continue;
        CSnippetSettings* item = FindById(def->systemId);
        if (!item)
            continue;
        const void* end = std::memchr(def->layerFile, '\0', sizeof def->layerFile);
        // An unterminated name is taken at its full field length here, unlike in ReadText, which
        // drops the last byte.
        const size_t length = end ? size_t(static_cast<const char*>(end) - def->layerFile) : sizeof def->layerFile;
        item->m_strLayerFile = CString(std::string(def->layerFile, length).c_str());
        item->m_nDtmStorage = (def->options & kEsDtmOptionDtmStorage) ? 1 : 0;
        item->m_nGridLayerValue3 = def->selectionMode;
    }
}

// Changes the definitions in place and touches only the snippet bit of their options. A definition
// without a matching entry keeps the bit it has, and with duplicate ids the first entry decides,
// as in FindById.
void CSnippetSettingsArray::ApplyToEsDtmDefs(CEsDtmDefList& defs) const
{
    for (sEsDtmDef* def : defs)
    {
        if (!def)
            continue;
        const auto found = std::find_if(m_items.begin(), m_items.end(),
                                        [&](const CSnippetSettings& s) { return s.m_nSystemId == def->systemId; });
        if (found == m_items.end())
            continue;
        if (found->m_nEnabled)
            def->options |= kEsDtmOptionSnippets;
        else
            def->options &= ~kEsDtmOptionSnippets;
    }
}
