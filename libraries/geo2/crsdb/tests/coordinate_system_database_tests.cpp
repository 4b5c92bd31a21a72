// The coordinate-system database: its list files, directories, entries and ids.
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "platform/win32/AtomicFile.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace Rux::geo2;
using crsdb_test::test_dataset;
namespace fs = std::filesystem;

namespace
{

// The trailing newline belongs to the constant, so a starts_with test on it also proves that
// nothing follows the version on the first line.
const std::string header1 = "<Ostrevalen Coordinate System File Version - Version 1.000000>\n";
// Carries an EPSG authority, so an entry made from it takes the id 4326 instead of a synthetic
// one. Several tests rely on that to find it again by id.
const std::string wgs84 = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
                          R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";

// Builds a projected system with no AUTHORITY node, so its id has to be synthesised. The name goes
// in unescaped, which lets a test put a quote or a line break into it. It starts at offset 8, just
// after PROJCS[", and the replace(8, 1, "a") further down depends on that.
std::string user_system(const std::string& name)
{
  return R"(PROJCS[")" + name +
         R"(",GEOGCS["G",DATUM["D_G",SPHEROID["Bessel 1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0],)"
         R"(UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",9],)"
         R"(UNIT["metre",1]])";
}

// Binary mode keeps carriage returns and line feeds as they are on disk, since the tests compare
// exact text. A file that can't be opened gives an empty string, not an error.
std::string read_file(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text)
{
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before a database opens it.
  std::ofstream(path, std::ios::binary) << text;
}

// Gives each test its own folder holding the common, user and export lists, so a test can close
// one database and open another over the same files.
class CsDatabase : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Process id and test name together keep test processes that run at the same time apart. The
    // removal below clears what an aborted run with the same id may have left.
    folder = fs::temp_directory_path() / ("crsdb_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // An empty text means that no file is written, not that an empty one is. A file already in the
  // folder therefore stays, and a second open("", "") in the same test reads the list which the
  // first database saved.
  std::unique_ptr<coordinate_system_database> open(const std::string& common_text, const std::string& user_text)
  {
    if (!common_text.empty())
      write_file(common(), common_text);
    if (!user_text.empty())
      write_file(user(), user_text);
    return std::make_unique<coordinate_system_database>(test_dataset(), common().string(), user().string(),
                                                        (folder / "zb_user_coords.dat").string());
  }
  fs::path common() const { return folder / "zb_coords.wkt"; }
  fs::path user() const { return folder / "user_coords.dat"; }

  fs::path folder;
};

// Names of the entries of a directory, and of its sub-directories in brackets.
std::string shape(const crs_directory& d)
{
  // A directory D with entry A and a child Eu holding B gives D{A;Eu{B;}}. Entries come before
  // children whatever their order in the file. The root has an empty name, so its shape begins
  // with the bracket.
  std::string out = d.name + "{";
  for (const crs_entry* e : d.entries)
    out += e->name + ";";
  for (const auto& c : d.children)
    out += shape(*c);
  return out + "}";
}

// Starts with neither list on disk, then checks the defaults in memory, the exact layout of the
// written user list and its section structure as a separate script reads it.
TEST_F(CsDatabase, FirstStartFillsDefaultsAndWritesTheUserList)
{
  auto db = open("", "");
  EXPECT_FALSE(db->common_loaded());
  // The result tells how the list was found: -1 when the file could not be opened, even though the
  // defaults are then filled in and saved, 0 when it was read, and 1 when this database already
  // has it.
  EXPECT_EQ(db->ensure_user_list(), -1);
  EXPECT_EQ(db->last_error(), "Could not open the coordinate system database");

  // Every default code the dataset can build, once.
  int known = 0;
  for (int32_t code : default_epsg_codes())
  {
    std::string notes;
    // A code the dataset can't build yields an empty text and no entry, so the expected count is
    // taken from the dataset and not from the length of the code list.
    known += test_dataset()->crs_wkt(code, false, 0, notes).empty() ? 0 : 1;
  }
  EXPECT_EQ(default_epsg_codes().size(), 129u);
  ASSERT_NE(db->common(), nullptr);
  EXPECT_EQ(coordinate_system_database::entry_count(db->common()), known);
  EXPECT_GT(known, 0);
  ASSERT_NE(db->common_vertical(), nullptr);
  // Fatal on purpose: the next line dereferences the entry at index 4, the last of five counting
  // from zero.
  ASSERT_EQ(coordinate_system_database::entry_count(db->common_vertical()), 5);
  EXPECT_EQ(coordinate_system_database::entry_at(db->common_vertical(), 4)->name, "ZD_Unspecified_Fathoms");
  EXPECT_EQ(db->entry_by_id(4326)->name, "WGS 84");

  const std::string written = read_file(user());
  EXPECT_TRUE(written.starts_with(header1)) << written;
  // Entries are indented by two spaces under their section line, and a category without entries is
  // still written as an opening and a closing line.
  EXPECT_NE(written.find("\n<dir=\"Common Coordinate Systems\">\n  GEOGCS["), std::string::npos);
  EXPECT_NE(written.find("<dir=\"User-Defined Coordinate Systems\">\n</dir>\n"), std::string::npos);
  EXPECT_TRUE(written.ends_with("<dir=\"User-Defined Vertical Datums\">\n</dir>\n"));
  // The default vertical datums exist in memory only; the saved user list must not repeat them.
  EXPECT_EQ(written.find("ZD_Unspecified"), std::string::npos);
  EXPECT_EQ(db->ensure_user_list(), 1);

  // The structure as an independent reader sees it: the three user-list sections, nothing else.
  const std::string tree = (folder / "tree.txt").string();
  // The script's output is redirected into the test folder, and its exit status is checked before
  // the tree is compared, so a rejected list shows up as a failed command and not as a puzzling
  // difference in text.
  const std::string command = "python3 " + std::string(RUX_TESTDATA_DIR) + "/../../tools/check_crs_list.py " +
                              user().string() + " --user > " + tree;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(read_file(tree),
            "Common Coordinate Systems\nUser-Defined Coordinate Systems\nUser-Defined Vertical Datums\n");
}

TEST_F(CsDatabase, FirstSaveMakesTheDataFolder)
{
  // A fresh account has no application-data folder yet.
  const fs::path data = folder / "share" / "RUX";
  coordinate_system_database db(test_dataset(), "", (data / "user_coords.dat").string(),
                                (data / "zb_user_coords.dat").string());
  db.ensure_user_list();
  EXPECT_TRUE(read_file(data / "user_coords.dat").starts_with(header1));
  // The count returned equals the size of default_epsg_codes().
  EXPECT_EQ(db.write_export_file(), 129);
}

// Feeds one text to both list kinds, so a difference in outcome can come only from the version
// rule of each kind. The common list is accepted up to 2.0 and refused at 2.5; the user list is
// accepted at 1.000000 and already refused at 1.5.
TEST_F(CsDatabase, VersionsPerListKind)
{
  const struct
  {
    // Each row holds the version and the expected result for each kind: 0 for read, -1 for
    // refused.
    const char* version;
    int common;
    int user;
  } cases[] = {{"1.000000", 0, 0}, {"1.5", 0, -1}, {"2.0", 0, -1}, {"2.5", -1, -1}};
  for (const auto& c : cases)
  {
    const std::string text = std::string("<Ostrevalen Coordinate System File Version - Version ") + c.version +
                             ">\n<dir=\"User-Defined Coordinate Systems\">\n" + user_system("U") + "\n</dir>\n" +
                             "<dir=\"Other\">\n" + wgs84 + "\n</dir>\n";
    auto db = open(text, text);
    EXPECT_EQ(db->common_loaded(), c.common == 0) << c.version;
    EXPECT_EQ(db->load(user_list), c.user) << c.version;
    // user() stays null when no user section was read, so it is tested before its entries are
    // touched.
    const bool user_read = db->user() && !db->user()->entries.empty();
    EXPECT_EQ(user_read, c.user == 0) << c.version;
    // The common list never contributes a user-list section.
    if (c.common == 0 && c.user != 0)
    {
      EXPECT_EQ(db->user(), nullptr) << c.version;
    }
  }
}

TEST_F(CsDatabase, ReadingToleratesLayoutAndSkipsForeignSections)
{
  // First line a WKT (taken for the header), indentation, CR, blanks, a foreign top-level section
  // in the user list, an empty sub-section reused by its sibling, a quote in a name, a duplicate
  // differing in case and a trivial system.
  const std::string text = user_system("First") + "\n" + "\t<dir=\"User-Defined Coordinate Systems\">  \r\n" + "    " +
                           user_system("A") + "\r\n\n" + user_system("A").replace(8, 1, "a") + "\n" + "  " +
                           R"(PROJCS["Mercator",GEOGCS["x",DATUM["y",SPHEROID["s",1,2]]]])" + "\n" +
                           "  <dir=\"Empty\">\n  </dir>\n  <dir=\"Eu\"rope\">\n" + user_system("B") + "\n  </dir>\n" +
                           "</dir>\n<dir=\"Foreign\">\n" + user_system("C") + "\n<dir=\"Inner\">\n</dir>\n</dir>\n";
  auto db = open("", text);
  EXPECT_EQ(db->load(user_list), 0);
  ASSERT_NE(db->root_directory(), nullptr);
  // Of the user section, A stays, its twin "a" is dropped as a duplicate and the Mercator system
  // as trivial. "Empty" leaves no trace, because its sibling takes over the directory, and the
  // sibling's name ends at the inner quote: Eu"rope becomes Eu. Foreign goes together with C and
  // Inner. The vertical datum category is there although the text has no such section.
  EXPECT_EQ(shape(*db->root_directory()), "{Common Vertical Datums{}User-Defined Coordinate Systems{A;Eu{B;}}}");
  // The load still returned 0: a trivial system is reported through last_error() but does not fail
  // the list.
  EXPECT_EQ(db->last_error(), "Trivial CRS found in User-Defined section");
}

TEST_F(CsDatabase, CommonListSkipsUserSections)
{
  // The skipped section contains a sub-section with its own closing line. Skipping has to follow
  // the nesting, or the first </dir> would end it too early and the vertical section after it
  // would be misplaced.
  const std::string text = header1 + "<dir=\"User-Defined Coordinate Systems\">\n" + user_system("U") +
                           "\n<dir=\"Sub\">\n" + user_system("V") + "\n</dir>\n</dir>\n<dir=\"Vertical Coordinate " +
                           "Systems\">\n" + R"(VERT_CS["h",VERT_DATUM["v",2005],UNIT["metre",1]])" + "\n</dir>\n";
  auto db = open(text, "");
  ASSERT_TRUE(db->common_loaded());
  EXPECT_EQ(db->user(), nullptr);
  ASSERT_NE(db->vertical_cs(), nullptr);
  EXPECT_EQ(shape(*db->root_directory()), "{Common Vertical Datums{}Vertical Coordinate Systems{h;}}");
  EXPECT_TRUE(db->vertical_cs()->entries.front()->vertical);
}

TEST_F(CsDatabase, WriteThenReadGivesTheSameTree)
{
  auto db = open("", "");
  db->ensure_user_list();
  // Needs ensure_user_list() first, which sets up the user category that serves as the parent
  // here.
  crs_directory* europe = db->create_directory("Europe", db->user());
  ASSERT_NE(db->add_entry(user_system("Mine"), europe, true, false), nullptr);
  ASSERT_NE(db->add_user_wkt(user_system("Top")), nullptr);
  db->add_entry(R"(VDATUM["Local",UNIT["metre",1]])", db->user_vertical(), true, false);
  ASSERT_EQ(db->write_file(), 0);
  const std::string written = read_file(user());
  // "Top" was added after "Mine" but is written before it: a directory's own entries precede its
  // sub-directories. Each level of nesting adds two spaces.
  EXPECT_NE(written.find("<dir=\"User-Defined Coordinate Systems\">\n  " + user_system("Top") +
                         "\n  <dir=\"Europe\">\n    " + user_system("Mine") + "\n  </dir>\n</dir>\n"),
            std::string::npos)
      << written;

  // Writes no files itself, so this database reads the list saved just above, while the first one
  // stays open for the comparison.
  auto again = open("", "");
  again->ensure_user_list();
  // Maps a missing category to "none", so a category lost on one side shows as a mismatch instead
  // of a null dereference.
  const auto category = [](crs_directory* c) { return c ? shape(*c) : std::string("none"); };
  EXPECT_EQ(category(again->user()), category(db->user()));
  EXPECT_EQ(category(again->user_vertical()), category(db->user_vertical()));
  EXPECT_EQ(category(again->common()), category(db->common()));
}

// Checks where an id comes from when no EPSG code supplies it. The order of the rows matters, as
// synthetic ids are handed out in sequence: P1 gets 32767, P2 gets 32768 and the later "S" gets
// 32769.
TEST_F(CsDatabase, IdsOfEntriesWithoutCodes)
{
  auto db = open("", "");
  crs_directory* d = db->create_directory("D", db->root_directory());
  ASSERT_EQ(db->root_directory(), nullptr); // no list read: the directory stands alone
  const struct
  {
    std::string text;
    // An authority other than EPSG still supplies its number, here 7. A lone VDATUM gets 50000
    // plus the code of its unit, so metre gives 50000 + 9001 = 59001, while a unit that isn't
    // recognised adds nothing and leaves 50000.
    int32_t id;
  } cases[] = {
      {user_system("P1"), 32767},
      {user_system("P2"), 32768},
      {R"(GEOGCS["L",DATUM["D",SPHEROID["S",1,2]],AUTHORITY["RUX","7"]])", 7},
      {R"(VDATUM["M",UNIT["metre",1.0]])", 50000 + 9001},
      {R"(VDATUM["Q",UNIT["quux",1.2345]])", 50000},
      {wgs84, 4326},
  };
  for (const auto& c : cases)
  {
    const crs_entry* e = db->add_entry(c.text, d, true, false);
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ(e->id, c.id) << c.text;
    EXPECT_EQ(db->entry_by_id(c.id), e) << c.text;
  }
  // A VDATUM below the top object gives the id of its unit; one beside it, in a second top-level
  // object, puts its unit in the upper half of a synthetic id, formed unsigned.
  const crs_entry* compound =
      db->add_entry(R"(COMPD_CS["C",VERT_CS["v",VDATUM["w",UNIT["metre",1.0]]]])", d, true, false);
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->id, 59001);
  EXPECT_TRUE(compound->vertical);
  const crs_entry* beside = db->add_entry(user_system("S") + R"(,VDATUM["w",UNIT["metre",1.0]])", d, true, false);
  ASSERT_NE(beside, nullptr);
  // 59001 * 65536 + 32769 is 3866722305, above the largest int32_t, so the stored id is negative.
  // The comparison has to be made on unsigned values; computing the expected value in int would
  // overflow.
  EXPECT_EQ(static_cast<uint32_t>(beside->id), 32769u + 59001u * 65536u);
  EXPECT_EQ(db->synthetic_id(""), 1);
}

