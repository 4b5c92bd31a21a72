/*
 * Compares real grid files from the PROJ data folder with a text file of reference values,
 * covering NTv2 grids with two shift components and one big-endian GTX grid. The reference is
 * parsed into word lists keyed by grid file, and the first word of each list selects what is
 * checked: header fields, subgrid limits or single node values. Node values are checked twice,
 * once in a read of the whole grid and once in a small window around the node, so both read paths
 * must agree. A grid that is not installed skips its test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/grid_2d_loader.h"

using namespace Rux::geo2;

namespace
{

// The reference lines of tests/testdata/proj_grids_reference.py, by file.
std::map<std::string, std::vector<std::vector<std::string>>> reference()
{
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/proj_grids_reference.txt");
  std::string line;
  while (std::getline(in, line))
  {
    // Quoted names hold blanks: keep them whole.
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();)
    {
      if (line[at] == ' ')
      {
        ++at;
        continue;
      }
      // A quoted word ends after its closing quote and keeps both quotes. With no closing quote,
      // find gives npos and adding 1 wraps to 0; with no further blank it gives npos. Both cases
      // take the rest of the line.
      size_t end = line[at] == '\'' ? line.find('\'', at + 1) + 1 : line.find(' ', at);
      if (end == std::string::npos || end == 0)
        end = line.size();
      words.push_back(line.substr(at, end - at));
      at = end;
    }
    // The file name becomes the key and is dropped from the stored words, so index 0 below is the
    // record's type. Lines of fewer than two words are ignored.
    if (words.size() > 1)
      out[words[0]].push_back(std::vector<std::string>(words.begin() + 1, words.end()));
  }
  return out;
}

std::string proj_grid(const std::string& name)
{
  // Folder and name are joined as they are, so the folder must carry its trailing separator. An
  // empty result means that the folder is unset or the file is absent.
  const std::string folder = settings::proj_data_folder();
  return folder.empty() || !std::filesystem::exists(folder + name) ? std::string() : folder + name;
}

double num(const std::string& s)
{
  return std::stod(s);
}

} // namespace

TEST(ProjGrids, Ntv2FilesAsPythonReadsThem)
{
  const auto ref = reference();
  // A reference file that cannot be opened yields an empty map, which must fail here and not pass
  // as a test with nothing to compare.
  ASSERT_FALSE(ref.empty());
  for (const char* name : {"ntf_r93.gsb", "BETA2007.gsb", "nzgd2kgrid0005.gsb", "CHENYX06.gsb"})
  {
    SCOPED_TRACE(name);
    const std::string path = proj_grid(name);
    // The skip returns from the whole test, so names later in the list are not visited either.
    if (path.empty())
      GTEST_SKIP() << "proj-data grid " << name << " is not installed";
    grid_2d_loader front;
    front.create("ntv2", path);
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    std::vector<double> x, y;
    ASSERT_TRUE(front.read_data(x, y));
    for (const auto& w : ref.at(name))
    {
      if (w[0] == "subgrids")
      {
        EXPECT_EQ(front.subgrid_count(), std::stoi(w[1]));
      }
      else if (w[0] == "system_f")
      {
        EXPECT_EQ(front.source_ellipsoid().a, num(w[2]));
      }
      else if (w[0] == "subgrid")
      {
        // The parser kept the quotes around the name, so they are added here to match.
        EXPECT_EQ("'" + front.subgrid_name() + "'", w[2]);
        EXPECT_EQ(front.column_count(), uint32_t(std::stoul(w[5])));
        EXPECT_EQ(front.row_count(), uint32_t(std::stoul(w[6])));
        EXPECT_NEAR(front.x_limits().minimum, num(w[7]), 1e-12);
        EXPECT_NEAR(front.x_limits().maximum, num(w[8]), 1e-12);
        EXPECT_NEAR(front.x_limits().step, num(w[9]), 1e-15);
        EXPECT_NEAR(front.y_limits().minimum, num(w[10]), 1e-12);
        EXPECT_NEAR(front.y_limits().maximum, num(w[11]), 1e-12);
        EXPECT_NEAR(front.y_limits().step, num(w[12]), 1e-15);
      }
      else if (w[0] == "node")
      {
        // Values run row by row, with the column in word 2 and the row in word 3: column 2 of row
        // 3 in a grid 10 wide is index 32.
        const size_t node = std::stoul(w[3]) * front.column_count() + std::stoul(w[2]);
        // The absolute part keeps the tolerance above zero for a shift of 0. The relative part
        // overtakes it for values above 0.001.
        EXPECT_NEAR(x.at(node), num(w[4]), 1e-18 + 1e-15 * std::fabs(num(w[4])));
        EXPECT_NEAR(y.at(node), num(w[5]), 1e-18 + 1e-15 * std::fabs(num(w[5])));
        // The window around the node gives the same value.
        std::vector<double> wx, wy;
        ASSERT_TRUE(front.read_data(std::stol(w[2]), std::stol(w[3]), wx, wy));
        int64_t c = std::stol(w[2]), r = std::stol(w[3]);
        // The conversion depends on where the last read placed the window, so it must follow that
        // read. It turns grid indices into window indices in place.
        front.to_window(c, r);
        const size_t k = size_t(r) * front.first()->window_width + size_t(c);
        EXPECT_EQ(wx.at(k), x[node]);
        EXPECT_EQ(wy.at(k), y[node]);
      }
      else if (w[0] == "nodes")
      {
        // Widening before the multiplication keeps the product from wrapping at 32 bits.
        EXPECT_EQ(uint64_t(front.column_count()) * front.row_count(), std::stoull(w[1]));
      }
    }
  }
}

TEST(ProjGrids, BigEndianGtx)
{
  const auto ref = reference();
  const std::string path = proj_grid("egm96_15.gtx");
  if (path.empty())
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  grid_2d_loader front;
  front.create("gtx", path);
  ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
  // A byte order of -1 stands for the big-endian file that the reference record names below.
  EXPECT_EQ(front.first()->byte_order, -1);
  std::vector<double> v;
  ASSERT_TRUE(front.first()->read_all_values(v));
  for (const auto& w : ref.at("egm96_15.gtx"))
  {
    if (w[0] == "gtx")
    {
      EXPECT_EQ(w[1], "big");
      EXPECT_EQ(front.column_count(), uint32_t(std::stoul(w[2])));
      EXPECT_EQ(front.row_count(), uint32_t(std::stoul(w[3])));
      EXPECT_EQ(front.x_limits().minimum, num(w[4]));
      EXPECT_EQ(front.x_limits().step, num(w[5]));
      EXPECT_EQ(front.y_limits().minimum, num(w[6]));
      EXPECT_EQ(front.y_limits().step, num(w[7]));
    }
    else if (w[0] == "value")
    {
      EXPECT_EQ(v.at(std::stoul(w[2]) * front.column_count() + std::stoul(w[1])), num(w[3]));
      std::vector<double> around;
      // The node's position is rebuilt from its indices with the step of 0.25 written out: column
      // 4 lies 1.0 past the minimum. This exercises the lookup by coordinates, where the NTv2 test
      // passes node indices.
      ASSERT_TRUE(front.first()->read_values_around_point(front.x_limits().minimum + std::stoi(w[1]) * 0.25,
                                                          front.y_limits().minimum + std::stoi(w[2]) * 0.25, around));
      int64_t c = std::stol(w[1]), r = std::stol(w[2]);
      front.to_window(c, r);
      EXPECT_EQ(around.at(size_t(r) * front.first()->window_width + size_t(c)), num(w[3]));
    }
  }
  // 4 MiB of values fits the default limit of 10 MiB.
  EXPECT_FALSE(front.too_large());
}
