#pragma once
// The profile importer: turns a list of files (survey databases, text casts of
// one format, or stored profile lists) into profiles appended to a profile
// list, post-processed by the user's import options and counted; and the two
// header records that keep a survey's current profile with its database
// (193, one per profile; 194, one per sample).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp
{
struct sSvpImporterOptions
{
    int32_t depthDecimals = 2;
    bool acceptDuplicates = false;
    bool acceptEmptyProfiles = false;
    bool convertPressureToDepth = false;
    bool applyPressureOffset = false;
    double pressureOffset = 0; // bar
    double depthInterval = 1.0;
    bool useDepthInterval = false;
    bool rejectDuplicateDepths = false;
    bool recalculateDensity = false;
    bool filterCast = false;
    int32_t cast = 0;     // 0 keeps the down-cast
    int32_t latitude = 0; // whole degrees
};

struct sSvpImportResult
{
    uint32_t files = 0;
    uint32_t failed = 0;
    uint32_t added = 0;
    uint32_t empty = 0;
    uint32_t duplicates = 0;
};
static_assert(sizeof(sSvpImportResult) == 20);

// What reading one file gave.
enum SvpReadResult : int
{
    kSvpReadOk = 0,
    kSvpReadFailed = 1,
    kSvpReadNoSamples = 2,
};

enum SvpImportSource : int
{
    kSvpSourceDatabase = 0,
    kSvpSourceText = 1,
    kSvpSourceProfileList = 2,
};

class CVelocityProfileImporter
{
public:
    CVelocityProfileImporter(CVelocityProfileWrapper& target, const sSvpImporterOptions& options)
        : m_target(target), m_options(options)
    {}
    virtual ~CVelocityProfileImporter() = default;

    sSvpImportResult Import(const std::vector<std::string>& files, int source, int format);

    // The file-dialog filter, entries separated by NUL characters.
    static std::string GetImportFilter();
    // The format id of a filter entry (from 1); 0 for any other entry.
    static int GetImportFormatId(int entry);

    static int ReadProfileFromDatabase(const std::string& path, CVelocityProfile& profile);
    static int ReadProfileFromHeaderList(const CHdrList& list, CVelocityProfile& profile);
    static bool ReadProfileFromHeaderRecords(CVelocityProfile& profile,
                                             const std::vector<sHdrSoundVelocityRecord>& profiles,
                                             const std::vector<sHdrSoundVelocitySampleRecord>& samples, bool sort);
    static void WriteProfileToHeaderList(CHdrList& list, const CVelocityProfile& profile);

    void ConvertPressureToDepth(CVelocityProfile& profile, double pressureOffset, double latitude) const;
    void RecalculateDensity(CVelocityProfile& profile, double latitude) const;

    int ReadTextFile(const std::string& path, int format, CVelocityProfile& profile) const;

private:
    void SortAndRound(CVelocityProfile& profile) const;
    bool IsDuplicate(const CVelocityProfile& profile) const;
    void ImportStoredList(const std::string& path, sSvpImportResult& result);

    CVelocityProfileWrapper& m_target;
    const sSvpImporterOptions& m_options;
};

// Seconds since 1970 of a record 193's date and time; 0 when the time of day is -1 or less.
double SvpRecordTime(const sHdrSoundVelocityRecord& record);
} // namespace Rux::Svp