TEST_F(CsDatabase, OneEntryPerCodeListedInEveryDirectory)
{
  auto db = open("", "");
  crs_directory* a = db->create_directory("A", nullptr);
  crs_directory* b = db->create_directory("B", nullptr);
  crs_entry* first = db->add_entry(wgs84, a, true, false);
  std::string renamed = wgs84;
  // The search includes both quotes, eight characters in all, and finds the first match, which is
  // the name of the system. The spheroid of the same name keeps its text, and so does the
  // authority, so the code is still 4326.
  renamed.replace(renamed.find("\"WGS 84\""), 8, "\"Renamed\"");
  // With the last argument false, the stored entry wins: it is returned and listed in the second
  // directory, and the new name is ignored. With true, the same object takes over the new text, so
  // pointers held elsewhere stay valid.
  EXPECT_EQ(db->add_entry(renamed, b, true, false), first);
  EXPECT_EQ(first->name, "WGS 84");
  EXPECT_EQ(db->add_entry(renamed, b, true, true), first);
  EXPECT_EQ(first->name, "Renamed");
  EXPECT_EQ(first->directories.size(), 2u);
  // The entry was added to this directory twice and is still listed once.
  EXPECT_EQ(b->entries.size(), 1u);

  // persist stays true while at least one directory lists the entry. Leaving the last one clears
  // it, yet the entry can still be found by its id.
  db->remove_entry(first, a);
  EXPECT_TRUE(first->persist);
  db->remove_entry(first, b);
  EXPECT_FALSE(first->persist);
  EXPECT_EQ(db->entry_by_id(4326), first);

  EXPECT_EQ(db->none_selected_entry(), db->none_selected_entry());
  EXPECT_EQ(db->entry_by_id(1)->name, "(None Selected)");
  // The name alone makes a directory the common category, even when it is nested below another
  // one.
  crs_directory* nested = db->create_directory("Common Coordinate Systems", a);
  EXPECT_EQ(db->common(), nested);
}

