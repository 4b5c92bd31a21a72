#pragma once
// Line-database projects (".pro") as CAD models. Every layer of the project
// becomes one group (the group of layer i is the i-th group the conversion
// adds); a layer whose points are linked into a terrain network, or can be
// linked with the reader's link distance, also gets a triangle mesh built by
// walking the engine's links; point records become 3D points, polylines and
// sets become CAD lines of 3D polylines and 3D arcs with their KPs and free
// values per vertex. Every coordinate goes through the caller's transform.
//
// The reader never throws: what went wrong is written to the report (one line
// each, also to standard output and, when asked, to a log file beside the
// project) and to the standard error stream, and what was converted before a
// failure stays in the output group.
//
// Project texts are kept as UTF-8; a text that is not valid UTF-8 comes from
// an older project and is read as ISO 8859-1.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/cad/primitive.h"
#include "libraries/geo2/model/transform.h"
#include "platform/win32/FileStream.h"

class CTMProjectFile;

namespace Rux::tm
{
class CTMEngine;
}

namespace Rux::cad::pro
{

class reader
{
public:
    reader();
    virtual ~reader();
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    // Converts the project into `out` (passed empty). With keep_layers not
    // empty only the layer groups named by one of its strings remain.
    void convert(const std::u16string& path, group& out, const Rux::geo2::transform& transform,
                 const std::vector<std::string>& keep_layers);
    // Only the groups of the layers that layer_filter accepts.
    void read_layers(const std::u16string& path, group& out);
    void log_line(const std::string& line);
    // Replaces the engine's link angle (given in degrees) and link distance by
    // the positive ones of the two, keeping its other link settings.
    static void apply_link_settings(Rux::tm::CTMEngine& engine, double distance, double angle);

    std::u16string path;
    bool assign_ids = true;
    double link_distance = 0.0;
    double link_angle = 0.0; // degrees
    bool log_to_file = false;
    std::string report;
    std::function<bool(int)> layer_filter;

private:
    void run_conversion(const std::string& file, group& out, const Rux::geo2::transform& transform);
    void add_network(CTMProjectFile& project, int start, group& layer, const Rux::color& colour,
                     const std::string& name, const Rux::geo2::transform& transform, std::vector<int>& consumed);
    void add_line(CTMProjectFile& project, int record, int type, group& layer, const Rux::geo2::transform& transform,
                  const primitive& properties);

    Rux::OutFile m_log;
    std::ostringstream m_stream;
};

// The project's text as UTF-8: valid UTF-8 as it is, other bytes as ISO 8859-1.
std::string project_text(const std::string& bytes);

} // namespace Rux::cad::pro
