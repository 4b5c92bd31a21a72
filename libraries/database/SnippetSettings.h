#pragma once
// Per-system settings of snippet (side-scan and multibeam backscatter)
// processing, and the array of all systems' settings. Stored as block 36 of
// the survey database and copied into a module's settings buffer, both as
// 616-byte records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CFile;
class CIpcBuffer;
class CEsDtmDefList;

constexpr uint32_t kDbBlockSnippetDefs = 36;
constexpr int kSnippetTextField = 260;

#pragma pack(push, 1)
struct sSnippetRecord
{
    uint32_t recordSize;
    int32_t altitudeSource;
    int32_t altitudeObsId;
    uint8_t reserved1[4];
    double fixedAltitude;
    char gridLayerName[kSnippetTextField];
    char layerFile[kSnippetTextField];
    int32_t gridLayerId;
    int32_t gridLayerValue2;
    int32_t systemId;
    int32_t enabled;
    int32_t dtmStorage;
    int32_t valueC;
    int32_t slantRangeMethod;
    int32_t footprintCount;
    uint32_t channelMask;
    int32_t channelCount;
    uint8_t bufferMode;
    uint8_t reserved2;
    uint16_t bufferSize;
    uint8_t bottomTrackMethod;
    uint8_t reserved3[3];
    float startRange;
    float endRange;
    float threshold;
    int32_t bottomTrackChannel;
    int32_t gridLayerValue3;
    uint8_t reserved4[4];
};
#pragma pack(pop)
static_assert(sizeof(sSnippetRecord) == 616);
static_assert(offsetof(sSnippetRecord, fixedAltitude) == 16);
static_assert(offsetof(sSnippetRecord, gridLayerName) == 24);
static_assert(offsetof(sSnippetRecord, layerFile) == 284);
static_assert(offsetof(sSnippetRecord, gridLayerId) == 544);
static_assert(offsetof(sSnippetRecord, systemId) == 552);
static_assert(offsetof(sSnippetRecord, channelMask) == 576);
static_assert(offsetof(sSnippetRecord, bufferMode) == 584);
static_assert(offsetof(sSnippetRecord, bufferSize) == 586);
static_assert(offsetof(sSnippetRecord, bottomTrackMethod) == 588);
static_assert(offsetof(sSnippetRecord, startRange) == 592);
static_assert(offsetof(sSnippetRecord, bottomTrackChannel) == 604);
static_assert(offsetof(sSnippetRecord, gridLayerValue3) == 608);

enum eSnippetSlantRange : int
{
    SNIPPET_SLANT_FLAT_BOTTOM = 1,
    SNIPPET_SLANT_SOUNDING_GRID = 2,
};

enum eSnippetAltitudeSource : int
{
    SNIPPET_ALTITUDE_BOTTOM_TRACK = 1,
    SNIPPET_ALTITUDE_FIXED = 2,
    SNIPPET_ALTITUDE_OBSERVATION = 3,
};

// The sounding-grid layer of the slant-range method 2.
struct sSnippetGridLayer
{
    CString name;
    int id = 0;
    int value2 = 0;
    int value3 = -1;
};

class CSnippetSettings
{
public:
    CSnippetSettings();
    virtual ~CSnippetSettings() = default;
    CSnippetSettings(const CSnippetSettings& other) = default;
    CSnippetSettings& operator=(const CSnippetSettings& other) = default;

    // Defaults for everything but the grid layer name and the bottom-track group.
    void Clear();
    void Assign(const CSnippetSettings& other) { *this = other; }
    bool Equals(const CSnippetSettings& other) const;

    void ToRecord(sSnippetRecord& record) const;
    void FromRecord(const sSnippetRecord& record);

    void Set(const CString& name, int id, int value2, int value3);
    sSnippetGridLayer Get() const;

    bool SetChannel(uint32_t index, bool selected);
    bool IsChannelSelected(uint32_t index) const;

    int m_nEnabled;
    int m_nSystemId;
    int m_nValueC;
    int m_nSlantRangeMethod;
    int m_nFootprintCount;
    CString m_strLayerFile;
    int m_nDtmStorage;
    uint32_t m_nChannelMask;
    int m_nAltitudeSource;
    int m_nAltitudeObsId;
    double m_dFixedAltitude;
    CString m_strGridLayerName;
    int m_nGridLayerId;
    int m_nGridLayerValue2;
    int m_nGridLayerValue3;
    int m_nBufferMode;
    int m_nBufferSize;
    int m_nBottomTrackMethod;
    double m_dStartRange;
    double m_dEndRange;
    int m_nBottomTrackChannel;
    double m_dThreshold;
    int m_nChannelCount;

private:
    void SetBottomTrackDefaults();
};

class CSnippetSettingsArray
{
public:
    CSnippetSettingsArray() = default;
    virtual ~CSnippetSettingsArray() = default;

    void Clear() { m_items.clear(); }
    int GetSize() const { return int(m_items.size()); }
    void SetSize(int size) { m_items.resize(size_t(size < 0 ? 0 : size)); }
    void Add(const CSnippetSettings& item) { m_items.push_back(item); }
    // An index outside the array raises CInvalidArgException.
    CSnippetSettings& GetAt(int index);
    const CSnippetSettings& GetAt(int index) const;
    CSnippetSettings* FindById(int systemId);

    void Copy(const CSnippetSettingsArray& other);
    int Differs(const CSnippetSettingsArray& other) const;

    // The block on the database file: written at the current position, read
    // from the block header at the current position.
    void WriteDatabaseBlock(CFile& file) const;
    bool ReadDatabaseBlock(CFile& file);

    int WriteToIpc(CIpcBuffer& buffer, int block) const;
    int ReadFromIpc(CIpcBuffer& buffer, int block);

    // Keeping the array in step with the echosounder/DTM definitions; each
    // definition pairs with the element of its system id (none: passed over).
    // From the definitions: layer file, DTM storage flag and grid layer value 3.
    void UpdateFromEsDtmDefs(const CEsDtmDefList& defs);
    // To the definitions: the enabled state as option 0x1000.
    void ApplyToEsDtmDefs(CEsDtmDefList& defs) const;

private:
    std::vector<CSnippetSettings> m_items;
};