TEST_F(CsDatabase, AreaOfUseIsFilledOnce)
{
  auto db = open("", "");
  crs_directory* d = db->create_directory("D", nullptr);
  crs_entry* e = db->add_entry(wgs84, d, true, false);
  db->complete_entry(e);
  EXPECT_EQ(e->west, -180.0);
  EXPECT_EQ(e->north, 90.0);
  // One bound that isn't zero is enough for the area to count as filled, so the later call must
  // leave all four alone.
  e->west = 1.0;
  e->east = e->south = e->north = 0.0;
  db->fill_area_of_use(e, 4326);
  EXPECT_EQ(e->west, 1.0);
  EXPECT_EQ(e->east, 0.0);
}

TEST_F(CsDatabase, LineBreakInAQuotedNameIsNotFiled)
{
  auto db = open("", "");
  db->ensure_user_list();
  // Written as it stands, this name would close the section it is in and open another called
  // "Evil", so the list would read back with a different structure. The system must be refused
  // before it reaches the tree, and saving afterwards must still work.
  const std::string hostile = user_system("x\n</dir>\n<dir=\"Evil");
  EXPECT_EQ(db->add_user_wkt(hostile), nullptr);
  EXPECT_FALSE(db->last_error().empty());
  ASSERT_EQ(db->write_file(), 0);
  EXPECT_EQ(read_file(user()).find("Evil"), std::string::npos);
}

