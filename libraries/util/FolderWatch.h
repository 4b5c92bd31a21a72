#pragma once
// Watches a folder by comparing snapshots: each check lists the folder again
// and reports the files added, removed or changed (time, size, read-only)
// since the last one. No thread and no notification: the owner checks when
// it wants to know.
#include "libraries/util/FileProperties.h"
#include "platform/mfc/CString.h"

class CFolderSpy
{
public:
    CFolderSpy();
    // The folder and scope are taken only when the folder exists.
    CFolderSpy(const CString& folder, int scope);
    virtual ~CFolderSpy() = default;

    // scope 0 the folder, 1 the folder and all sub-folders, 2 only the
    // immediate sub-folders. Hidden folders are never entered.
    bool SetFolder(const CString& folder, int scope);
    void SetMask(const CString& mask); // ignored once started; clears the filter
    void SetFilter(int filter);        // ignored once started; mask back to "*.*"
    void Reset();
    void Start(CFolderSpyReport& report); // every file reported as added
    void Start();
    bool Check(CFolderSpyReport& report); // false without a start or a change

    bool IsStarted() const { return m_started != 0; }
    const CFilePropMap& Snapshot() const { return m_snapshot; }

private:
    void TakeSnapshot(CFilePropMap& map) const;

    CFilePropMap m_snapshot;
    CString m_folder;
    CString m_mask = "*.*";
    int m_filter = 0;
    int m_started = 0;
    int m_scope = 0;
};
