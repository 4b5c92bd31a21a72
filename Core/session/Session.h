#pragma once
// CSession: the survey session the operator works in all day: the planned
// lines read from line databases, the ordered selection whose first entry is
// the current line, the main lines with their wing-line offsets, the terrain
// models and the auto-survey, fix, closure and replay definitions. Every
// real-time module receives it through the session channel in the binary form
// written by Serialize, so that form's field order and widths are binding.
// The session takes no lock: callers guard a shared session with the document
// mutex.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/session/AutoSurvey.h"
#include "Core/session/ClosureDef.h"
#include "Core/session/ReplayDef.h"
#include "libraries/core/SettingsProvider.h"
#include "libraries/database/FixDef.h"
#include "libraries/geometry/SurveyLine.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"

class CSurveyLineTransformation;
class IModeCombo;

// One terrain model of the session.
class CTerrainDef
{
public:
    enum Type : int32_t
    {
        NotUsed = 0,
        ManualHeight = 1,
        SoundingGrid = 2,
        DesignModel = 4,
    };
    static constexpr int32_t kVersion = 1;

    void Clear() { *this = CTerrainDef(); }
    bool IsFileBased() const { return Type >= 2 && Type <= 4; }
    int32_t GetLayerKey() const { return LayerProperty * 65536 + LayerId; }
    void SetLayerKey(int32_t key)
    {
        LayerId = key & 0xFFFF;
        LayerProperty = static_cast<int32_t>((static_cast<uint32_t>(key) >> 16) & 0xFFFF);
    }
    // Raises the archive's bad-schema error for a version other than 1.
    void Serialize(CArchive& ar);
    bool operator==(const CTerrainDef& o) const
    {
        return FileName == o.FileName && Description == o.Description && LayerId == o.LayerId &&
               LayerProperty == o.LayerProperty && Type == o.Type && Manual == o.Manual;
    }

    CString FileName;
    CString Description;
    int32_t LayerId = 0;
    int32_t LayerProperty = 0;
    int32_t Type = 0;
    double Manual = 0.0;
};

// Reads the lines of a line-database file. The session merges what a reader
// yields; the geometry block files and the project files of the line-database
// engine each have their reader, given to the session by its owner.
class ILineDatabaseReader
{
public:
    virtual ~ILineDatabaseReader() = default;
    // Geometry block file ("*.ylm"): the named lines of its top-level groups,
    // each with the given path as its file name. Geographic positions go
    // through the transformation (which may be null). False, with the reason
    // in error, when the file cannot be read whole: a part of a file is never
    // taken for all of it.
    virtual bool ReadGeometryBlockFile(const std::string& path, CSurveyLineTransformation* transformation,
                                       std::vector<CSurveyLine>& lines, std::string& error) = 0;
    // Line-database project file: its usable records as lines. False when the
    // file cannot be opened.
    virtual bool ReadProjectFile(const std::string& path, std::vector<CSurveyLine>& lines) = 0;
};

class CSession
{
public:
    static constexpr int32_t kVersion = 7;
    static constexpr int kMainLines = 10;
    static constexpr int kTerrains = 10;
    static constexpr size_t kNameSize = 256;

    enum SectionFlag : uint32_t
    {
        SectionLines = 1,
        SectionGeneral = 2,
        SectionFixClosure = 4,
        SectionReplay = 8,
    };
    enum OptionFlag : int32_t
    {
        OptionWaterColumn = 4,
        OptionObservationOffset = 16,
    };

#pragma pack(push, 4)
    // One selection entry, stored byte for byte.
    struct PRIORITY
    {
        int32_t Index;
        char File[256];
        int32_t Record;
    };
    // One main line, stored byte for byte.
    struct sAddMainLine
    {
        int32_t Type;
        char File[256];
        int32_t Record;
        char Label[16];
        int32_t OffsetSource;
        float Offset;
        int32_t Reserved[3];
        int32_t Gap;
        double ReservedReal;
    };
#pragma pack(pop)

    CSession();
    CSession(const CSession& other);
    CSession& operator=(const CSession& other);
    virtual ~CSession();

    void Clear();

    // A session can be locked as one (the document's mutex guards the shared
    // one; a copy gets a lock of its own).
    void Lock()
    {
        m_lock.lock();
    }
    void Unlock()
    {
        m_lock.unlock();
    }

    // Binary form in both directions. Reading builds into a fresh session and
    // takes it over only when the whole stream was read: a short or damaged
    // stream leaves this session as it was and returns false, with the reason
    // in GetLastError. Writing returns false when the archive failed.
    bool Serialize(CArchive& ar);
    const std::string& GetLastError() const
    {
        return m_lastError;
    }

    // Registry form (one section per project and mode).
    void WriteRegistry(ISettingsProvider& settings) const;
    int ReadRegistry(ISettingsProvider& settings);
    void PublishStorageNaming(ISettingsProvider& settings) const;

