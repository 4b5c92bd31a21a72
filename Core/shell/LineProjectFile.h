#pragma once
// The line-project file: planned lines as text, one record a line, in the same
// form the session writes when it exports its selected lines, so that an
// exported selection can be loaded again as a line database:
//
//   Version=7
//   ; comments
//   PRO=<the file the records came from; informative only>
//   P, <record>, <E>, <N>, , , , , , <name>   (the name in column 9 or 10)
//   L, <record>, <E1>, <N1>, <E2>, <N2>, <MP1>, <MP2>, <name>, [r]
//   R, <record>, <E1>, <N1>, <E2>, <N2>, <KP1 km>, <KP2 km>, <name>, [r]
//   R,   0, ... further sections of the route above (no name)
//   EOF
//
// The session reads these through its line-database reader, and through the same
// reader the named points, lines and areas of the layers of geometry block files.
// Records without a name, with a record number below 1, a number already used
// in the file or unreadable coordinates are skipped, as the session skips the
// unusable records of any line database. The "r" column is the selection's
// reversed flag: the session keeps that with its selection, so it is not
// applied to the planned line here.
#include "Core/session/Session.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Rux::Shell
{
// A larger file is refused rather than read into memory.
inline constexpr std::size_t kLineProjectMaxBytes = 16u << 20;
// At most this many sections make one route.
inline constexpr std::size_t kLineProjectMaxSections = 100000;

// Parses the text of a line-project file; every line gets fileName. False only
// when the text is larger than kLineProjectMaxBytes.
bool ParseLineProject(const std::string& text, const std::string& fileName, std::vector<CSurveyLine>& lines);

// Writes lines in that form (points, single lines and routes; other kinds, and
// lines with a value that is not finite, are left out). The inverse of ParseLineProject for named lines with distinct
// record numbers above 0.
std::string FormatLineProject(const std::vector<CSurveyLine>& lines);

// The session's reader: line-project files by the parser above; geometry block
// files through the CAD model, one line per named point, line or area of a
// layer, with the primitive's identifier as record number. A layer whose
// reference system is "WGS84" holds longitude and latitude: its points and
// area outlines are converted to the project's grid.
class CLineProjectReader : public ILineDatabaseReader
{
public:
    bool ReadGeometryBlockFile(const std::string& path, CSurveyLineTransformation* transformation,
                               std::vector<CSurveyLine>& lines) override;
    bool ReadProjectFile(const std::string& path, std::vector<CSurveyLine>& lines) override;
};
} // namespace Rux::Shell
