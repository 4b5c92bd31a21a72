#pragma once
// Texts the document shows the operator (its open, save, driver checks and
// its computation, storage and line commands); kept as
// the operator has always read them.

#include <initializer_list>
#include <string>

namespace Rux::App::DocText
{
// A text with its "%s" places filled in order; places left over when the
// values run out stay as they are.
inline std::string FormatText(const char* format, std::initializer_list<std::string> values)
{
    std::string text;
    auto value = values.begin();
    for (const char* p = format; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 's' && value != values.end())
        {
            text += *value++;
            ++p;
            continue;
        }
        text += *p;
    }
    return text;
}

inline std::string FormatText(const char* format, const std::string& value)
{
    return FormatText(format, {value});
}

// Texts of the open, the save and the driver checks.
inline constexpr const char* kNewerDatabase =
    "Could not open database.\nDatabase was upgraded or recorded using a newer version of Dorvu.\n\n[%s]";
inline constexpr const char* kUpgradeQuestion =
    "Database format needs to be upgraded to a new version in order to support new features.\n\n"
    "Info: Database will be backed up in \\Database\\Backup.\n\n"
    "Warning: Upgraded databases cannot be used with older Dorvu versions.\n\n"
    "Select Yes to upgrade and continue.\nSelect No to stop and return back to the Console.";
inline constexpr const char* kBackupFailedCaption = "Backup Failed";
inline constexpr const char* kNoObjects =
    "Template \"%s\" contains no objects.\nPlease correct or choose another template.";
inline constexpr const char* kReadOnlyNotice =
    "Please notice that current database has been locked,\nor is already in use.\n\n"
    "You are allowed to make temporary changes during this session, but they will not be saved.";
// The notice of a database whose file cannot be written (a read-only file
// system, a file the user may not write): nobody holds it, so it opens with
// what is so rather than with the locked notice's first sentence.
inline constexpr const char* kReadOnlyUnwritableNotice =
    "Please notice that current database cannot be written.\n\n"
    "You are allowed to make temporary changes during this session, but they will not be saved.";
// What the read-only notice adds: which database, and why it is read only.
inline constexpr const char* kReadOnlyWhich = "%s\n\nDatabase: %s\nIt is read only: %s.";
inline constexpr const char* kReadOnlyHeld = "another program holds it (it is in use)";
inline constexpr const char* kReadOnlyFileSystem = "it is on a read-only file system";
inline constexpr const char* kReadOnlyFile = "its file cannot be written (%s)";
inline constexpr const char* kInUse = "Database is in use by another program and was opened read only\n\n[%s]";
inline constexpr const char* kReadOnlyTitle = "Read-Only";
inline constexpr const char* kTerminating = "Terminating application.";
inline constexpr const char* kAdvancedUser = "As 'advanced user' you may continue...";
inline constexpr const char* kDriverCatalogueMissing =
    "The driver catalogue DRIVERS.IO.json is missing from the installation %s.\nIt was looked for in:%s\n\n"
    "Set RUX_INSTALL_DIR to the installation folder that holds it, and RUX_MACHINE_DATA to the machine data "
    "folder that goes with it.";
// Why a survey database could not be opened; the first %s is the path.
inline constexpr const char* kOpenFailed = "Unable to open database\n%s\n\n%s";
inline constexpr const char* kOpenMissing = "The file does not exist.";
inline constexpr const char* kOpenFolder = "It is a folder, not a database file.";
inline constexpr const char* kOpenNotAFile = "It is not a regular file.";
inline constexpr const char* kOpenEmpty = "The file is empty.";
inline constexpr const char* kOpenDamaged = "It is not a survey database, or it is damaged (cut short or overwritten).";
inline constexpr const char* kCutRecording =
    "The recording %s ends cut short in its last record, as a write cut off leaves it: it replays up to its last "
    "whole record, and nothing is written to it.";
inline constexpr const char* kRecordingLengthDamaged =
    "The recording %s has a damaged event block length: it names more bytes than the file holds. Its heartbeats "
    "read whole to their end, and it replays whole; nothing is written to it.";
inline constexpr const char* kOpenUpgradeRefused = "Its format was not upgraded: the upgrade was declined.";
// The text of a resource id the document uses; empty for any other id.
const char* ById(int id);

// Height checks of a computation.
inline constexpr const char* kObjectWithoutHeight =
    "Please check computation '%s'.\nBecause no height has been defined for object '%s', which may cause "
    "computation problems.\n\nSelect OK to leave and continue.\nSelect Cancel to stay and solve the conflict.";
inline constexpr const char* kSeveralHeights =
    "Please check computation '%s'.\nBecause object '%s' contains multiple height definitions, which may cause "
    "computation conflicts.\n\nSelect OK to leave and continue.\nSelect Cancel to stay and solve the conflict.";
