#pragma once
// Writers of sound-velocity profiles to the exchange formats (the ASCII
// listing, the fixed-column NODEF-1 records, the two-column section format)
// and the export job that writes the profile list to one file or one file per
// profile. Lines end in CR LF; numbers use the classic C locale.
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp
{
enum ProfileExportFormat : int32_t
{
    kExportAscii = 10,
    kExportNodef = 12,
    kExportCaris = 14,
};

// Record-type-0 metadata of the NODEF-1 header.
struct sNodefMetaData
{
    int32_t determination = 0;
    int32_t accuracy = 0;
    int32_t digitisation = 0;
    int32_t interpolation = 0;
    int32_t classification = 3;
    int32_t instrument = 0;
    int32_t country = 64;
    int32_t platform = 0;
    int32_t cruise = 0;
    int32_t serialNumber = 0;
};
static_assert(sizeof(sNodefMetaData) == 10 * sizeof(int32_t), "ten codes in their dialog order");

// Each writer returns false when the stream is not open or failed, or (NODEF)
// when a value does not fit its column; error, when given, then says why.
bool WriteAsciiProfile(const CVelocityProfile& profile, std::ostream& stream);
bool WriteCarisProfile(const CVelocityProfile& profile, std::ostream& stream, const std::string& path, bool withHeader);
bool WriteNodefHeader(const CVelocityProfile& profile, std::ostream& stream, const sNodefMetaData& metaData,
                      std::string* error = nullptr);
bool WriteNodefData(const CVelocityProfile& profile, std::ostream& stream, const sNodefMetaData& metaData,
                    std::string* error = nullptr);

bool WriteAsciiProfileFile(const CVelocityProfile& profile, const std::string& path);
bool WriteCarisProfileFile(const CVelocityProfile& profile, const std::string& path, bool withHeader);
bool WriteNodefProfileFile(const CVelocityProfile& profile, const std::string& path, const sNodefMetaData& metaData,
                           std::string* error = nullptr);

class CProfileExport
{
public:
    CProfileExport(const CVelocityProfileWrapper& list, int32_t selectedOnly, int32_t filePerProfile, int32_t format)
        : m_list(list), selectedOnly(selectedOnly), filePerProfile(filePerProfile), format(format)
    {}
    void SetMetaData(const sNodefMetaData& data) { metaData = data; }

    // The number of profiles written.
    int Run(const std::string& path);
    bool WriteProfile(const CVelocityProfile& profile, const std::string& path);
    int WriteAllToOneFile(const std::string& path);
    int WriteFilePerProfile(const std::string& path);
    // Why the last profile was refused (NODEF values wider than their columns), empty when none was.
    const std::string& LastError() const { return m_error; }

private:
    const CVelocityProfileWrapper& m_list;
    std::string m_error;

public:
    int32_t selectedOnly;
    int32_t filePerProfile;
    int32_t format;
    sNodefMetaData metaData;
};
} // namespace Rux::Svp
