#pragma once
// The session's line-database reader. Planned lines come from line-database
// projects (".pro", read through CTMProjectFile: named points that belong to
// no set, and named sets as single lines and routes with their KPs) and from
// the named points, lines and areas of the layers of geometry block files.
#include "Core/session/Session.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Rux::Shell
{
// Writes the points, single lines and routes as a new line-database project
// at path (replacing what is there): a point record per point, a set per line
// or route with one member per vertex carrying its KP in kilometres and its
// section's radius and values. False when the project cannot be made or saved.
bool WriteLineProject(const std::string& path, const std::vector<CSurveyLine>& lines);

// The session's reader: line-database projects; geometry block
// files through the CAD model, one line per named point, line or area of a
// layer, with the primitive's identifier as record number. A layer whose
// reference system is "WGS84" holds longitude and latitude: its points, lines
// and area outlines are converted to the project's grid, vertex by vertex. A
// file that cannot be read whole gives no lines.
class CLineProjectReader : public ILineDatabaseReader
{
public:
    bool ReadGeometryBlockFile(const std::string& path, CSurveyLineTransformation* transformation,
                               std::vector<CSurveyLine>& lines, std::string& error) override;
    bool ReadProjectFile(const std::string& path, std::vector<CSurveyLine>& lines) override;
};
} // namespace Rux::Shell
