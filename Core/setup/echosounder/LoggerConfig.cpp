/*
 * Turns the logger tool's XML configuration into an import format and a file name, lists the files
 * of a folder changed since a given time, and imports such files as velocity profiles at one
 * position. ReadLoggerConfig loads the file in bounded pieces and hands the text to
 * ParseLoggerConfig, which maps the instrument name through LoggerFormatOfType. The functions
 * share no state: the format and the file list reach ImportLoggerFiles as arguments.
 */
#include "Core/setup/echosounder/LoggerConfig.h"
#include "platform/win32/FileStream.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace Rux::Echosounder
{
int LoggerFormatOfType(const std::string& type)
{
    if (type == "ValeportMiniSVP")
        return 16;
    if (type == "AmlXBase")
        return 19;
    if (type == "ValeportSwift")
        return 20;
    return 0;
}

sLoggerConfig ParseLoggerConfig(const std::string& xml)
{
    namespace pt = boost::property_tree;
    sLoggerConfig config;
    if (xml.size() > kMaxLoggerConfigBytes)
        return config;
    pt::ptree tree;
    try
    {
        std::istringstream in(xml);
        // Malformed XML throws an exception derived from ptree_error, so the catch below turns it
        // into the empty result.
        pt::read_xml(in, tree);
    }
    catch (const pt::ptree_error&)
    {
        return config;
    }
    const auto root = tree.get_child_optional("XmlConfigSettings");
    if (!root)
        return config;
    // Element names hold ':', so each path names its elements one by one.
    using path = pt::ptree::path_type;
    // The two settings are read independently: a missing logger type leaves format 0 but still
    // lets the file name through.
    if (const auto settings = root->get_child_optional("Settings"))
        if (const auto type =
                settings->get_optional<std::string>(path("q1:AppSettings/q1:CommSettings/q1:LoggerType", '/')))
            config.formatId = LoggerFormatOfType(*type);
    if (const auto file = root->get_child_optional("Filename"))
        if (const auto name = file->get_optional<std::string>(path("string", '/')))
            config.fileName = *name;
    return config;
}

sLoggerConfig ReadLoggerConfig(const std::string& filePath)
{
    Rux::InFile in(filePath, std::ios::binary);
    if (!in)
        return {};
    std::string text;
    char buffer[4096];
    // A last short read fails yet has a count, so the second condition keeps the tail: 5000 bytes
    // arrive as 4096 and then 904.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        text.append(buffer, size_t(in.gcount()));
        // Checking inside the loop bounds the memory used to the limit plus one buffer.
        if (text.size() > kMaxLoggerConfigBytes)
            return {};
    }
    return ParseLoggerConfig(text);
}
} // namespace Rux::Echosounder

#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "libraries/svp/ProfileImporter.h"

#include <algorithm>
#include <cmath>

namespace Rux::Echosounder
{
std::vector<std::string> FilesChangedSince(const std::string& folder, std::filesystem::file_time_type start)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list; an error on the way ends the walk and
    // keeps the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || statusError)
            continue;
        const fs::file_time_type changed = it->last_write_time(statusError);
        if (statusError || changed < start)
            continue;
        files.push_back(it->path().string());
    }
    // Directory iteration has no specified order, hence the sort.
    std::sort(files.begin(), files.end());
    return files;
}

int ImportLoggerFiles(Svp::CVelocityProfileWrapper& profiles, const std::vector<std::string>& files, int formatId,
                      const Svp::sSvpImportSettings& settings, const sHostPosition& position)
{
    Svp::CVelocityProfile estimates;
    SetProfileAuxValues(estimates, profiles);
    Svp::sSvpImporterOptions options;
    options.depthDecimals = 2;
    options.acceptDuplicates = false;
    options.acceptEmptyProfiles = false;
    options.convertPressureToDepth = true;
    options.applyPressureOffset = false;
    options.pressureOffset = 0;
    options.depthInterval = settings.depthInterval;
    options.useDepthInterval = settings.useDepthInterval;
    options.rejectDuplicateDepths = true;
    options.recalculateDensity = true;
    options.filterCast = settings.filterCast;
    options.cast = settings.cast;
    // Truncation goes toward zero, so -33.9 becomes -33; the profiles themselves get the full
    // latitude below.
    options.latitude = static_cast<int32_t>(std::trunc(position.latitude));
    Svp::CVelocityProfileWrapper imported;
    Svp::CVelocityProfileImporter importer(imported, options);
    importer.Import(files, 1, formatId);
    const size_t before = profiles.profiles.size();
    for (Svp::CVelocityProfile& profile : imported.profiles)
    {
        profile.latitude = position.latitude;
        profile.longitude = position.longitude;
        profile.easting = position.easting;
        profile.northing = position.northing;
        profile.auxValue1 = estimates.auxValue1;
        profile.auxValue2 = estimates.auxValue2;
        profiles.AddProfile(profile, true);
    }
    // Measured as growth of the list, so a profile that AddProfile did not append is not counted.
    return int(profiles.profiles.size() - before);
}
} // namespace Rux::Echosounder
