#pragma once
// The daily quality-management session log: every session event of the
// online program (online, offline, recording start, stop, pause and split,
// line change, man over board, general change) as an Action in one XML file
// per project and UTC day, in the project's "Export/VRX" folder. The project,
// storage and mainline context is written only when it changed since the last
// action of the day; the file itself is the memory of what was written.
#include <cstdint>

#include "libraries/util/QMarkup.h"
#include "platform/win32/SystemTime.h"

class CProjectSettings;

namespace Rux::Vrx
{

class CDailyXml : public CQMarkup
{
public:
    // Changed sections.
    enum : uint32_t
    {
        kGeneral = 1,
        kStorage = 2,
        kMainline = 4,
    };
    // Change bits of the general values.
    enum : uint32_t
    {
        kVersion = 1,
        kProject = 2,
        kPath = 4,
        kJob = 8,
        kOperator = 16,
        kTemplate = 32,
        kVessel = 64,
    };
    // Day logs beyond this size are not read.
    static constexpr std::size_t kMaxLogBytes = 32u << 20;

    CDailyXml();
    ~CDailyXml() override = default;

    // LoadFile followed by ReadState; a file that exists but cannot be read
    // is remembered so that Save never replaces it.
    virtual bool Open(const char* path);
    virtual bool Save(const char* path);

    // Names the file of that UTC date, sets the number format and reads the
    // file when it exists.
    bool Init(const CProjectSettings& settings, const SYSTEMTIME& utcDate);
    // The context of the last General and Storage blocks of the file.
    bool ReadState();
    bool SetGeneral(const CProjectSettings& settings, const CString& vessel, bool refreshVersion);
    void SetStorage(const CString& database, const CString& dtm, const CString& coverage1, const CString& coverage2);
    void SetMainline(const CString& file, const CString& name, const CString& type);
    void WriteAction(int eventCode, const SYSTEMTIME& utc);
    void Reset();

    static const char* EventName(int eventCode);
    // "HH:mm:ss" of a time of day.
    static CString TimeOfDay(const SYSTEMTIME& utc);
    // "<project> - YYYYMMDD.xml" in the Export/VRX folder.
    static CString DayPath(const CProjectSettings& settings, const SYSTEMTIME& utcDate);

    const CString& Path() const { return m_path; }
    bool IsUnreadable() const { return m_unreadable; }

    uint32_t m_changed = 0;
    CString m_version, m_project, m_folder, m_job, m_operator, m_template, m_vessel;
    uint32_t m_generalBits = 0;
    CString m_database, m_dtm, m_coverage1, m_coverage2;
    uint32_t m_storageBits = 0;
    CString m_mainFile, m_mainName, m_mainType;
    uint32_t m_mainlineBits = 0;

private:
    CString m_path;
    bool m_unreadable = false;
};

} // namespace Rux::Vrx