TEST_F(CsDatabase, InterruptedSaveKeepsTheOldOrTheNewList)
{
  auto db = open("", "");
  db->ensure_user_list();
  // Taken before the new system is added. Adding changes only the tree in memory, so the file
  // keeps this text until a write succeeds.
  const std::string old_text = read_file(user());
  db->add_user_wkt(user_system("New"));
  for (auto step : {Rux::AtomicWriteStep::Create, Rux::AtomicWriteStep::Write, Rux::AtomicWriteStep::Sync,
                    Rux::AtomicWriteStep::Rename, Rux::AtomicWriteStep::SyncFolder})
  {
    // Makes one step of the save fail with EIO. Passing 0 afterwards switches the failure off
    // again, so each round tests a single step.
    Rux::FailAtomicWriteStepForTest(step, EIO);
    const int r = db->write_file();
    Rux::FailAtomicWriteStepForTest(step, 0);
    const std::string now = read_file(user());
    EXPECT_EQ(r, -1) << static_cast<int>(step);
    EXPECT_TRUE(now == old_text || now.find(user_system("New")) != std::string::npos) << static_cast<int>(step);
    // By the time the folder is synced the rename has been done, so the new list may already be in
    // place although the save reports -1. Any earlier failure must leave the old text untouched.
    if (step != Rux::AtomicWriteStep::SyncFolder)
    {
      EXPECT_EQ(now, old_text) << static_cast<int>(step);
    }
  }
  // The failed attempts have not cost the tree its new entry, so a plain retry writes it.
  EXPECT_EQ(db->write_file(), 0);
  EXPECT_NE(read_file(user()).find(user_system("New")), std::string::npos);
}

