// Records 193 and 194 as a survey database may hold them: the input is one
// record 193 followed by records 194 (a short tail is a short record). The
// profile read from them is written back and read again.
#include <cstddef>
#include <cstdint>

#include "libraries/database/HdrList.h"
#include "libraries/svp/ProfileImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::Svp;
    CHdrList list;
    const size_t head = size < sizeof(sHdrSoundVelocityRecord) ? size : sizeof(sHdrSoundVelocityRecord);
    list.AddRecord(HdrId::SoundVelocity_iH1500, int(head), data, -1);
    for (size_t at = head; at < size; at += sizeof(sHdrSoundVelocitySampleRecord))
    {
        const size_t n =
            size - at < sizeof(sHdrSoundVelocitySampleRecord) ? size - at : sizeof(sHdrSoundVelocitySampleRecord);
        list.AddRecord(HdrId::SoundVelocity_iH1501, int(n), data + at, -1);
    }
    CVelocityProfile profile;
    if (CVelocityProfileImporter::ReadProfileFromHeaderList(list, profile) == kSvpReadOk)
    {
        CHdrList written;
        CVelocityProfileImporter::WriteProfileToHeaderList(written, profile);
        CVelocityProfile again;
        CVelocityProfileImporter::ReadProfileFromHeaderList(written, again);
    }
    return 0;
}