    void SetLineTransformation(CSurveyLineTransformation* transformation);
    CSurveyLineTransformation* GetLineTransformation() const
    {
        return LineTransformation;
    }
    int RecomputeLineKP(CSurveyLine* line);
    int RecomputeAllLineKPs();
    void SetLineDatabaseReader(ILineDatabaseReader* reader)
    {
        m_reader = reader;
    }

    CSurveyLine* GetLine(int index) const;
    int GetLineCount() const
    {
        return static_cast<int>(Lines.size());
    }
    const CTerrainDef& GetTerrainDef(int index) const;
    void SetTerrainDef(int index, const CTerrainDef& terrain);

    // Selection and current line.
    void ValidateSelections();
    PRIORITY& GetSelection(PRIORITY& out, int index) const;
    int GetSelectionCount() const
    {
        return static_cast<int>(Selections.size());
    }
    void SelectLine(int lineIndex, bool atFront);
    void DeselectLine(int lineIndex);
    void SelectAllLines();
    void DeselectAllLines();
    int SelectLineByRecord(int32_t record, const CString& file, bool atFront);
    bool MakeCurrentLine(const CString& file, int32_t record, bool rotate);
    void SwapSelections(int a, int b);
    int RotateSelections(int n);
    int CycleSelections(bool forward);
    void SortSelections(int key, bool ascending);
    int SelectNearestLine(double easting, double northing);
    CSurveyLine* GetCurrentLine() const;
    CString GetCurrentLineName() const;
    int GetCurrentLineType() const;
    double GetCurrentLineStartBearing() const;
    CSurveyLine* GetNextLine() const;
    CSurveyLine* GetLastSelectedLine() const;
    CSurveyLine* FindLine(const CString& file, int32_t record) const;
    CSurveyLine* FindLineByName(const CString& file, const CString& name) const;
    bool AutoDirectCurrentLine(double easting, double northing, double heading);
    void RebuildAreaList();
    // Fill a combo box with the line-direction choices ("Planning", "Same as
    // previous", "Opposite to previous") or the six auto-survey types; both
    // return the item count.
    static int FillDirectionCombo(IModeCombo& combo);
    int FillAutoSurveyTypeCombo(IModeCombo& combo) const;
    // The first number in a text, as the sort by number takes it.
    static double FirstNumberInText(const std::string& text);

    // Line databases.
    int AddLineDatabase(const CString& path, bool select, bool selectAlso);
    // The line databases whose last read in this run failed, each with why
    // ("the line database <path> could not be read: <why>", joined by "; ");
    // empty when every one read. A later read that succeeds takes its file
    // out; clearing the session (a new load) does not, so that a load that
    // follows another still knows what the first could not read.
    std::string UnreadLineDatabases() const;
    // Whether the line database file, as it reads now, holds the line with
    // the record number: the line a selection of it would find. A file that
    // cannot be read holds none; why not is then in unreadable (else empty).
    bool LineDatabaseHoldsLine(const CString& path, int32_t record, std::string& unreadable) const;
    int RefreshLineDatabases(bool select, bool force);
    void RemoveLineDatabase(const CString& path);
    void AddLine(const CSurveyLine& line, int position);
    CSurveyLine* AddLineCopy(const CSurveyLine& line, bool select);
    int ContainsLine(const CSurveyLine& line);
    bool IsLineDatabase(const CString& path) const;
    bool HasLineDatabaseChanged(const CString& path) const;
    int UpdateLineDatabaseTime(const CString& path);
    void ForgetLineDatabase(const CString& path);
    int GetLineDatabases(std::vector<CString>* out) const;
    int GetMRU(std::vector<CString>* out) const;
    void RemoveFromMRU(const CString& path);

    // Main lines and the waypoint file.
    sAddMainLine GetAdditionalMainLine(int index) const;
    void SetAdditionalMainLine(int index, const sAddMainLine& record);
    const CSurveyLine* GetMainLineGeometry(int index) const;
    int CountAdditionalMainLines() const;
    void UpdateCurrentRouteInfo();
    CSurveyLine* MarkFirstMainLineForSearch();
    // Results of CheckSelectedLineOrder: the text to show before sending.
    enum : int
    {
        kOrderWarningSinglesOnly = 42301,
        kOrderWarningWithOthers = 42302,
        kOrderNoticeOthers = 42303,
    };
    int CheckSelectedLineOrder() const;
    static CString GetOrderWarningText(int id);
    // False when the file could not be created or written.
    bool ExportSelectedLines(const CString& path) const;