TEST_F(CsDatabase, ExportListWritesTheDefaultCodes)
{
  auto db = open("", "");
  db->ensure_user_list();
  EXPECT_EQ(db->write_export_file(), 129);
  const std::string written = read_file(folder / "zb_user_coords.dat");
  EXPECT_TRUE(written.starts_with(header1 + "<dir=\"Common Coordinate Systems\">\n"));
  EXPECT_NE(written.find("ZG_"), std::string::npos) << written.substr(0, 400);
  EXPECT_NE(written.find("<dir=\"User-Defined Coordinate Systems\">"), std::string::npos);
}

// Deletes a sub-directory, then a category, then the root. Directories refer to entries without
// owning them, so an entry outlives each of these steps and stays reachable by id until clear().
TEST_F(CsDatabase, DeletingDirectoriesKeepsTheEntries)
{
  auto db = open("", "");
  db->ensure_user_list();
  crs_entry* mine = db->add_user_wkt(user_system("Mine"));
  ASSERT_NE(mine, nullptr);
  // Kept as a number because the last lookup comes after clear(), when the pointer must no longer
  // be used.
  const int32_t id = mine->id;
  crs_entry* epsg = db->entry_by_id(4326);
  ASSERT_NE(epsg, nullptr);
  crs_directory* area = db->create_directory("Area", db->user());
  EXPECT_EQ(db->add_entry(wgs84, area, true, false), epsg);
  ASSERT_EQ(epsg->directories.size(), 2u);

  // A sub-directory goes from its parent and from its entries' lists.
  db->delete_directory(area);
  EXPECT_EQ(db->user()->children.size(), 0u);
  // The deleted directory has to vanish from the entry's own list too, or that list would keep a
  // pointer to a directory that is gone.
  EXPECT_EQ(epsg->directories, std::vector<crs_directory*>{db->common()});
  EXPECT_TRUE(db->user_loaded());

  // A category takes its reference and the user list's loaded flag with it.
  db->delete_directory(db->user());
  EXPECT_EQ(db->user(), nullptr);
  EXPECT_FALSE(db->user_loaded());
  EXPECT_TRUE(mine->directories.empty());
  EXPECT_EQ(db->entry_by_id(id), mine);

  // The root takes the whole tree and the common list's flag; the entries stay until cleared.
  db->delete_directory(db->root_directory());
  EXPECT_EQ(db->root_directory(), nullptr);
  EXPECT_EQ(db->common(), nullptr);
  EXPECT_FALSE(db->common_loaded());
  EXPECT_EQ(db->entry_by_id(4326), epsg);
  db->clear();
  EXPECT_EQ(db->entry_by_id(4326), nullptr);
  EXPECT_EQ(db->entry_by_id(id), nullptr);
}

