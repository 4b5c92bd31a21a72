#pragma once
// The checks of the files a recording or a batch run writes, made before the
// worker is asked to start: the sounding grids and dynamic surfaces must
// exist and be free, and an existing DTM file is overwritten or appended only
// when the operator says so. Each check reports at most one message and
// deletes nothing unless the operator chose to overwrite.
//
// CStorageChecks owns the grids the recording writes into (their kinds and
// files) and the batch run's databases with the DTM file each writes; the
// document owns it and forwards its operations. Beside it: the echosounder
// control settings the worker reports, and the version of a sounding-grid file.
#include "Core/app/DocumentBoxes.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/HdrList.h"
#include "libraries/grids/GridFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace Rux::App
{
// One database of a batch run.
struct sBatchOutputEntry
{
    std::string database;          // full path of the database
    int64_t settingsTimeStamp = 0; // when its settings were last changed
    std::string dtmPath;           // set by the batch's output names
};

// One echosounder's control settings as the worker reported them, oldest
// first; the latest one's text goes into file names.
struct sEchosounderControlEntry
{
    std::vector<std::string> history;
};

// The version word of the sounding grids this program opens (the grid's own
// GetGridFileVersion reads it from a file).
inline constexpr int kSoundingGridVersion = int(RuxGrid::kVersion);

// Whether another program is writing the file: it holds the file's exclusive
// lock. False also when the file cannot be opened for reading and writing.
bool CanOpenDenyingWriters(const std::string& path);

class CStorageChecks
{
public:
    // The grids of a recording: the main one and four further ones.
    static constexpr int kStorageGrids = 5;

    // The boxes the checks ask and warn with, the template whose coordinate
    // system a new dynamic surface takes, and the project's folders.
    CStorageChecks(CDocumentBoxes& boxes, const CHdrList& header,
                   std::function<std::shared_ptr<Rux::IProjectFolders>()> projectFolders)
        : m_boxes(boxes), m_header(header), m_projectFolders(std::move(projectFolders))
    {}
    CStorageChecks(const CStorageChecks&) = delete;
    CStorageChecks& operator=(const CStorageChecks&) = delete;

    // Grid kinds of the main and four further grids: 1 sounding grid file,
    // 3 dynamic surface, anything else none; and their files. An index out
    // of range reads as none and is not stored.
    int GridKind(int index) const { return index >= 0 && index < kStorageGrids ? m_gridKinds[index] : 0; }
    void SetGridKind(int index, int kind)
    {
        if (index >= 0 && index < kStorageGrids)
            m_gridKinds[index] = kind;
    }
    // The sounding-file map: grid index to file name; an index without an
    // entry has no file.
    std::string GetSoundingFile(int index) const;
    void SetSoundingFile(int index, std::string file)
    {
        if (index >= 0 && index < kStorageGrids)
            m_soundingFiles[index] = std::move(file);
    }
    bool HasSoundingFile() const;
    const std::map<int, std::string>& SoundingFiles() const { return m_soundingFiles; }
    void SetSoundingFiles(std::map<int, std::string> files) { m_soundingFiles = std::move(files); }
    // The storage database a recording writes into (the document's settings
    // keep it in the registry through the reference).
    const std::string& GetStoragePath() const { return m_storagePath; }
    void SetStoragePath(std::string path) { m_storagePath = std::move(path); }
    std::string& StoragePath() { return m_storagePath; }
    // The databases of a batch run, in the order they are played.
    std::vector<sBatchOutputEntry>& BatchEntries() { return m_batchEntries; }
    const std::vector<sBatchOutputEntry>& BatchEntries() const { return m_batchEntries; }
    // The template changed: the coordinate system is read again when needed.
    void ForgetCoordinateSystem()
    {
        m_crsWkt.clear();
        m_crsWktRead = false;
    }

    // Each returns whether it passed. A null path stands for the grid's file
    // of the sounding-file map.
    bool CheckSoundingGridFile(const char* path, int gridIndex);
    // Every sounding grid of the storage that is there reads whole (a Record
    // that asks nothing checks only this: the modules write into the grids).
    bool CheckSoundingGridsWhole();
    bool CheckDynamicSurface(const char* path, int gridIndex);
    bool CheckDynamicSurfaceFiles(bool& overwriteAll, const char* path, int gridIndex);
    bool CheckDtmFileOfType(int dtmType, bool offerYesToAll, bool& overwriteAll, const std::string& file, bool ask);
    // The grids, then the DTM file of the given storage type (0 none); a
    // replay with a dynamic surface checks the surface's files first.
    bool CheckBeforeRecording(int dtmType, const std::string& dtmPath, bool replay);
    // Names each batch database's DTM file and checks the files the batch
    // writes; false on the first that does not pass.
    bool PrepareBatchOutputNames(int mainGridKind, int dtmType, int dtmNamingMode, const std::string& currentDtmPath,
                                 bool noQuestions, const char* gridPath);

private:
    // False, with the damage told, when the grid file is there but does not read whole.
    bool CheckSoundingGridWhole(const std::string& file);

    CDocumentBoxes& m_boxes;
    const CHdrList& m_header;
    std::function<std::shared_ptr<Rux::IProjectFolders>()> m_projectFolders;
    std::string m_storagePath;
    int m_gridKinds[kStorageGrids] = {};
    std::map<int, std::string> m_soundingFiles;
    std::vector<sBatchOutputEntry> m_batchEntries;
    // The template's coordinate system, read once.
    std::string m_crsWkt;
    bool m_crsWktRead = false;
};
} // namespace Rux::App