inline constexpr const char* kConnectedHeights =
    "Computation '%s'.\nHeight is defined for objects '%s' and '%s'.\nThe objects are connected by observation: "
    "'%s'.\nThis might cause computation conflicts.\n\nSelect OK to leave and continue.\nSelect Cancel to stay and "
    "solve the conflict.";
inline constexpr const char* kLinkedHeights =
    "Computation '%s'.\nHeight is defined for linked objects '%s' and '%s'.\nThis might cause computation "
    "conflicts.\n\nSelect OK to leave and continue.\nSelect Cancel to stay and solve the conflict.";
inline constexpr const char* kComputationWithoutHeight =
    "Please check computation '%s'.\n\nBecause no height has been defined which will result in computation "
    "problems.";

// Checks of the files a recording writes.
inline constexpr const char* kMainGridNotSelected =
    "The main grid is enabled but no grid was selected, please create or select a sounding grid";
inline constexpr const char* kSecondaryGridNotSelected =
    "The secondary grid is enabled but no grid was selected, please create or select a sounding grid";
inline constexpr const char* kGridNotFound =
    "Could not find sounding grid file '%s'.\nPlease create new sounding grid file first.";
inline constexpr const char* kGridOutsideProject =
    "The sounding grid file %s was not found in the grid data folder of the current project.\nPlease select a new "
    "file.";
inline constexpr const char* kGridOlderVersion =
    "Sounding grid file '%s' is of an older version.\nPlease create a new sounding grid file first.";
// A grid its modules would write into though it does not read whole: the
// first argument is the file, the second what is wrong with it.
inline constexpr const char* kGridDamaged =
    "Sounding grid file '%s' cannot be used: %s.\nIt is kept as it is; please create a new sounding grid "
    "file first.";
inline constexpr const char* kGridInUse =
    "Could not open sounding grid file '%s'.\nPlease close other utilities using this file first.";
inline constexpr const char* kSurfaceInUse =
    "Could not open dynamic surface '%s'.\nPlease close other utilities using this file first.";
inline constexpr const char* kOverwriteSurface = "Do you want to overwrite the dynamic surface?";
inline constexpr const char* kSurfaceNotCreated = "Unable to create the dynamic surface '%s'.";
inline constexpr const char* kAddToSurface =
    "Do you want to add these KVT's to the dynamic surface (YES) or create a new dynamic surface (NO)";
inline constexpr const char* kDtmNameEmpty = "DTM filename is empty";
inline constexpr const char* kDtmOverwriteAppend =
    "DTM file '%s' already exists.\n\nIf you want to overwrite, select Yes.\nIf you want to append, select "
    "No.\nIf you want to abort, select Cancel.";
inline constexpr const char* kDtmOverwrite =
    "DTM file '%s' already exists.\n\nIf you accept, this file will be overwritten.\n\nAre you sure?";
inline constexpr const char* kBatchSettingsDiffer =
    "Database '%s' encountered with different settings. Please remove database from batch.";

// Line commands and the line database of the current line.
inline constexpr const char* kReverseRoute = "Are you sure you want to reverse current route '%s'?";
inline constexpr const char* kNoManualLineSelection =
    "Not able to select manually another line from the line planning\nChange the automatic next line selection "
    "under Session Setup";
inline constexpr const char* kNoname = "Noname";
// Why a line command does nothing (a key, a menu item or a remote command).
inline constexpr const char* kNoLineToReverse = "There is no current line to reverse.";
inline constexpr const char* kReverseUnfollowedReplay =
    "The replay follows no line of the session (the view says why): there is no current line to reverse.";
inline constexpr const char* kPointNotReversed = "The current line is a point: it has no direction to reverse.";
inline constexpr const char* kReverseByHeading =
    "The current line's direction follows the vessel's heading (line direction by heading): it is not reversed "
    "by hand.";
inline constexpr const char* kReverseOutsideLine =
    "The current line's direction follows the vessel's position (line direction by position) while the vessel "
    "is not within the line: it is not reversed by hand.";
inline constexpr const char* kNoLinesSelected = "No lines are selected in the session.";
inline constexpr const char* kNoLineChangeInBatch = "The line does not change during a batch replay.";
inline constexpr const char* kNoTransferMethod =
    "The Transfer Method is \"[None]\": there is nowhere to transfer the recorded data to.";
// Why a remote line selection does nothing: the line it names is not there.
inline constexpr const char* kSelectedDatabaseMissing = "The line database '%s' is not found.";
inline constexpr const char* kSelectedLineMissing = "Line %s is not in the line database '%s'.";
inline constexpr const char* kSelectedDatabaseUnreadable = "The line database '%s' could not be read: %s.";
// In place of the current line while a replay cannot follow its database's line.
inline constexpr const char* kReplayLineNotRecorded = "Not recorded in the replayed database";
inline constexpr const char* kReplayLineNotInSession = "'%s' (the replayed database's line) is not in the session";
inline constexpr const char* kLineDatabaseNotFound =
    "Line database '%s' not found\nMainline route '%s'\n\nUse Session Setup to browse for the correct line database";
