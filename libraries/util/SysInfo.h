#pragma once
// Facts about the acquisition computer shown while online: user and computer
// names, the IPv4 addresses and masks of its adapters, host and domain names,
// free disk space, the power supply, the process's handle use, the state of a
// service and the memory of three watched real-time modules.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Process.h"
#include "platform/win32/Types.h"

class CSysInfo
{
public:
    CSysInfo();
    virtual ~CSysInfo();
    CSysInfo(const CSysInfo&) = delete;
    CSysInfo& operator=(const CSysInfo&) = delete;

    // Empties the adapter lists and forgets the watched processes.
    void Reset();
    void LoadAdapters();
    void LoadNetworkParams();
    const CString& GetHostName() const { return m_strHostName; }
    const CString& GetDomainName() const { return m_strDomainName; }

    // An index inside the list gives that address; any other index gives all
    // addresses joined by ", "; no address gives an empty text.
    CString GetIPAddress(int index);
    // Copies of the addresses (masks); -1 when there are none.
    int GetIPAddresses(std::vector<CString>& list);
    int GetSubnetMasks(std::vector<CString>& list);
    static bool Contains(const std::vector<CString>& list, const CString& text);

    CString GetUserName();
    CString GetComputerName();
    // Bytes available to this user on the disk of the folder (the current folder
    // when empty); 0 on failure.
    double GetFreeDiskSpace(const CString& folder);
    // The open descriptors of this process; GDI objects do not exist here and
    // count 0. False when the descriptors cannot be counted.
    bool GetHandleCounts(DWORD& gdiObjects, DWORD& handles);
    // Asks the service manager (read only) whether the service runs. False when
    // its state cannot be read.
    bool IsServiceRunning(const CString& service, bool& running);
    // AC line status (0 off, 1 on, 255 unknown) and battery flag (1 high, 2 low,
    // 4 critical, 8 charging, 128 no battery, 255 unknown); true when the AC
    // line status is known.
    bool GetPowerStatus(BYTE& acLineStatus, BYTE& batteryFlag);

    // Slots of the watched modules: the multibeam module, the result-output
    // driver and the pre-processor.
    enum
    {
        WATCH_MULTIBEAM = 0,
        WATCH_RESULT_OUTPUT = 1,
        WATCH_PREPROCESSOR = 2,
        WATCH_SLOTS = 3
    };
    // Bytes in memory of the watched process; 0 (and a search for it) when the
    // slot is empty.
    uint64_t GetWatchedProcessMemory(int slot);
    void FindWatchedProcess(int slot);
    // The executable names looked for; configuration of the suite.
    static void SetWatchedProcessName(int slot, const std::string& executable);
    static std::string GetWatchedProcessName(int slot);

protected:
    struct AdapterAddress
    {
        std::string address;
        std::string mask;
    };
    // The adapters' IPv4 entries in the system's order; false on failure.
    virtual bool ReadAdapterAddresses(std::vector<AdapterAddress>& entries);
    // The folder of the power-supply descriptions.
    virtual std::string PowerSupplyFolder() const;
    // The service manager's tool, run by absolute path.
    virtual std::string ServiceTool() const;

private:
    bool EnsureAdapters();

    std::vector<Rux::Process> m_watched;
    bool m_adaptersRead = false;
    std::vector<CString> m_addresses;
    std::vector<CString> m_masks;
    CString m_strHostName;
    CString m_strDomainName;
};