    // The parts of a session that one edit changes together. A copy edited
    // apart from the session (the session setup's working copy) gives back
    // only the parts it changed, so that what changed the session meanwhile
    // in another part stays. A part compares by its stored form.
    enum class ePart
    {
        Naming,     // naming type and user-defined name
        Prefix,     // the prefix sequence number
        General,    // option flags, wing line offset limit, unique counter
        AutoSurvey, // the automatic survey and data transfer
        FixClosure, // fixing and closure definitions
        Replay,     // the replay definition
        LineSet,    // the lines, their line databases and the recent list
        Selections, // the selected lines in their order: the current line first
        MainLines,  // the additional main lines and their geometry
        Terrains,
    };
    static constexpr ePart kParts[] = {ePart::Naming,     ePart::Prefix,  ePart::General, ePart::AutoSurvey,
                                       ePart::FixClosure, ePart::Replay,  ePart::LineSet, ePart::Selections,
                                       ePart::MainLines,  ePart::Terrains};
    bool SamePart(const CSession& other, ePart part) const;
    void CopyPart(const CSession& from, ePart part);

    // A stored value of the section that ReadRegistry could not take as it
    // stands (a count beyond what is stored, a record of the wrong size, a
    // number that is none), with why. The section keeps what is stored for
    // its part until the part is set anew (KeepsStoredValue).
    struct sUnreadValue
    {
        std::string name;
        std::string why;
        ePart part;
    };
    const std::vector<sUnreadValue>& UnreadValues() const
    {
        return m_unreadValues;
    }
    // Whether the section's value of that name is to be kept as stored: it
    // belongs to a part with a value that could not be read, and the part
    // is still as it was taken then.
    bool KeepsStoredValue(const std::string& name) const;

    // Fixed-size name fields: terminated on read; a name that does not fit is
    // refused (false) and the field left as it was.
    static bool SetName(char (&field)[256], const std::string& name);
    static std::string GetName(const char (&field)[256]);

    // Members, in the order of the stored form's description.
    CSurveyLineTransformation* LineTransformation = nullptr;
    int32_t Version = kVersion;
    uint32_t SectionFlags = 0xFFFF;
    int32_t OptionFlags = 0;
    int32_t SequenceNr = 1;
    CString UserFormat = "#V";
    CAutoSurvey AutoSurvey;
    CFixDef FixDef;
    CReplayDef ReplayDef;
    CClosureDef ClosureDef;
    std::vector<std::unique_ptr<CSurveyLine>> Lines;
    std::vector<PRIORITY> Selections;
    std::map<std::string, int64_t> LineDatabases;
    std::vector<CString> MRU;
    std::vector<sAddMainLine> MainLines;
    std::vector<CSurveyLine> MainLineGeometry;
    std::vector<CTerrainDef> Terrains;
    int32_t MaxWingLineOffset = 100;
    int32_t PredefinedStorageName = 3;
    int32_t UniqueCounter = 1;

private:
    void ReadBody(CArchive& ar);
    void WriteBody(CArchive& ar);
    std::vector<uint8_t> PartImage(ePart part) const;
    // The image a part with an unread value is compared by.
    std::vector<uint8_t> KeptImage(ePart part) const;
    bool IsValidEntry(const PRIORITY& entry) const;
    CSurveyLine* EntryLine(int entry) const;
    int FindEntry(const CString& file, int32_t record) const;
    void InsertEntry(int position, int lineIndex);
    void MergeLine(const CSurveyLine& line, bool show, int& added);
    void RemoveLineAt(int index);
    static bool ReadModificationTime(const std::string& path, int64_t& time);
    // The lines of a line-database file through the installed reader; false
    // when it cannot be read (a geometry block file only whole).
    bool ReadLineDatabaseFile(const std::string& path, std::vector<CSurveyLine>& read, std::string& error) const;
    std::unique_ptr<CSurveyLine> NewLine(const CSurveyLine& source);

    ILineDatabaseReader* m_reader = nullptr;
    std::string m_lastError;
    // The line databases whose last read failed, by path, with why.
    std::map<std::string, std::string> m_unreadLineDatabases;
    // The stored values the last ReadRegistry could not take, and the image
    // of each of their parts as it was taken.
    std::vector<sUnreadValue> m_unreadValues;
    std::map<ePart, std::vector<uint8_t>> m_takenParts;
    std::recursive_mutex m_lock;
};

static_assert(sizeof(CSession::PRIORITY) == 264);
static_assert(offsetof(CSession::PRIORITY, File) == 4);
static_assert(offsetof(CSession::PRIORITY, Record) == 260);
static_assert(sizeof(CSession::sAddMainLine) == 312);
static_assert(offsetof(CSession::sAddMainLine, Record) == 260);
static_assert(offsetof(CSession::sAddMainLine, Label) == 264);
static_assert(offsetof(CSession::sAddMainLine, OffsetSource) == 280);
static_assert(offsetof(CSession::sAddMainLine, Offset) == 284);
static_assert(offsetof(CSession::sAddMainLine, Reserved) == 288);
static_assert(offsetof(CSession::sAddMainLine, ReservedReal) == 304);