inline constexpr const char* kRouteDatabaseNotFound =
    "Line database %s not found\nCan not retrieve co-ordinates for mainline route %s\n\nUse Session Setup to browse "
    "for the correct line database";
inline constexpr const char* kReplayRouteDatabaseNotFound =
    "Replaying %s\n\nLine database %s not found\nCan not retrieve co-ordinates for mainline route %s\n\nUse Session "
    "Setup to browse for the correct line database";
inline constexpr const char* kBatchRouteDatabaseNotFound =
    "Batch Replay %s\n\nLine database %s not found\nCan not retrieve co-ordinates for mainline route %s";

// Recording control.
inline constexpr const char* kOverwriteDatabase = "Database '%s' already exists.\nDo you want to overwrite?";
// A Record whose storage database another Controller on the project is
// recording into: never offered for overwriting.
inline constexpr const char* kDatabaseBeingRecorded =
    "Database '%s' is being recorded into by another Controller on this project.\nIt is not written over: the "
    "recording has not been started. Choose another name in Session Setup, or record when that recording has "
    "stopped.";
inline constexpr const char* kTemplateDatabase =
    "Database '%s' is the template database.\nNo data can be stored in this database.";
inline constexpr const char* kLockedDatabase =
    "Database '%s' is locked by the Project Manager.\nNo data can be stored in this database.";
inline constexpr const char* kRecordingNameUnfit =
    "Database '%s' cannot be made: %s.\nNo data can be stored under this name; choose another one in Session Setup.";
// A Record whose storage database's folder is not there (the project moved
// away, the folder removed); %s: the database, then its folder.
inline constexpr const char* kStorageFolderMissing =
    "The storage database could not be written:\n%s\n\nIts folder %s is not there: the recording has not been "
    "started. Check that the project's Database folder exists, is writable and has free space.";
inline constexpr const char* kBackupBusy = "Busy Backing up. Please wait...";
inline constexpr const char* kPauseQuestion = "Are you sure you want to pause recording?";
inline constexpr const char* kStopQuestion = "Are you sure you want to stop recording?";

// Velocity profiles.
inline constexpr const char* kNoSvpData = "No data received yet from sound velocity profile system %s";
// %s: the materials file and why it cannot be written.
inline constexpr const char* kMaterialsNotSaved =
    "The dredging materials could not be saved to %s.\n\nThey are kept in this run only: make the file writable "
    "and save the settings again, or they are lost when the program closes.";
inline constexpr const char* kMaterialsCaption = "Dredging Materials Not Saved";
inline constexpr const char* kNoSuchSvpSystem =
    "The survey database has no system %s: there is no sound velocity profile system of that id.";
inline constexpr const char* kNotAnSvpSystem = "System %s ('%s') is not a sound velocity profile system.";
inline constexpr const char* kRefractionNeedsProfile =
    "Please notice that system %s needs a Velocity Profile for Refraction.\nAt the moment there is no Velocity "
    "Profile defined.";
inline constexpr const char* kRefractionDisabled =
    "There is a Velocity Profile defined.\nNotice that the setting to use it for Refraction is disabled for system "
    "%s.";
inline constexpr const char* kCaptionPrefix = "Controller - ";
inline constexpr const char* kVelocityProfileCaption = "Velocity Profile";
inline constexpr const char* kRefractionDisabledCaption = "Refraction Disabled";
inline constexpr const char* kNoProfileSelected = "No sound velocity profile selected.";
inline constexpr const char* kProfileEmpty = "The active sound velocity profile is empty.";
inline constexpr const char* kNoPressure = "The active sound velocity profile does not contain valid pressure data.";
inline constexpr const char* kNoSalinity = "The active sound velocity profile does not contain valid salinity data.";
inline constexpr const char* kNoTemperature =
    "The active sound velocity profile does not contain valid temperature data.";
inline constexpr const char* kPressureToDepthNeeds =
    "A valid profile with pressure, salinity and temperature is required for the Pressure to Depth Conversion used "
    "by object(s): %s.";
inline constexpr const char* kDepthUnreliable = "The calculated ROV depth may be unreliable, advised is to select a "
                                                "valid profile or to select manual density mode. ";
inline constexpr const char* kPressureToDepthCaption = "Pressure to Depth Conversion";
// A session history file that could not be written; %s is its path.
inline constexpr const char* kHistoryFileNotWritten =
    "The session history file could not be written:\n%s\n\nCheck that the project's folder exists, is writable "
    "and has free space.";
// A session history file there that cannot be read, kept as it is; %s is its path.
inline constexpr const char* kHistoryFileUnreadable =
    "The session history file cannot be read (it is cut short or damaged):\n%s\n\nIt is kept as it is, and this "
    "pass is not added to it. Move it aside (the next pass then starts a new file), or put back a copy of it.";
} // namespace Rux::App::DocText
