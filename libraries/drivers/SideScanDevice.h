#pragma once
// Side-scan sonar devices of the survey database: a 40-byte device record and
// its channels (number, side, frequency), loaded from the header list for a
// system, and the channel names and channel sources that displays and the
// storage setup offer for them. The device and channel records are stored
// layouts: the channel record's size and offsets are fixed.
//
// A system with both a multibeam record (220) and a snippets record (243)
// of its id is a device of the newer records: a port and a starboard
// channel at 300 kHz and one intensity-beam time series as its source. Of
// those records only the system id (at offset 4 of both) has a known place,
// so the device block carries the system id and zeros, and so do the words
// its channels would carry along from the record 220.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/drivers/DriversIO.h"
#include "platform/mfc/CString.h"

class CHdrList;
class CSysDefList;
struct sSysDef;

// One channel of a side-scan device (header record 174).
struct sH920n
{
    int32_t carried0;
    int32_t systemId;
    int32_t channel; // 0-based
    int32_t key;
    int32_t carried16[3];
    int32_t side; // 0 port, 1 starboard, 2 forward, 3 backward
    int32_t carried32;
    float frequency; // kHz
    int32_t carried40[2];
    int32_t carried48;
};
static_assert(sizeof(sH920n) == 52);
static_assert(offsetof(sH920n, systemId) == 4);
static_assert(offsetof(sH920n, key) == 12);
static_assert(offsetof(sH920n, side) == 28);
static_assert(offsetof(sH920n, frequency) == 36);
static_assert(offsetof(sH920n, carried48) == 48);

enum : int
{
    kHdrSideScanSystems = 155,
    kHdrSideScanDevice = 173,
    kHdrSideScanChannel = 174,
    kHdrMultibeam = 220,
    kHdrSnippets = 243,
};

enum : int32_t
{
    SideScanPort = 0,
    SideScanStarboard = 1,
    SideScanForward = 2,
    SideScanBackward = 3,
};

class C6041SideScanDevice
{
public:
    static constexpr size_t kDeviceRecordSize = 40;

    C6041SideScanDevice() = default;
    virtual ~C6041SideScanDevice() = default;
    C6041SideScanDevice(const C6041SideScanDevice&) = default;
    C6041SideScanDevice& operator=(const C6041SideScanDevice&) = default;

    // From the records of the system, else the default device when the
    // system is listed as a side-scan system.
    bool Load(int callerValue, int systemId, const CHdrList* header);
    bool LoadFromRecords(int callerValue, int systemId, const CHdrList* header);
    bool LoadDefault(int systemId, const CHdrList* header);

    int SetDeviceRecord(const uint8_t (&record)[kDeviceRecordSize], int callerValue);
    int AddChannel(const sH920n* channel);
    int FindChannelBySide(int side) const;
    int FindChannelByKey(int a, int b) const;
    int MakeDefault(bool create, int type);
    // "Ch%d %d KHz %s", or "Chan %d %s" for a default device; empty for an
    // index outside the channel list.
    CString GetChannelName(CString& name, int index, bool shortSideNames) const;

    const std::array<uint8_t, kDeviceRecordSize>& DeviceRecord() const { return m_device; }
    const std::vector<sH920n>& Channels() const { return m_channels; }
    int CallerValue() const { return m_callerValue; }
    bool IsDefaultDevice() const { return m_default; }
    bool IsFromNewerRecords() const { return m_newerRecords; }

private:
    std::array<uint8_t, kDeviceRecordSize> m_device{};
    std::vector<sH920n> m_channels;
    int m_callerValue = -1;
    bool m_default = false;
    bool m_newerRecords = false;
};

// A channel source: a display name, the system and the numbers of its
// port-or-forward and starboard-or-backward channels (-1 when absent).
struct sSideScanChannelName
{
    CString name;
    int systemId = 0;
    int firstChannel = -1;
    int secondChannel = -1;
    bool operator==(const sSideScanChannelName&) const = default;
};

void BuildSideScanChannelList(std::vector<sSideScanChannelName>& entries, const CHdrList& header,
                              const CSysDefList& systems);
void BuildChannelSources(std::vector<sSideScanChannelName>& entries, const sSysDef& system,
                         const C6041SideScanDevice& device);
void AddChannelSource(std::vector<sSideScanChannelName>& entries, const CString& name, const sH920n& channel,
                      bool withFrequency);
void AddIntensitySource(std::vector<sSideScanChannelName>& entries, const CString& name,
                        const C6041SideScanDevice& device);

CString GetSideName(int side, bool shortName);
CString GetBrandName(int brand);
CString GetModelName(int brand, int model);
// -1 for brand 0 and unknown brands.
int GetModelCount(int brand);
void FillBrandCombo(DriversIO::ListSink& combo);
void FillModelCombo(DriversIO::ListSink& combo, int brand);
void FillSideCombo(DriversIO::ListSink& combo);
