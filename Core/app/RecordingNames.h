#pragma once
// Names of the files a recording writes: the storage database (".db") in the
// project's database folder and the DTM file beside it, made from the
// session's naming template, the file-name specifiers and the recording
// counter. The rules are pure functions of their inputs so that every caller
// (record, split, next line, remote commands, batch runs) gets the same name.
#include <functional>
#include <optional>
#include <string>

#include "libraries/core/FileNameFormat.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXTime.h"

namespace Rux::App
{
// The naming template of a session naming type (0 to 6).
std::string NamingTemplate(int namingType);
// Whether the naming type numbers the files itself ("#C"), so that no
// counter suffix is added.
bool NamingHasOwnCounter(int namingType, const std::string& userName);

// Extension and project folder kind of a DTM storage type (0 to 14); empty
// extension for types without a file.
std::string DtmFileExtension(int dtmType);
DWORD DtmFolderKind(int dtmType);
// Whether the quality reports cover recordings of a DTM storage type (1, 3, 5 to 7, 9 to 14): only then is a
// calibration report entry written and the storage page's WSV header section shown.
bool IsQualityReportedDtmType(int dtmType);

// "name - 0004.db" becomes "name - ????.db" (earlier parts of a recording);
// any other path comes back unchanged.
std::string MakeCounterWildcard(const std::string& path);

} // namespace Rux::App

namespace Rux::FormatSpecifier
{
// The values the document's file-name specifiers stand for: the document
// refreshes them from itself, its session and the project settings before it
// names files (RefreshNameSource), and the naming sets the counter, prefix
// and name time of the name being made. "#S" is the storage database's file
// name and "#X" the XML file name the owner sets.
class FormatSpecifierSourceSession : public IFormatSpecifierSource
{
public:
    int GetCounterNumber() const override { return int(counter); }
    std::string GetEchosounderControlSettings() const override { return echosounderControl; }
    std::string GetGridName(int index) const override
    {
        return index == 0 ? gridName : index == 1 ? grid2Name : std::string();
    }
    std::string GetJobNumber() const override { return jobNumber; }
    std::string GetLineName() const override { return lineName; }
    std::string GetMaterialName() const override { return {}; }
    std::string GetSteeredNodeName() const override { return steeredNodeName; }
    std::string GetProjectName() const override { return projectName; }
    int GetPrefixSequenceNumber() const override { return prefixSequence; }
    std::string GetStorageDatabaseFileName() const override { return storageDatabaseName; }
    std::string GetTriggerSystemName() const override { return {}; }
    std::string GetUserName() const override { return userName; }
    std::string GetVesselName() const override { return vesselName; }
    std::string GetXmlFileName() const override { return xmlFileName; }
    int GetTimeMode() const override { return m_nTimeMode; }
    std::optional<CRUXTime> GetFixedTime() const override { return nameTime; }

    unsigned counter = 1;
    int prefixSequence = 0;
    std::string lineName, vesselName, steeredNodeName, gridName, grid2Name, jobNumber, userName, projectName;
    std::string echosounderControl;
    std::string storageDatabaseName, xmlFileName;
    std::optional<CRUXTime> nameTime;
    int m_nTimeMode = 1; // 1 UTC, anything else local time
};
} // namespace Rux::FormatSpecifier

namespace Rux::App
{
using CRecordingNameSource = Rux::FormatSpecifier::FormatSpecifierSourceSession;

// The specifiers of the document, in their order, bound to the source.
Rux::FormatSpecifier::FormatSpecifierSet MakeDocumentSpecifierSet(const CRecordingNameSource* source);

struct sNamingInput
{
    int namingType = 0;
    std::string userDefinedName;
    unsigned counter = 1;
    int prefixSequence = 0;
};

// The name time is one process-wide value, kept between names so that the
// parts of one recording share it. now is the time taken when it is renewed.
std::string MakeStorageDatabaseName(const sNamingInput& naming, CRecordingNameSource& source,
                                    const Rux::IProjectFolders& folders, const CRUXTime& now);
// The name a naming would give now, without renewing the process-wide name
// time (a name asked about, not one a recording takes).
std::string PreviewStorageDatabaseName(const sNamingInput& naming, CRecordingNameSource source,
                                       const Rux::IProjectFolders& folders, const CRUXTime& now);
// Why no recording file can be made under the path (its name or the path is
// too long for the file system, or its name holds a control character);
// empty when one can.
std::string RecordingFileNameProblem(const std::string& path);
std::string MakeDtmFileName(const std::string& currentDtmPath, const std::string& storagePath, int dtmType,
                            int dtmNamingMode, const sNamingInput& naming, const Rux::IProjectFolders& folders);
// Forgets the process-wide name time (a new process, or a test).
void ResetNameTime();

// The last counter a recording's names go to.
inline constexpr unsigned kLastRecordingCounter = 9999;
// The first counter, from the given one on, whose storage database name
// (made by nameOf) names no file (taken). None when the name stays taken up
// to the last counter, or stops changing with the counter (a naming that
// holds no counter has no other name to give).
std::optional<unsigned> FirstFreeRecordingCounter(unsigned counter, const std::function<std::string(unsigned)>& nameOf,
                                                  const std::function<bool(const std::string&)>& taken);
} // namespace Rux::App
