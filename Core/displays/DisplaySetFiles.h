#pragma once
// Display-set folders: every set is a folder below the project's displays
// folder holding the set file, the settings files the display programs keep
// per display, layout files of some kinds, and read-only ".bak" backups. The
// functions here back up, restore, copy, clone, rename, delete and import
// sets and rename, copy and delete single displays' files. They work on plain
// files only, never on the active set or running processes, and report
// failure by their result alone.
//
// Set names and titles become path components here, so any that is empty,
// ".", "..", holds a separator or ends in "." or a blank is refused.
#include <map>
#include <string>
#include <vector>

#include "Core/displays/DisplaySet.h"
#include "libraries/ipc/DisplayPrograms.h"
#include "platform/mfc/CString.h"

CString FormatDisplaySetFileName(const CString& setName);
bool ParseDisplaySetFileName(const CString& path, CString& setName);
CString FormatDisplaySettingsFileName(const CString& title, int kind);
bool ParseDisplaySettingsFileName(const CString& path, CString& title, int& kind);
std::vector<CString> ListDisplayLayoutFiles(const CString& folder, const CString& title, int kind);

bool HasDisplaySetBackup(const CString& displaysFolder, const CString& setName);
bool BackupDisplaySet(const CString& folder, const CString& setName);
bool RestoreDisplaySet(const CString& folder, const CString& setName);
bool SetDisplaySetFilesReadOnly(const CString& folder, const CString& setName, const CString& extension, bool readOnly);
bool CopyDisplaySetFiles(const CString& sourceFolder, const CString& destinationFolder, const CString& sourceSet,
                         const CString& destinationSet, const CString& sourceExtension,
                         const CString& destinationExtension, bool recreate);
bool CopyDisplaySet(const CString& sourceFolder, const CString& destinationFolder, const CString& sourceSet,
                    const CString& destinationSet);
bool CloneDisplaySet(const CString& folder, const CString& sourceSet, const CString& destinationSet);
bool RenameDisplaySet(const CString& folder, const CString& oldName, const CString& newName);
bool DeleteDisplaySetFolder(const CString& folder, const CString& setName);
int ImportDisplaySets(std::vector<CString>& names, const CString& displaysFolder, const CString& sourceFolder);

bool RenameDisplaySettingsFile(const CString& displaysFolder, const CString& setName, const CString& oldTitle,
                               const CString& newTitle, int kind);
bool DeleteDisplaySettingsFile(const CString& displaysFolder, const CString& setName, const CString& title, int kind);
bool CopyDisplaySettingsFile(const CString& sourceFile, const CString& destinationFolder, const CString& destinationSet,
                             const CString& newTitle);
bool DeleteDisplayLayoutFiles(const CString& displaysFolder, const CString& setName, const CString& title, int kind);

namespace dm
{
// All sets of a displays folder by name (plain byte order).
class CContainer
{
public:
    virtual ~CContainer() = default;
    bool Load(const CString& displaysFolder);
    CSet* Find(const CString& name);
    void Insert(const CSet& set);
    bool Remove(const CString& name);
    bool Rename(const CString& oldName, const CString& newName);
    void GetNames(std::vector<CString>& list) const;
    void MarkAvailable(const CAvailableDisplays& catalogue);
    const std::map<std::string, CSet>& Sets() const { return m_sets; }

private:
    std::map<std::string, CSet> m_sets;
};
} // namespace dm
