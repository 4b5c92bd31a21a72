// Any bytes as the payload of each geodetic header record, read through the
// bounded view as the readers do: fields past a short payload read as zero,
// texts end within their field, and the stored angles convert without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/util/LatLonText.h"

namespace
{
template <class T> HdrRecordView<T> View(std::vector<BYTE>& bytes)
{
    sHdrEntry e{};
    e.Size = uint32_t(bytes.size());
    e.pData = HdrPayload::Borrow(bytes.empty() ? nullptr : bytes.data());
    return HdrRecordView<T>(e);
}

void Angle(const sDMS& a)
{
    const double d = DmsToDegrees(a);
    (void)d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    {
        const auto v = View<sHdrEllipsoidRecord>(bytes);
        if (v.Text(offsetof(sHdrEllipsoidRecord, datumName), sizeof v->datumName - 1).size() > 18)
            std::abort();
        if (!v.Stored(offsetof(sHdrEllipsoidRecord, shiftMethod), 2) && v.Whole(v->shiftMethod) != 0)
            std::abort();
    }
    {
        const auto v = View<sHdrLambertRecord>(bytes);
        Angle(v.Whole(v->firstParallel));
        Angle(v.Whole(v->longitudeOfOrigin));
    }
    {
        const auto v = View<sHdrDatumShiftRecord>(bytes);
        if (!v.Stored(offsetof(sHdrDatumShiftRecord, scale), 8) && v.Whole(v->scale) != 0.0)
            std::abort();
    }
    {
        const auto v = View<sHdrChartDatumRecord>(bytes);
        if (v.Text(offsetof(sHdrChartDatumRecord, datumDefs) + offsetof(sDatumDef, geoid_name), 260).size() > 260)
            std::abort();
    }
    View<sHdrProjectionRecord>(bytes);
    View<sHdrLocalGridRecord>(bytes);
    View<sHdrDatumEpochExtensionRecord>(bytes);
    return 0;
}
