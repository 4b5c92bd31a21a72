// Arbitrary bytes as the archives of event definitions and fire definitions
// (the eventing buffer's parts and the stored "MarkCollection" values). The
// first byte picks the form; an archive that loads must write back bytes that
// load and write back the same bytes again (bytes, not objects, are compared:
// a stored double may be a NaN, which equals nothing).
#include <cstdint>
#include <cstdlib>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/ipc/ObjectRecords.h"

namespace
{
template <class T> void RoundTrip(const CByteArray& bytes)
{
    T object;
    if (Rux::LoadFromByteArray(object, bytes) != 1 || bytes.IsEmpty())
        return;
    CByteArray again;
    if (Rux::SaveToByteArray(again, object, 1024) != 1)
        std::abort();
    T reread;
    CByteArray third;
    if (Rux::LoadFromByteArray(reread, again) != 1 || Rux::SaveToByteArray(third, reread, 1024) != 1 ||
        !(third == again))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CByteArray bytes;
    bytes.vector().assign(data + 1, data + size);
    switch (data[0] % 4)
    {
    case 0: RoundTrip<Rux::Event::TemplateCollection>(bytes); break;
    case 1: RoundTrip<Rux::Event::TemplateClassCollection>(bytes); break;
    case 2: RoundTrip<Rux::Event::CFireDefCollection>(bytes); break;
    default: RoundTrip<Rux::Event::Template>(bytes); break;
    }
    return 0;
}
