// Any bytes as the records the datum engine builds nodes and node results
// from, on ED50 / UTM 31N with WGS 84 beside it: the first byte picks the
// record (fixed node, DGPS station, node, geocentric solution) and the datum
// selector of a result, the rest is the record (a header record of any length,
// the others cut short or zero-filled to their size). A node built must carry
// a terminated name and be geocentric; a result keeps its size and type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "libraries/database/DefRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/ipc/ModuleResultRecords.h"

using Rux::Results::sNodeResult;

namespace
{
CDatumTrafo& Engine()
{
    static CDatumTrafo* engine = [] {
        static sDatumTrafoDef def{};
        CHdrList list;
        DatumTestLists::MakeEd50Utm(list);
        if (!BuildDatumTrafoDef(&def, &list, nullptr, 0))
            std::abort();
        auto* made = new CDatumTrafo;
        made->SetDefinition(&def, 0, 1);
        return made;
    }();
    return *engine;
}

template <class T> T Record(const uint8_t* data, size_t size)
{
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    std::memcpy(static_cast<void*>(&r), data, size < sizeof r ? size : sizeof r);
    return r;
}

sHdrEntry Entry(const uint8_t* data, size_t size)
{
    sHdrEntry e;
    e.Size = uint32_t(size);
    e.pData.reset(new BYTE[size ? size : 1]);
    std::memcpy(e.pData.get(), data, size);
    return e;
}

void CheckNode(const sNodeDef& n)
{
    if (std::memchr(n.name, 0, sizeof n.name) == nullptr || n.coordinateKind != 2)
        std::abort();
}

void CheckResult(const sNodeResult& r)
{
    if (r.recordSize != sNodeResult::kSize || r.version != sNodeResult::kVersion)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CDatumTrafo& engine = Engine();
    // Selectors: the two slots, the GNSS and WGS 84 selectors, and one beyond.
    static constexpr int kSelectors[] = {0, 1, -1, -2, 7};
    const int selector = kSelectors[(data[0] >> 2) % 5];
    const uint8_t pick = data[0] & 3;
    ++data;
    --size;
    sNodeDef node;
    sNodeResult result = sNodeResult::Default();
    switch (pick)
    {
    case 0:
        engine.MakeNodeFromWaypoint(Entry(data, size), &node);
        CheckNode(node);
        engine.FillResultFromNode(node, result, selector);
        CheckResult(result);
        break;
    case 1:
        engine.MakeNodeFromStation(Entry(data, size), &node);
        CheckNode(node);
        engine.FillResultFromNode(node, result, selector);
        CheckResult(result);
        break;
    case 2:
        engine.FillResultFromNode(Record<sNodeDef>(data, size), result, selector);
        CheckResult(result);
        break;
    case 3:
        engine.FillResultFromNodeWithCovariance(Record<sCartesianPositionRecord>(data, size), result, selector);
        CheckResult(result);
        break;
    }
    return 0;
}
