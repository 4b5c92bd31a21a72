#pragma once
// The survey database file the document is opened from and saved to: the
// checks that tell the operator why a file cannot be opened, the hold that
// keeps a second controller on the same file read only, the read of the
// template into the document's lists, the format upgrade an older database
// needs (after a backup the operator agreed to), and the writes back. The
// document owns it and runs its open and save steps around it; the file
// knows the document only through the template lists it is handed.
#include "Core/app/DatabaseLock.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"

#include <atomic>
#include <string>
#include <vector>

namespace Rux::App
{
// The lists of the template a database file holds.
struct sTemplateLists
{
    CHdrList& header;
    CHisList& history;
    CSysDefList& systems;
    CObjDefList& objects;
    CObsDefList& observations;
    CNodeDefList& nodes;
    CDbSettingsBlocks& settingsBlocks;
};

// What the open of a database file is asked to do.
struct sDatabaseOpenRequest
{
    bool online = false;          // the datum epochs are those of today
    bool upgradeYesToAll = false; // the operator already said yes to all upgrades
    std::string applicationName;  // the caption of the questions and refusals
    // The driver answers that give the PPS systems their pulse records (null: none).
    const struct sPpsDriverQueries* drivers = nullptr;
};

// The file name of a path: what follows its last separator (a path that is
// only a leading separator keeps its whole text).
std::string DocFileNameOf(const std::string& path);

// Why the file at the path cannot be opened as a database file (it is not
// there, is a folder or another kind of file, cannot be read, or is empty);
// empty when it can be opened, whether or not it holds a database.
std::string DatabaseFileProblem(const std::string& path);

class CDatabaseFile
{
public:
    CDatabaseFile() = default;
    CDatabaseFile(const CDatabaseFile&) = delete;
    CDatabaseFile& operator=(const CDatabaseFile&) = delete;

    // What an open came to.
    enum class eOpen
    {
        Opened,
        Refused, // the file cannot be opened as a database: nothing is held
        Failed,  // the file is held and its template (partly) read: the caller discards it
    };
    // Opens the survey database at the path into the lists, in one place:
    // the checks that tell the operator why a file cannot be opened, the
    // hold (read only when the file may not be written or another controller
    // holds it), the refusal of a database written by a newer version, the
    // read of the template and the upgrade of an older format after the
    // operator agreed and a backup was made. mustSave is set when the format
    // record changed.
    eOpen Open(const std::string& path, const sDatabaseOpenRequest& request, const sTemplateLists& lists,
               bool& mustSave);
    // Writes the template (header, history, systems and settings blocks) to
    // the path; a save that replaced the held file renews the hold on it.
    // report: a failure is shown (else only logged, for callers that tell
    // the operator themselves).
    bool Write(const std::string& path, const sTemplateLists& lists, bool heldFile, bool report = true);
    // Whether the template's settings (all but its history, which every save
    // extends) differ from what was last marked as saved.
    bool SettingsChanged(const sTemplateLists& lists) const;
    void MarkSettingsSaved(const sTemplateLists& lists);
    // The document closed: no hold, not read only, nothing modified.
    void Close();
    void Release() { m_lock.Release(); }

    bool IsReadOnly() const { return m_readOnly.load(); }
    // Why the open database is read only (empty while it is not): another
    // program holds it, or its file cannot be written, and why not.
    const std::string& ReadOnlyReason() const { return m_readOnlyReason; }
    // The recording ends inside its events, as a write cut off leaves it:
    // it opens read only and replays up to its last whole record.
    bool IsCutShort() const { return m_eventsCutShort; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }
    // The format build the template was read in.
    unsigned TemplateBuild() const { return m_templateBuild; }
    // Where the document was opened from (empty: nothing open).
    const std::string& GetDatabasePath() const { return m_databasePath; }
    void SetDatabasePath(std::string path) { m_databasePath = std::move(path); }

private:
    friend struct CControllerDocTestAccess;

    // Whether the file at the path can be opened as a database: it exists, is
    // a readable regular file and is not empty. A refusal says why (logged
    // as a message box); an empty path is refused without a word.
    static bool CheckOpenable(const std::string& path);
    // Logs why the database at the path could not be opened; always false.
    static bool RefuseOpen(const std::string& path, const std::string& reason);
    void Acquire(const std::string& path);
    // A database written by a newer version is refused with a message under
    // the application's name; false then.
    static bool CheckNotNewer(const std::string& path, const std::string& applicationName);
    // False when the file is no database or damaged.
    bool Read(const std::string& path, bool online, const sTemplateLists& lists,
              const struct sPpsDriverQueries* drivers);
    // Neither question nor backup when the operator already said yes to all.
    // False when the operator said no or the backup failed.
    bool UpgradeFormat(const std::string& path, bool yesToAll, CHdrList& header, const std::string& applicationName,
                       bool& mustSave);

    CDatabaseLock m_lock;
    std::atomic<bool> m_readOnly{false};
    std::string m_readOnlyReason;
    bool m_modified = false;
    unsigned m_templateBuild = 0;
    bool m_eventsCutShort = false;
    // Of a file cut short: its heartbeats read whole, only the event block's
    // length word names more than the file holds.
    bool m_eventsLengthDamaged = false;
    std::vector<BYTE> m_savedSettings;
    std::string m_databasePath;
};
} // namespace Rux::App
