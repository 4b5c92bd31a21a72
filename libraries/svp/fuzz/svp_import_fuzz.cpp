// Arbitrary bytes as a sound-velocity cast an operator imports: the first byte
// picks the format (1 to 20 built in, 21 the user's layout), the second the
// import options; the rest, cut at its first NUL byte, is the cast file and
// then the user's layout file. The file is imported and analysed as the
// echosounder settings import it, and read by the importer as a text cast, as a
// survey database and as a stored profile list.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/ascii/format/Layout.h"
#include "libraries/svp/ProfileImport.h"
#include "libraries/svp/ProfileImporter.h"

using namespace Rux::Svp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static RuxFuzzTempFolder folder("svp-import");
    const int format = 1 + data[0] % 21;
    const uint8_t options = data[1];
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t nul = rest.find('\0');
    const std::string cast = folder.Path() + "/cast.txt", layoutPath = folder.Path() + "/layout.xml";
    std::ofstream(cast, std::ios::binary) << rest.substr(0, nul);
    std::ofstream(layoutPath, std::ios::binary) << (nul == std::string::npos ? std::string() : rest.substr(nul + 1));

    std::vector<Rux::Format::ASCII::CLayout> layouts;
    Rux::Format::ASCII::CLayoutFile(layouts).Load(layoutPath);
    const Rux::Format::ASCII::CLayout layout = layouts.empty() ? Rux::Format::ASCII::CLayout() : layouts.front();

    sSvpImportSettings settings;
    settings.format = format;
    settings.applyPressureOffset = options & 1;
    settings.pressureOffset = 1.5;
    settings.convertPressureToDepth = options & 2;
    settings.recalculateDensity = options & 4;
    settings.rejectDuplicateDepths = options & 8;
    settings.filterCast = options & 16;
    settings.cast = options >> 5 & 1;
    settings.useDepthInterval = options & 64;
    settings.depthInterval = options & 128 ? 0.5 : 2.0;
    CVelocityProfile profile;
    ProfileAnalysis analysis;
    (void)ImportProfileFile(cast, profile, analysis, settings, layout, 52.0, 1.0, options & 128 ? 3.28 : 1.0);

    sSvpImporterOptions importOptions;
    importOptions.acceptDuplicates = options & 1;
    importOptions.acceptEmptyProfiles = options & 2;
    importOptions.convertPressureToDepth = settings.convertPressureToDepth;
    importOptions.recalculateDensity = settings.recalculateDensity;
    importOptions.rejectDuplicateDepths = settings.rejectDuplicateDepths;
    importOptions.filterCast = settings.filterCast;
    importOptions.useDepthInterval = settings.useDepthInterval;
    importOptions.latitude = 60;
    CVelocityProfileWrapper target;
    CVelocityProfileImporter importer(target, importOptions);
    (void)importer.Import({cast, cast}, kSvpSourceText, format);
    (void)importer.Import({cast}, kSvpSourceDatabase, format);
    (void)importer.Import({cast}, kSvpSourceProfileList, format);
    CVelocityProfile stored;
    (void)CVelocityProfileImporter::ReadProfileFromDatabase(cast, stored);
    folder.Clear();
    return 0;
}
