#pragma once
// Post-load upgrade of older header lists and the version record 151.
// The upgrade rewrites old record formats in memory; the file changes only when
// the caller writes the list back.
#include "libraries/database/HdrList.h"
#include "platform/mfc/CString.h"

namespace HdrUpgrade
{

inline constexpr int kVersionId = 151;
inline constexpr int kCurrentVersion = 700;
inline constexpr int kCurrentBuild = 18;

int GetVersion(const CHdrList& list);
unsigned GetBuild(const CHdrList& list);
CString GetVersionText(const CHdrList& list);
BOOL SetCurrentVersion(CHdrList& list, BOOL force);
BOOL SetVersion(CHdrList& list, int versionWord, int secondWord);
// Major.minor of the text at offset 608 of the first record 233; throws the
// standard conversion errors for a part that is not a number.
double GetMetaDataVersion(const CHdrList& list);

// Sets the process's survey unit from a unit record (name at 0, metres-per-unit
// factor at 40), or metres for a null record; the angle unit becomes degrees.
BOOL ApplyUnitRecord(const void* record48, int mode);
// The same from the first record 153; FALSE when the list has none.
BOOL ApplySurveyUnit(const CHdrList& list);

// Runs every upgrade step on a loaded list.
void UpgradeList(CHdrList& list, bool hasEventBlock, int mode);

// Loads the header list of a database file (CHdrList::Load) and, for a mode
// other than 0, runs the upgrade on it. The list changes only on success.
BOOL LoadUpgraded(CHdrList& list, CFile& file, BOOL report, int mode);

} // namespace HdrUpgrade