TEST_F(CsDatabase, GeographicAndProjectedEntries)
{
  auto db = open("", "");
  db->ensure_user_list();
  const struct
  {
    const crs_entry* entry;
    // The name prefix outweighs the WKT keyword: user_system() always builds a PROJCS, yet
    // "ZG_Local" counts as geographic. Without a prefix or an EPSG code an entry is neither, and a
    // null entry is answered with false for both.
    bool geographic;
    bool projected;
  } cases[] = {
      {db->entry_by_id(4326), true, false},
      {db->entry_by_id(32631), false, true},
      // A prefixed name says so without an EPSG code.
      {db->add_user_wkt(user_system("ZG_Local")), true, false},
      {db->add_user_wkt(user_system("ZP_Local")), false, true},
      {db->add_user_wkt(user_system("Local")), false, false},
      {nullptr, false, false},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(db->is_geographic(c.entry), c.geographic) << (c.entry ? c.entry->name : "none");
    EXPECT_EQ(db->is_projected(c.entry), c.projected) << (c.entry ? c.entry->name : "none");
  }
  // rfind with position 0 can match only at the start, so this tests for a prefix. An unknown unit
  // code gives an empty text.
  EXPECT_EQ(Rux::geo2::wkt::wkt_object(db->epsg_unit_wkt(9001)).to_string(false).rfind("UNIT[", 0), 0u);
  EXPECT_EQ(db->epsg_unit_wkt(1), "");
}

