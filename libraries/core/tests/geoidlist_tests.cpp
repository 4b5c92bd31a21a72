/*
 * Checks the id ranges of predefined models and how geoid_model_file turns an XML list into
 * records. A record is an ordered list of field numbers and texts, in which 27 holds the kind of
 * model and 0 the id, ahead of the rest. Whole lists are compared, so the order of fields and the
 * replacement of repeated ones count too.
 */
#include "libraries/core/GeoidModelList.h"
#include "libraries/core/GeoidModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using Rux::geoid_model_file;

namespace
{

// Owns one file on disk: written by the constructor, deleted at the end of the scope. The process
// id keeps parallel runs apart, the counter keeps files within one run apart.
struct TempFile
{
    std::filesystem::path path;
    explicit TempFile(const std::string& text)
    {
        path = std::filesystem::temp_directory_path() /
               ("geoidlist_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".xml");
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() { std::filesystem::remove(path); }
    static inline int counter = 0;
};

using Fields = std::vector<std::pair<int, std::string>>;

} // namespace

TEST(GeoidList, PredefinedRanges)
{
    // The values tested put geoid models at 2 to 998 and level models at 1001 to 1998, with both
    // ends included.
    for (int id : {2, 500, 900, 998})
        EXPECT_TRUE(IsPredefinedGeoidModel(id)) << id;
    for (int id : {0, 1, 999, 1000, 1001, -5})
        EXPECT_FALSE(IsPredefinedGeoidModel(id)) << id;
    for (int id : {1001, 1900, 1998})
        EXPECT_TRUE(IsPredefinedLevelModel(id)) << id;
    for (int id : {1000, 1999, 998, 2000})
        EXPECT_FALSE(IsPredefinedLevelModel(id)) << id;
}

TEST(GeoidList, ReadsRecordsInOrder)
{
    TempFile f(R"(<?xml version="1.0"?>
<GEOIDMODELS>
  <Model id="5"><GeoidName>EGM</GeoidName><GeoidFile>egm.grd</GeoidFile></Model>
  <Model id="0"><GeoidName>none</GeoidName></Model>
  <Model id="1"/><Model id="1000"/><Model id="999"/><Model id="2000"/><Model id="abc"/><Model/>
  <Model id="2" status="old" epsg="123"><status>new</status><Unknown>u</Unknown><Mask></Mask>
    <Inner id="7"><StDev>0.1</StDev></Inner></Model>
  <Model id="998"/>
  <Model id="01001" method="m"><FileUnit>m</FileUnit><FileUnit>ft</FileUnit></Model>
  <Model id="1998"/>
</GEOIDMODELS>)");
    geoid_model_file file(f.path.string());
    // Twelve Model elements at the top level leave five records: ids outside both ranges,
    // unreadable ids and missing ids are skipped. In the record with id 2 the empty Mask, the
    // Unknown element and the nested StDev leave no field.
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[0].fields(), (Fields{{27, "Geoid_Height_Model"}, {0, "5"}, {1, "EGM"}, {14, "egm.grd"}}));
    EXPECT_EQ(file[0].id(), 5);
    // the attribute sets status first, the child element replaces it in place;
    // the nested element with an id belongs to the record and starts none of its own
    EXPECT_EQ(file[1].fields(), (Fields{{27, "Geoid_Height_Model"}, {0, "2"}, {4, "123"}, {2, "new"}}));
    EXPECT_EQ(file[2].id(), 998);
    // The id keeps its text "01001", while id() gives the number 1001, which makes this a level
    // model. The second FileUnit overwrites the first.
    EXPECT_EQ(file[3].fields(), (Fields{{27, "Height_Correction_Model"}, {0, "01001"}, {6, "m"}, {16, "ft"}}));
    EXPECT_EQ(file[3].id(), 1001);
    // A field the record does not have reads as an empty string.
    EXPECT_EQ(file[3].get(1), "");
    EXPECT_EQ(file[4].get(27), "Height_Correction_Model");
}

TEST(GeoidList, MissingBrokenAndForeignFiles)
{
    EXPECT_EQ(geoid_model_file("").size(), 0u);
    EXPECT_EQ(geoid_model_file("/nonexistent/geoid.xml").size(), 0u);
    // Well-formed, but the root element has another name, so its Model is not read.
    TempFile other("<OTHER><Model id=\"5\"><GeoidName>x</GeoidName></Model></OTHER>");
    EXPECT_EQ(geoid_model_file(other.path.string()).size(), 0u);
    TempFile notxml("this is not xml");
    EXPECT_EQ(geoid_model_file(notxml.path.string()).size(), 0u);
    TempFile broken("<GEOIDMODELS><Model id=\"3\"><GeoidName>a</GeoidName></Model>"
                    "<Model id=\"4\"><GeoidName>b</GeoidName><GeoidFile>trunc");
    geoid_model_file partial(broken.path.string());
    ASSERT_EQ(partial.size(), 2u);
    // the record being read at the fault keeps what was read up to it
    EXPECT_EQ(partial[1].fields(), (Fields{{27, "Geoid_Height_Model"}, {0, "4"}, {1, "b"}, {14, "trunc"}}));
}

TEST(GeoidList, FieldNames)
{
    EXPECT_EQ(geoid_model_file::field_of("GeoidName"), 1);
    EXPECT_EQ(geoid_model_file::field_of("epsg"), 4);
    EXPECT_EQ(geoid_model_file::field_of("StDev"), 26);
    // Names are case-sensitive, and -1 means no such field. The id is no field name either,
    // although records store it under 0.
    EXPECT_EQ(geoid_model_file::field_of("geoidname"), -1);
    EXPECT_EQ(geoid_model_file::field_of("id"), -1);
}
