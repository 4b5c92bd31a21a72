// The settings page's rules over an arbitrary definition record (as a
// database may hold it) and arbitrary typed cell texts: every grid is
// built, filled and saved without undefined behaviour, and a text a saver
// writes ends within its field.
#include "Core/setup/echosounder/ProcessingPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Rux::Echosounder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes 0..767: the record; then the system type and the driver's answers; then cell texts, one a line.
    sEsDtmDef record;
    std::memset(record.bytes, 0, sizeof record.bytes);
    std::memcpy(record.bytes, data, std::min(size, sizeof record.bytes));
    size_t at = std::min(size, sizeof record.bytes);
    const int types[] = {1, 20, 26, 29};
    const uint8_t typeByte = at < size ? data[at++] : 1;
    const uint8_t caps = at < size ? data[at++] : 0;
    std::vector<std::string> texts;
    std::string text;
    for (; at < size; ++at)
    {
        if (data[at] == '\n')
            texts.push_back(text), text.clear();
        else
            text.push_back(static_cast<char>(data[at]));
    }
    texts.push_back(text);

    sSysDef system{};
    system.type = types[typeByte % 4];
    system.id = 1;
    record.systemId = 1;
    CEsDtmDefList list;
    CEsDtmDefView one;
    one.AddTail(&record);
    list.AppendCopies(one);
    sProcessingContext context;
    context.drivers = {(caps & 1) != 0, (caps & 2) != 0, (caps & 4) != 0, (caps & 8) != 0, (caps & 16) != 0};
    context.olderMultibeamModule = (caps & 32) != 0;
    context.hasSession = (caps & 64) != 0;
    context.lines = {{"/p/LineData/A.ylmline", "A", 1, 2, 1}, {"/p/LineData/B.ylmarea", "b", 2, 2, 2}};
    context.lineDataFolder = "/p/LineData/";
    context.decimals = caps >> 4;

    CEchoSounderSettingsPage page;
    page.SetEchoSounder(&system, &list, context);
    page.RefreshAll();
    size_t next = 0;
    for (int g = 0; g < CEchoSounderSettingsPage::GridCount; ++g)
    {
        const auto grid = static_cast<CEchoSounderSettingsPage::eGrid>(g);
        for (int r = 0; r < page.Grid(grid).RowCount(); ++r)
            for (int c = 0; c < page.Grid(grid).columns; ++c)
            {
                if (r >= page.Grid(grid).RowCount())
                    break;
                sGridCell& cell = page.Grid(grid).At(r, c);
                cell.text = texts[next++ % texts.size()];
                cell.checked = !cell.text.empty() && (cell.text[0] & 1);
                cell.modified = true;
                page.EndEdit(grid, r, c);
            }
    }
    // A text field the page wrote ends within it; one it left alone (a
    // refused choice keeps the stored polygons) is as the record held it.
    const sEsDtmDef& d = *page.Definition();
    const auto written = [&](size_t offset, size_t size) {
        return std::memcmp(d.bytes + offset, record.bytes + offset, size) != 0;
    };
    if (written(kPolygonNamesOffset, kPolygonNamesSize) &&
        strnlen(reinterpret_cast<const char*>(d.bytes + kPolygonNamesOffset), kPolygonNamesSize) >= kPolygonNamesSize)
        std::abort();
    const size_t beams = offsetof(sEsDtmDef, excludedBeams);
    if (written(beams, sizeof d.excludedBeams) &&
        strnlen(d.excludedBeams, sizeof d.excludedBeams) >= sizeof d.excludedBeams)
        std::abort();
    return 0;
}