TEST(CsTrivial, TrivialAndWkt1Texts)
{
  const struct
  {
    // The third text uses R"x( because its name ends in a bracket followed by a quote, which would
    // close a plain raw string. The only text that is not trivial is also the only one with a
    // PROJECTION and a UNIT.
    const char* text;
    bool trivial;
  } cases[] = {
      {R"(GEOGCS["x",SPHEROID["s",1,2]])", true},
      {R"(PROJCRS["x",BASEGEOGCRS["g",DATUM["d",ELLIPSOID["e",1,2]]]])", true},
      {R"x(PROJCS["Transverse Mercator (North Orientated)",GEOGCS["g",DATUM["d",SPHEROID["s",1,2]]]])x", true},
      {R"(COMPD_CS["A + Unnamed_Vert_CS",GEOGCS["g",DATUM["d",SPHEROID["s",1,2]]]])", true},
      {R"(PROJCS["Mercator",GEOGCS["g",DATUM["d",SPHEROID["s",1,2]]]])", true},
      {R"(PROJCS["WGS 84 / UTM zone 31N",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]],)"
       R"(PROJECTION["Transverse_Mercator"],UNIT["metre",1]])",
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_trivial_crs(c.text), c.trivial) << c.text;
  // Blanks before the keyword and before the bracket are accepted, but the keyword must be in
  // capitals and the bracket must be there.
  EXPECT_TRUE(is_wkt1_crs(" PROJCS [x]"));
  EXPECT_FALSE(is_wkt1_crs("projcs[x]"));
  EXPECT_FALSE(is_wkt1_crs("PROJCS"));
  EXPECT_FALSE(is_wkt1_crs(""));
}

#if defined(RUX_COMMON_CRS_LIST) && defined(RUX_EPSG_DATASET)
// The installation's common list, made at build time from the converted EPSG dataset, read by an
// independent reader and by the catalogue at a first start over the whole dataset.
class CsInstalledList : public CsDatabase
{
protected:
  static epsg_dataset* converted()
  {
    // Loaded on the first call and shared by the tests of this fixture. It is never deleted, so
    // the databases built on it can't outlive it.
    static epsg_dataset* dataset = new epsg_dataset(RUX_EPSG_DATASET);
    return dataset;
  }
};

TEST_F(CsInstalledList, StructureAndFirstEntryOfEverySection)
{
  const std::string tree = (folder / "tree.txt").string();
  const std::string command = "python3 " + std::string(RUX_TESTDATA_DIR) + "/../../tools/check_crs_list.py " +
                              std::string(RUX_COMMON_CRS_LIST) + " --common > " + tree;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream sections(read_file(tree));
  std::vector<std::string> top;
  int areas = 0;
  for (std::string line; std::getline(sections, line);)
  {
    // The script indents sub-sections, so an unindented line is a top-level section and the others
    // are counted as areas.
    if (!line.starts_with(" "))
      top.push_back(line);
    else
      ++areas;
  }
  EXPECT_EQ(top,
            (std::vector<std::string>{common_vertical_category, vertical_cs_category, "Coordinate Systems by Area"}));
  EXPECT_GT(areas, 100);

  // The first entry after each section line parses as WKT with a named top object.
  std::istringstream list(read_file(RUX_COMMON_CRS_LIST));
  std::string line;
  std::getline(list, line);
  std::string section;
  int checked = 0;
  // section is non-empty only while the first entry after a section line is awaited. A nested
  // section line replaces its parent, and checking an entry clears it, so later entries of the
  // same section are passed over.
  while (std::getline(list, line))
  {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos)
      continue;
    if (line.compare(start, 6, "<dir=\"") == 0)
    {
      section = line.substr(start);
      continue;
    }
    if (section.empty() || line.compare(start, 6, "</dir>") == 0)
    {
      section.clear();
      continue;
    }
    wkt::wkt_object document;
    ASSERT_TRUE(document.parse(std::string_view(line).substr(start))) << section << ": " << line;
    EXPECT_FALSE(crs_name(line.substr(start)).empty()) << section;
    section.clear();
    ++checked;
  }
  // Every area may contribute one check, so exceeding their number means that top-level sections
  // had entries of their own as well.
  EXPECT_GT(checked, areas);
}

