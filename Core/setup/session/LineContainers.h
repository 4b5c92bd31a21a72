#pragma once
// The session's planned lines grouped by the line-database file they come
// from: one container per file with its points, single lines and routes,
// keyed by the line's index in the session. The containers only point at
// the session's lines; they are valid while that session is unchanged.
// The ordering of one kind's lines under a sort mode lives here as well.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSession;
class CSurveyLine;

namespace Rux::SessionSetup::LineDatabases
{
// Sort modes of a kind's column (the planning-page settings' aLineDbSort):
// 0 session order, 1/-1 name, 2/-2 number in the name, 3 selected first and
// -3 unselected first.
inline constexpr double kNoNumberInName = 3.4028234663852886e38;

struct CContainer
{
    // One entry of a sorted list.
    struct SurveyLine
    {
        int index = -1;
        CSurveyLine* line = nullptr;
    };
    using LineMap = std::map<int, CSurveyLine*>;

    std::string path;
    // The file's state when the container was made; all zero when it
    // cannot be read.
    std::int64_t size = 0;
    std::int64_t modified = 0; // seconds since 1970
    LineMap points, lines, routes;
};

// Keyed by the path exactly as the lines carry it (case matters).
using ContainerMap = std::map<std::string, CContainer>;

void BuildContainers(const CSession& session, ContainerMap& out);

// A's comparison with b under the mode: negative, zero or positive.
int CompareContainerLines(const CContainer::SurveyLine& a, const CContainer::SurveyLine& b, int mode);
// The map's entries in the mode's order. The keys are worked out once per
// line and the sort is stable, so equal keys keep the session order.
std::vector<CContainer::SurveyLine> SortContainerLines(const CContainer::LineMap& map, int mode);

// The first number written in a line name; kNoNumberInName for none.
double GetNumberInName(const std::string& name);

// The kind of a line database by its extension (exact case).
enum class eLineDatabaseKind
{
    Project,
    LinePlanning,
    Area,
};
eLineDatabaseKind LineDatabaseKind(const std::string& path);
} // namespace Rux::SessionSetup::LineDatabases
