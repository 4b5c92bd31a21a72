#include "libraries/genbin2/RecordModifier.h"

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FilePool.h"

namespace Rux::GenBin2
{

bool RecordModifier::IsUsable(const RecordLocation& location) const
{
    return m_pool && location.fileIndex < m_pool->GetCount() && location.position != 0 &&
           location.header.recordType != 0 && location.object != nullptr;
}

bool RecordModifier::Modify(const RecordLocation& location, uint32_t position, bool restorePosition)
{
    if (!IsUsable(location))
        return false;
    File* file = m_pool->Use(location.fileIndex);
    if (!file || !file->GetFormat())
        return false;
    ::Json::Value* meta = file->GetStreamMeta(location.header.streamId);
    if (!meta)
        return false;
    std::vector<char>& bytes = file->GetBuffer();
    if (!file->GetFormat()->Encode(location.object, location.header.recordType, location.header.recordVersion, bytes,
                                   *meta))
        return false;
    return WriteAt(*file, position, location.header, bytes, restorePosition);
}

bool RecordModifier::WriteAt(File& file, uint32_t position, const RecordHeader& expected,
                             const std::vector<char>& bytes, bool restorePosition)
{
    if (!file.IsWritable())
        return false;
    const uint32_t before = file.GetPosition();
    RecordHeader onDisk;
    if (!file.SeekToRecord(position) || !file.ReadRecordHeader(onDisk))
        return false;
    if (onDisk.streamId != expected.streamId || onDisk.payloadSize != expected.payloadSize ||
        onDisk.recordType != expected.recordType || onDisk.payloadSize < bytes.size())
        return false;
    if (!file.WriteBytes(bytes.data(), uint32_t(bytes.size())))
        return false;
    if (restorePosition)
        file.Seek(before);
    return true;
}

bool RecordModifier::ModifyRecord(const RecordLocation& location, bool restorePosition)
{
    return Modify(location, location.position, restorePosition);
}

bool RecordModifier::ModifyFollowingRecord(const RecordLocation& anchor, const RecordLocation& location,
                                           bool restorePosition)
{
    if (!IsUsable(location) || anchor.fileIndex >= m_pool->GetCount())
        return false;
    const File* file = m_pool->At(anchor.fileIndex);
    if (!file)
        return false;
    const uint64_t target = uint64_t(anchor.position) + file->GetRecordHeaderSize() + anchor.header.payloadSize;
    if (target > UINT32_MAX)
        return false;
    return Modify(location, uint32_t(target), restorePosition);
}

bool RecordModifier::ModifyRecords(const std::vector<RecordLocation>& locations, Rux::IProgress* progress)
{
    if (locations.empty() || !m_pool)
        return false;
    std::vector<uint32_t> positions(m_pool->GetCount(), 0);
    for (size_t i = 0; i < positions.size(); ++i)
        if (const File* file = m_pool->At(i); file && file->IsOpen())
            positions[i] = file->GetPosition();
    bool ok = true;
    int lastPercent = 0;
    for (size_t i = 0; i < locations.size(); ++i)
    {
        ok = ModifyRecord(locations[i], false) && ok;
        const int percent = int(i * 100 / locations.size());
        if (percent != lastPercent)
        {
            lastPercent = percent;
            if (progress && !progress->OnProgress({percent * 0.01, "Modifying records...", ""}))
            {
                ok = false;
                break;
            }
        }
    }
    for (size_t i = 0; i < positions.size(); ++i)
        if (File* file = m_pool->At(i); file && file->IsOpen() && positions[i] != 0)
            file->Seek(positions[i]);
    return ok;
}

bool RecordModifier::ReadRecord(uint32_t fileIndex, uint32_t position, RecordHeader& header, std::vector<char>& bytes)
{
    File* file = m_pool ? m_pool->Use(fileIndex) : nullptr;
    if (!file || !file->Seek(position) || !file->ReadRecordHeader(header))
        return false;
    bytes.assign(header.payloadSize, 0);
    return header.payloadSize == 0 || file->ReadBytes(bytes.data(), header.payloadSize);
}

bool RecordModifier::ReadFollowingRecord(uint32_t fileIndex, uint32_t position, RecordHeader& header,
                                         uint16_t expectedType, std::vector<char>& bytes)
{
    const File* file = m_pool ? m_pool->At(fileIndex) : nullptr;
    if (!file)
        return false;
    const uint64_t target = uint64_t(position) + file->GetRecordHeaderSize() + header.payloadSize;
    if (target > UINT32_MAX)
        return false;
    RecordHeader following;
    if (!ReadRecord(fileIndex, uint32_t(target), following, bytes) || following.recordType != expectedType)
        return false;
    header = following;
    return true;
}

} // namespace Rux::GenBin2
