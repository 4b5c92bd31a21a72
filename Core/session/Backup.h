#pragma once
// CBackup: the automatic data transfer after the end of a recorded line. The
// storage files of the recording are copied or moved to one transfer folder
// per kind of storage file, and every step goes to a daily transfer log in the
// project's log-files folder.
#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "libraries/core/SettingsProvider.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"

class CBackup
{
public:
    static constexpr int32_t kSchema = 3;
    // Storage kinds (kind k is selected by bit 2^(k-1) of BackupFlag).
    enum
    {
        kStorageDatabase = 1,
        kStorageDtm = 2,
        kStorageResult = 3,
        kStorageGenericLog = 4,
        kStorageXtf = 5,
    };
    // Results of CheckTransfer.
    enum
    {
        kTransferOk = 0,
        kNoFolder = 2,
        kSameFolder = 4,
        kNoFile = 8,
        kReadOnlyFolder = 16,
        kNoSpace = 32,
        kDestinationExists = 64,
    };
    static constexpr const char* kCaption = "Backup - Automatic Data Transfer";

    CBackup() { Reset(); }
    CBackup(const CBackup& other) = default;
    CBackup& operator=(const CBackup& other) = default;
    virtual ~CBackup() = default;

    void Reset();

    static CString GetMethodName(int method);
    CString GetMethodNameOf(int method = -1) const { return GetMethodName(method == -1 ? BackupMethod : method); }
    static CString GetLogFileName();
    static CString GetMessageText(int index);

    CString GetBackupFolder(int kind) const;
    void SetBackupFolder(int kind, const CString& folder);
    bool IsKindSelected(int kind) const;

    void AddPendingFile(const CString& path, int kind);
    std::pair<CString, int> PopPendingFile();
    size_t GetPendingCount() const { return m_pending.size(); }

    int CheckTransfer(const CString& folder, const CString& path) const;
    void TransferFiles(const CString& logFolder);

    void Serialize(CArchive& ar);
    int ReadRegistry(ISettingsProvider& settings);
    int WriteRegistry(ISettingsProvider& settings) const;

    int32_t m_nSchema = kSchema;
    int32_t BackupMethod = 0;
    int32_t BackupType = 1;
    int32_t BackupVerbose = 1;
    CString BackupFolder;
    uint32_t BackupFlag = 1;

protected:
    // Bytes free for this user on the disk of the folder.
    virtual double GetFreeDiskSpace(const CString& folder) const;

private:
    std::map<int, CString> m_folders;
    std::deque<std::pair<CString, int>> m_pending;
};