TEST_F(CsInstalledList, FirstStartOverTheConvertedDataset)
{
  // Works on a copy in the test folder, and must come before the constructor, which reads the
  // common list.
  fs::copy_file(RUX_COMMON_CRS_LIST, common());
  coordinate_system_database db(converted(), common().string(), user().string(),
                                (folder / "zb_user_coords.dat").string());
  ASSERT_TRUE(db.common_loaded()) << db.last_error();
  EXPECT_EQ(db.ensure_user_list(), -1);

  // All 129 default systems, the common list's vertical datums, and its sections by area.
  EXPECT_EQ(coordinate_system_database::entry_count(db.common()), 129);
  ASSERT_EQ(coordinate_system_database::entry_count(db.common_vertical()), 5);
  EXPECT_EQ(coordinate_system_database::entry_at(db.common_vertical(), 0)->name, "ZD_Undefined");
  ASSERT_NE(db.vertical_cs(), nullptr);
  EXPECT_GT(db.vertical_cs()->entries.size(), 100u);
  const crs_entry* lambert93 = db.find_by_code(2154);
  ASSERT_NE(lambert93, nullptr);
  EXPECT_EQ(lambert93->epsg_code, 2154);
  EXPECT_EQ(coordinate_system_database::directory_path(lambert93->directories, '/'),
            "Coordinate Systems by Area/France");
  const crs_entry* utm31 = db.find_by_code(32631);
  ASSERT_NE(utm31, nullptr);
  // One entry listed in two directories, not two entries with the same code.
  EXPECT_EQ(utm31->directories.size(), 2u);

  // The common list holds the vertical datums, so the user list is written without them.
  const std::string tree = (folder / "tree.txt").string();
  const std::string command = "python3 " + std::string(RUX_TESTDATA_DIR) + "/../../tools/check_crs_list.py " +
                              user().string() + " --user > " + tree;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(read_file(tree),
            "Common Coordinate Systems\nUser-Defined Coordinate Systems\nUser-Defined Vertical Datums\n");
  EXPECT_EQ(read_file(user()).find("ZD_Unspecified"), std::string::npos);

  // The next start adds nothing, so it leaves the user list as it is.
  const auto written = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(user(), written);
  coordinate_system_database next(converted(), common().string(), user().string(),
                                  (folder / "zb_user_coords.dat").string());
  EXPECT_EQ(next.ensure_user_list(), 0);
  EXPECT_EQ(coordinate_system_database::entry_count(next.common()), 129);
  EXPECT_EQ(fs::last_write_time(user()), written);
}
#endif

} // namespace
