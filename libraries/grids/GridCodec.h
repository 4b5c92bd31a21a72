#pragma once
// The bin record of a sounding-grid layer. A layer stores any subset of twelve
// fixed-type statistics per bin, packed in the order of its field list; the
// codec turns that list into byte offsets, owns a small working buffer of
// records and does everything that reads, writes or combines records: value
// extraction, single-sounding initialisation, block merges for coarser levels
// and conversion between two layouts. A record of all zero bytes is an empty bin.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class CRUXGridCodec
{
public:
    enum
    {
        kFieldCount = 12,
    };
    // Type codes of the fields: 0 byte, 1 int32, 2 double.
    enum
    {
        kTypeByte = 0,
        kTypeInt32 = 1,
        kTypeDouble = 2,
    };
    // Bits of field 0.
    enum : uint8_t
    {
        kFlagData = 1,
        kFlagTouched = 2,
        kFlagMarkA = 4,
        kFlagMarkB = 8,
    };
    // Where fields 0 to 9 lie when a layout lists them first and in their
    // order, as every layout the program creates does.
    static constexpr int kStandardOffsets[10] = {0, 1, 5, 13, 21, 29, 37, 38, 39, 40};

    struct sFieldSlot
    {
        int32_t type = 0;
        int32_t offset = -1;
    };

    CRUXGridCodec();
    CRUXGridCodec(const CRUXGridCodec& other) = default;
    CRUXGridCodec& operator=(const CRUXGridCodec& other) = default;
    virtual ~CRUXGridCodec() = default;

    // Layout and identity. A field number outside 0..11 leaves no fields and length 0.
    bool SetLayout(const std::string& name, std::span<const int> fieldList);
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    int GetRecordLength() const { return m_recordLength; }
    bool HasField(int field) const { return field >= 0 && field < kFieldCount && m_slots[field].offset >= 0; }
    int GetFieldOffset(int field) const { return HasField(field) ? m_slots[field].offset : -1; }
    static int GetTypeSize(int type) { return type == kTypeByte ? 1 : type == kTypeInt32 ? 4 : 8; }
    static int GetFieldType(int field);

    // Working buffer of cols x rows records.
    void SetRecordCount(int n) { SetBufferSize(n, 1); }
    void SetBufferSize(int cols, int rows);
    void FreeBuffer();
    void ClearAll();
    void ClearRecords(int first, int count);
    void ClearRecords(int col, int row, int count);
    uint8_t* GetBuffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    const uint8_t* GetBuffer() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    int GetBufferCols() const { return m_cols; }
    int GetBufferRows() const { return m_rows; }

    // Field access on an outside record; false and 0 when the layer lacks the field.
    bool GetInt(const uint8_t* record, int field, int32_t& value) const;
    bool GetByte(const uint8_t* record, int field, uint8_t& value) const;
    bool GetDouble(const uint8_t* record, int field, double& value) const;
    bool SetInt(uint8_t* record, int field, int32_t value) const;
    bool SetByte(uint8_t* record, int field, uint8_t value) const;
    bool SetDouble(uint8_t* record, int field, double value) const;
    // The same on the codec's own first record.
    bool GetByte(int field, uint8_t& value) const;
    bool GetDouble(int field, double& value) const;
    bool SetInt(int field, int32_t value);
    bool SetByte(int field, uint8_t value);
    bool SetDouble(int field, double value);

    // Value kinds: 0 mean, 1 minimum, 2 maximum, 3 count, 4 spread at 95 %, 7 time, 8 quality.
    double GetValue(const uint8_t* record, int kind) const;
    void SetValue(uint8_t* record, int kind, double x) const;
    static double CombineValues(double a, double b, int op);
    static int EncodeValueSelection(int type, int kind);
    static void DecodeValueSelection(int selector, int code, int& type, int& kind);

    // True when the record has field 0 and its data bit set.
    bool HasData(const uint8_t* record) const;
    bool IsMarked(const uint8_t* record) const;

    // Combining into the first record of the buffer (the accumulator).
    void Merge(const uint8_t* source, int index, int blockSize);
    void MergeBlock(const uint8_t* records, int blockSize);
    void Assign(const CRUXGridCodec& source, int mask, double factor);
    void MergeFrom(const CRUXGridCodec& source, int mask, double factor);
    void Thin(int divisor);

private:
    uint8_t* First();
    const uint8_t* First() const;
    void MergeStandard(const uint8_t* source, int index, int blockSize);
    void MergeAgeAndQuality(uint8_t* acc, const uint8_t* source) const;
    int32_t CountOf(const uint8_t* record) const;
    double MeanOf(const uint8_t* record) const;

    std::string m_name;
    int32_t m_kind = 0;
    std::vector<uint8_t> m_buffer;
    int32_t m_recordLength = 0;
    int32_t m_cols = 0;
    int32_t m_rows = 0;
    sFieldSlot m_slots[kFieldCount];
    // The layout is standard (kStandardOffsets): merges read it at fixed offsets.
    bool m_standard = false;
};

// The record accessors are defined here, so that the inserter's per-sounding
// decoding and encoding of a held record inlines them.
inline bool CRUXGridCodec::GetInt(const uint8_t* record, int field, int32_t& value) const
{
    value = 0;
    if (!HasField(field) || !record)
        return false;
    const uint8_t* p = record + m_slots[field].offset;
    switch (m_slots[field].type)
    {
    case kTypeByte: value = *p; break;
    case kTypeInt32: std::memcpy(&value, p, 4); break;
    default: {
        double d;
        std::memcpy(&d, p, 8);
        value = static_cast<int32_t>(d);
    }
    }
    return true;
}

inline bool CRUXGridCodec::GetByte(const uint8_t* record, int field, uint8_t& value) const
{
    int32_t v = 0;
    const bool ok = GetInt(record, field, v);
    value = static_cast<uint8_t>(v);
    return ok;
}

inline bool CRUXGridCodec::GetDouble(const uint8_t* record, int field, double& value) const
{
    value = 0.0;
    if (!HasField(field) || !record)
        return false;
    const uint8_t* p = record + m_slots[field].offset;
    if (m_slots[field].type == kTypeDouble)
        std::memcpy(&value, p, 8);
    else
    {
        int32_t v = 0;
        GetInt(record, field, v);
        value = v;
    }
    return true;
}

inline bool CRUXGridCodec::SetInt(uint8_t* record, int field, int32_t value) const
{
    if (!HasField(field) || !record)
        return false;
    uint8_t* p = record + m_slots[field].offset;
    switch (m_slots[field].type)
    {
    case kTypeByte: *p = static_cast<uint8_t>(value); break;
    case kTypeInt32: std::memcpy(p, &value, 4); break;
    default: {
        const double d = value;
        std::memcpy(p, &d, 8);
    }
    }
    return true;
}

inline bool CRUXGridCodec::SetByte(uint8_t* record, int field, uint8_t value) const
{
    return SetInt(record, field, value);
}

inline bool CRUXGridCodec::SetDouble(uint8_t* record, int field, double value) const
{
    if (!HasField(field) || !record)
        return false;
    if (m_slots[field].type == kTypeDouble)
    {
        std::memcpy(record + m_slots[field].offset, &value, 8);
        return true;
    }
    return SetInt(record, field, static_cast<int32_t>(value));
}
