#pragma once
// Operations on whole survey database files around the database object (its
// static members ProbeKind, Is...Version, LoadAndUpgrade and Resave live here
// too):
// what kind of database a file is and which build wrote it, bringing an old
// database up to the current build after backing it up, template copies and
// stamping one history entry in place.
//
// A backup never replaces an earlier one: the first is "<name>.db_backup" in
// the folder "Backup" beside the database, later ones "<name>_2.db_backup",
// "<name>_3.db_backup" and so on; each is written through a temporary file.
#include <cstdint>
#include <set>
#include <string>

#include "platform/mfc/CString.h"

class CFile;
class CHdrList;
class CObjDefList;
class CObsDefList;
class CSysDefList;

enum eDbUpgradeError : int
{
    DbUpgradeOk = 0,
    DbUpgradeLoadFailed = 1,
    DbUpgradeSaveFailed = 2,
    DbUpgradeBackupFailed = 3,
    DbUpgradeUnlockFailed = 4,
};

// Copies the database into the Backup folder beside it under a name no
// earlier backup has; backupPath gets that name, error the failure text.
bool BackupDatabaseFile(const char* path, std::string& backupPath, CString& error);

// A template of the source at the destination: its header list (upgraded),
// systems and a fresh history, then the first block of each type in the set
// that the source has. Refuses a destination that is the source itself.
bool CreateTemplateCopy(const char* source, const char* destination, const std::set<uint32_t>& blockTypes);

// Writes the source's header list (with the report flag and upgrade mode
// given), systems and a fresh history (entry 2 now) to the destination at its
// position; returns the number of blocks written, 3. The destination's count
// is the caller's.
int CopyHeaderBlocks(CFile& source, CFile& destination, bool report, int upgradeMode, bool clearLinks);

// Sets one history entry (1 to 19) of the file to now, in place when the
// history block has the list's size.
bool StampHistory(const char* path, int index);

// Brings the stored copies of the observations up to date and carries the
// labels of changed USBL observations (types 43 to 45) into the USBL records
// of the header list (260, else the older 128): a record whose system keys
// give the observation's system and whose transponder node number is the
// observation's number takes the observation's two labels. Only definitions
// whose stored copy differs are looked at, so a second call with the same
// lists changes nothing. True when a record's names changed. The ignored
// argument and the objects are taken for the callers' sake.
bool RefreshUsblRecords(const CObsDefList& observations, CObsDefList& stored, CHdrList& header,
                        const CSysDefList& systems, int ignored, const CObjDefList& objects);

// The survey unit name (record 153), version text and build of a file's
// header list; the file is only read.
CString GetDatabaseSurveyUnitName(const char* path);
CString GetDatabaseVersionText(const char* path);
unsigned GetDatabaseBuild(const char* path);

CString DbKindText(int kind);
CString DbModeText(int mode);
CString DbErrorText(int code);
