// Writes the project seeds of the "pro" TIN fuzz entry point: a surveyed plane
// with a point beyond the link distance, a point given twice, points on one
// line, and a geoid layer beside another layer. The engine's own project seeds
// are copied in beside them.
//
//     make_pro_tin_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "libraries/cad/TMProjectFile.h"

namespace
{

struct point
{
  double x, y, z;
};

bool write(const std::string& path, const std::vector<std::pair<const char*, std::vector<point>>>& layers)
{
  CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
  if (project.m_nStatus != 0)
    return false;
  for (const auto& [name, points] : layers)
  {
    const int layer = project.FindOrCreateLayer(name);
    for (const point& p : points)
      if (!project.NewPoint(p.x, p.y, p.z, nullptr, 0.0, FALSE, layer))
        return false;
  }
  return project.SaveProject(nullptr, 0, FALSE);
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: make_pro_tin_corpus <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::vector<point> survey;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      survey.push_back({100.0 * i, 100.0 * j, 10.0 + i - 2.0 * j});
  survey.push_back({5000, 200, 60});
  std::vector<point> twice = survey;
  twice.push_back(survey[6]);
  const bool ok = write(folder + "survey.pro", {{"GEOIDPOINTS", survey}}) &&
                  write(folder + "twice.pro", {{"GEOIDPOINTS", twice}}) &&
                  write(folder + "line.pro", {{"GEOIDPOINTS", {{0, 0, 1}, {10, 10, 2}, {20, 20, 3}}}}) &&
                  write(folder + "layers.pro", {{"OTHER", {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}},
                                                {"GEOIDPOINTS", {{0, 0, 1}, {50, 0, 2}, {0, 50, 3}, {50, 50, 4}}}});
  return ok ? 0 : 1;
}
