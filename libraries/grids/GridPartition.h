#pragma once
// One partition of a sounding grid in memory: 32 x 32 bin records of one
// layer at one level. It loads its records through its own window on the
// partition chunk, hands them out and takes changes, and writes them back when
// it is flushed or unloaded. A partition whose chunk head is damaged is marked
// bad: every later load fails and reports it, and writes to it are refused, so
// its data never reads as empty and nothing written to it vanishes silently.
#include "libraries/geometry/RealPolygon.h"
#include "libraries/grids/GridFile.h"
#include "libraries/grids/GridFormat.h"

#include <cstring>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Receives the texts of corruption found while reading a grid.
using GridErrorHandler = std::function<void(const std::string&)>;

class CRUXGridPartition
{
public:
    CRUXGridPartition(const sGridPartitionInfo& info, uint64_t chunkOffset, bool readOnly);
    CRUXGridPartition(const CRUXGridPartition&) = delete;
    CRUXGridPartition& operator=(const CRUXGridPartition&) = delete;
    ~CRUXGridPartition();

    bool Load(const CRUXGridFile& gridFile, bool create);
    void Unload();
    void Flush();
    void Reload();
    bool IsLoaded() const { return m_window != nullptr; }
    bool IsBad() const { return m_bad; }
    bool IsDirty() const { return m_dirty; }

    // One record: a plain copy for a bin inside a loaded partition, the
    // checks and reports of the many-record forms otherwise.
    bool GetBinRecord(int i, int j, void* destination) const
    {
        if (!m_hasRecords || !InPartition(i, j) || !destination)
            return RefuseBinRecord();
        if (RecordLength())
            std::memcpy(destination, m_records.data() + static_cast<size_t>(32 * j + i) * RecordLength(),
                        RecordLength());
        return true;
    }
    bool GetBinRecords(int i, int j, void* destination, int count) const;
    bool SetBinRecord(int i, int j, const void* source)
    {
        if (m_readOnly || !m_hasRecords || !InPartition(i, j) || !source)
            return false;
        if (RecordLength())
            std::memcpy(m_records.data() + static_cast<size_t>(32 * j + i) * RecordLength(), source, RecordLength());
        m_dirty = true;
        return true;
    }
    bool SetBinRecords(int i, int j, const void* source, int count);
    // The record of a bin to change in place, the partition marked changed;
    // null where SetBinRecord would refuse, and for records of no bytes.
    // It stays valid while the grid's records epoch stands.
    uint8_t* EditBinRecord(int i, int j)
    {
        if (m_readOnly || !m_hasRecords || !InPartition(i, j) || !RecordLength())
            return nullptr;
        m_dirty = true;
        return m_records.data() + static_cast<size_t>(32 * j + i) * RecordLength();
    }
    bool GetBinRecordAt(double x, double y, void* destination) const;
    CRealPolygon GetOutline() const;

    const sGridPartitionInfo& GetInfo() const { return m_info; }
    int GetColumn() const { return m_info.column; }
    int GetRow() const { return m_info.row; }
    int GetLevel() const { return m_info.level; }
    int GetLayer() const { return m_info.layer; }
    uint64_t GetChunkOffset() const { return m_chunkOffset; }
    const uint8_t* GetRecords() const { return m_hasRecords ? m_records.data() : nullptr; }
    const sGridPartitionChunk& GetChunkHeader() const { return m_chunk; }

    void SetErrorHandler(const GridErrorHandler* handler) { m_onError = handler; }

    // The partition stream: descriptor and records, one after another.
    void WriteTo(std::ostream& stream) const;
    static bool ReadPartitions(std::istream& stream, std::vector<std::unique_ptr<CRUXGridPartition>>& list);

private:
    bool RefuseBinRecord() const; // reports, gives false
    static bool InPartition(int i, int j) { return i >= 0 && i <= 31 && j >= 0 && j <= 31; }
    size_t RecordsSize() const { return static_cast<size_t>(RuxGrid::kBinsPerPartition) * RecordLength(); }
    size_t RecordLength() const { return m_info.recordLength > 0 ? static_cast<size_t>(m_info.recordLength) : 0; }
    void Report(const std::string& text) const;
    void WriteBack();

    sGridPartitionChunk m_chunk;
    sGridPartitionInfo m_info;
    std::unique_ptr<CRUXGridFile> m_window;
    uint64_t m_chunkOffset = 0;
    bool m_readOnly = false;
    bool m_dirty = false;
    bool m_bad = false;
    std::vector<uint8_t> m_records;
    bool m_hasRecords = false; // a layer without fields has records of no bytes
    const GridErrorHandler* m_onError = nullptr;
};
