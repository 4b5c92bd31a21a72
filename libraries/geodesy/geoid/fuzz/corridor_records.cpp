// Any bytes as a corridor data file: the first byte picks the layout (corridor
// line, echo-sounder geoid, cross section), the rest is the file. Every text
// line goes through the record reader alone, then the whole file through the
// active model's import. Neither may crash, read past a line or keep a value
// that is not finite; an import leaves no working project behind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/geoid/GeoidLine.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/MessageBox.h"

namespace
{
const char* const kExtensions[] = {"txt", "geoid", "sz"};

bool Finite(const sTMSegment& s)
{
    for (const double v : {s.startEasting, s.startNorthing, s.startHeight, s.endEasting, s.endNorthing, s.endHeight,
                           s.startKP, s.endKP, s.radius, s.attr1, s.attr2})
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("corridor_records");
    static const bool quiet = [] {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        return true;
    }();
    (void)quiet;
    if (size == 0 || size > 8192)
        return 0;
    const int layout = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::istringstream lines(text);
    std::string line;
    sTMSegment segment{};
    sTMRecInfo info{};
    while (std::getline(lines, line))
    {
        // The readers take C strings: an embedded zero ends the line.
        if (layout == 0)
            CGeoidLine::ParseLineRecord(line.c_str(), segment);
        else if (layout == 1)
            CGeoidLine::ParseGeoidRecord(line.c_str(), segment);
        else
            CGeoidLine::ParseSzRecord(line.c_str(), segment, info);
        if (!Finite(segment) || info.comment[sizeof(info.comment) - 1] != 0 || info.name[sizeof(info.name) - 1] != 0)
            std::abort();
    }

    const std::string path = folder.Path() + "/corridor." + kExtensions[layout];
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    {
        CGeoidModel m;
        m.m_id = 900;
        m.m_kind = 30;
        m.m_fileName = path;
        m.m_definition.DataOption = 30;
        m.ImportLines(nullptr);
        auto* corridor = static_cast<CGeoidLine*>(m.m_line.get());
        const std::string work = corridor ? corridor->WorkFolder() : std::string();
        m.Clear();
        if (!work.empty() && std::filesystem::exists(work))
            std::abort();
    }
    folder.Clear();
    return 0;
}
