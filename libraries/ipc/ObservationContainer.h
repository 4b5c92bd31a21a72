#pragma once
// A private copy of one observation record as the modules publish it in their
// result buffers, with typed copies that check the payload before they read.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ObjectRecords.h"
#include "libraries/ipc/ObsRecordHelpers.h"
#include "platform/mfc/ByteArray.h"

#include <cstdint>
#include <vector>

class QObsContainer
{
public:
    enum eOnShort
    {
        ZeroFill,
        Leave
    };

    QObsContainer() = default;
    QObsContainer(const void* record, int length, int blockType, int recordNumber);
    QObsContainer(const QObsContainer&) = default;
    QObsContainer& operator=(const QObsContainer&) = default;
    virtual ~QObsContainer() = default;

    // Id and time are read from the record; a null record changes nothing.
    void SetFromRecord(const void* record, int length, int blockType, int recordNumber);
    void Set(const void* record, int length, const CRUXTime& recordTime, const CRUXTime& blockTime, int id,
             int blockType, int recordNumber);
    void Clear();

    // Copies the first size bytes when the payload holds them (a 40-byte record
    // needs more than 40, the result-record header alone is not one); returns 1,
    // or 0 after zero-filling or leaving out as asked.
    int CopyAs(void* out, int size, eOnShort onShort = ZeroFill) const;
    // Element index of a record that carries a list of elementSize bytes (152, 48,
    // 120, 4 or 36); returns 1, or 0 after zero-filling the element.
    int CopyElementAs(void* out, int elementSize, int index) const;
    // Deserialises the object that follows the result-record header.
    int ReadObject(Rux::IResultObject& object) const;
    void CopyTo(CByteArray& bytes) const;

    int m_obsId = 0;
    int m_blockType = 0;
    int m_recordNumber = 0;
    int m_reserved = 0;
    CRUXTime m_recordTime;
    CRUXTime m_blockTime;
    std::vector<char> m_payload;

private:
    int32_t ReadInt(size_t offset) const;
};
