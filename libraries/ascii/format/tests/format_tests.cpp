/*
 * Pins down the format codes, the layout model, the layout file and the line decoder. Small
 * helpers build fields; a test then either passes them to AddField, which settles ID and code, or
 * pushes them into Fields to keep them exactly as given. Expected decoder values come from files
 * under RUX_TESTDATA_DIR, from tables in the tests and from a separate calendar calculation.
 * Temporary files carry the process ID, so test processes running side by side do not overwrite
 * each other's. One test starts python3 and xmllint and fails where they are not installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "libraries/ascii/format/Decoder.h"
#include "libraries/ascii/format/FormatCodes.h"
#include "libraries/ascii/format/Layout.h"

namespace
{
using namespace Rux::Format::ASCII;
namespace pt = boost::property_tree;

// ID -1 leaves the numbering to AddField, so fields added to a new layout get 1, 2, 3, the keys
// that the expected records use. Length stays 0, which suits delimited layouts only.
CField MakeField(ValueType type, int code = 0, int id = -1, double scale = 1.0)
{
    CField f;
    f.ID = id;
    f.ValueType = type;
    f.FormatType = code;
    f.ScaleFactor = scale;
    return f;
}

// Start counts from 1 and End is the column after the last one: start 6 and length 8 give End 14,
// where the next field may begin.
CField FixedField(ValueType type, int code, int start, int length)
{
    CField f = MakeField(type, code);
    f.Start = start;
    f.Length = length;
    f.End = start + length;
    return f;
}

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("rux_ascii_" + std::to_string(::getpid()) + "_" + name)).string();
}

// A file that cannot be opened gives an empty string, not an error, so two missing files would
// compare equal; the tests assert the saves before they compare.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps line ends and single bytes as given. The temporary stream closes at the end of
// the statement, so the file is complete on return.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// --- Format codes -------------------------------------------------------

TEST(FormatCodes, NamesAndNotations)
{
    std::map<int, std::string> names;
    EXPECT_TRUE(GetFormatTypeNames(Time, names));
    std::vector<int> codes;
    // The map iterates in ascending order of code, so the list can be compared directly.
    for (const auto& [code, name] : names)
        codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int>{20, 21, 24, 100, 101, 102, 103, 104, 105, 106}));
    // Codes 100 and 21 share this display name but not their notation, so a name does not identify
    // a code.
    EXPECT_EQ(names[100], "HHMMSS");
    EXPECT_EQ(names[21], "HHMMSS");
    std::map<int, std::string> none;
    EXPECT_FALSE(GetFormatTypeNames(Text, none));
    std::map<int, std::string> kept{{1, "kept"}};
    EXPECT_TRUE(GetFormatTypeNames(Text, kept)); // the map is not emptied first

    std::map<int, std::string> date, time, lat, lon, array;
    EXPECT_TRUE(GetFormatTypeStrings(Date, date));
    EXPECT_TRUE(GetFormatTypeStrings(Time, time));
    EXPECT_TRUE(GetFormatTypeStrings(Latitude, lat));
    EXPECT_TRUE(GetFormatTypeStrings(Longitude, lon));
    EXPECT_TRUE(GetFormatTypeStrings(Array, array));
    // Code 24 exists for both types and must give each its own notation.
    EXPECT_EQ(date[24], "%x");
    EXPECT_EQ(time[24], "%X");
    EXPECT_EQ(lat[11], "%02d%10.7lf,%1c");
    EXPECT_EQ(lon[11], "%03d%10.7lf,%1c");
    EXPECT_EQ(lon[152], "%12.10lf");
    // Auto Detect has a name but no notation. The Array codes are in the same position, yet the
    // call for them returned true above.
    EXPECT_EQ(lat.count(10), 0u);
    EXPECT_TRUE(array.empty());
}

TEST(FormatCodes, Normalise)
{
    // Valid codes come back unchanged, including the ends of ranges such as Real 30 and Longitude
    // 165. Real 36, Color 199, Date 59 and Array 44 lie just outside and give the default of their
    // type. Time 22 belongs to Date and gives 101. Integer, Skip and Text have no codes and give
    // 0.
    struct
    {
        int type, code, want;
    } const cases[] = {
        {Latitude, 10, 156}, {Longitude, 165, 165}, {Latitude, 16, 156}, {Real, 36, 32}, {Real, 30, 30},
        {Integer, 5, 0},     {Color, 203, 203},     {Color, 199, 200},   {Time, 24, 24}, {Time, 22, 101},
        {Date, 24, 24},      {Date, 59, 56},        {Array, 44, 40},     {Skip, 32, 0},  {Text, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseFormatType(c.type, c.code), c.want) << c.type << " " << c.code;
}

TEST(FormatCodes, Legacy)
{
    const int pairs[][2] = {{12, 156}, {13, 157}, {14, 150}, {15, 152}, {20, 103}, {21, 101}, {22, 50}, {23, 56}};
    for (const auto& p : pairs)
    {
        // -5 is not a format code, so a result that was never written, or written when it should
        // not be, shows up.
        int out = -5;
        EXPECT_TRUE(ConvertLegacyFormatType(p[0], out));
        EXPECT_EQ(out, p[1]);
    }
    // 156 is already a current code and the others have no pair; the function reports false
    // instead of passing them through.
    for (int code : {11, 24, 0, 156})
    {
        int out = -5;
        EXPECT_FALSE(ConvertLegacyFormatType(code, out));
        EXPECT_EQ(out, -5);
    }
}

// --- Layout model -------------------------------------------------------

TEST(Layout, FieldIdsAndCodes)
{
    CLayout layout;
    // 99 is no code of a real, so 32 is stored.
    layout.AddField(MakeField(Real, 99));
    EXPECT_EQ(layout.Fields[0].ID, 1);
    EXPECT_EQ(layout.Fields[0].FormatType, 32);
    // The explicit 7 lifts the counter, so the next unnumbered field gets 8 and not 2.
    layout.AddField(MakeField(Time, 24, 7));
    layout.AddField(MakeField(Latitude, 10));
    EXPECT_EQ(layout.Fields[1].FormatType, 24);
    EXPECT_EQ(layout.Fields[2].ID, 8);
    EXPECT_EQ(layout.Fields[2].FormatType, 156);
    EXPECT_EQ(layout.MaxFieldId, 8);

    // Nothing has the ID 42. The failed insertion must not use up a number, which the 9 given to
    // the next field confirms.
    EXPECT_EQ(layout.InsertField(MakeField(Latitude, 10), 42), -1);
    EXPECT_EQ(layout.Fields.size(), 3u);
    EXPECT_EQ(layout.InsertField(MakeField(Latitude, 10), 7), 1);
    EXPECT_EQ(layout.Fields[1].ID, 9);
    EXPECT_EQ(layout.Fields[1].FormatType, 10); // inserted codes are not normalised
    // Field 1 stands at index 0, so field 3 becomes the first.
    EXPECT_EQ(layout.InsertField(MakeField(Real, 0, 3), 1), 0);
    EXPECT_EQ(layout.MaxFieldId, 9); // an inserted ID does not move the counter

    // IDs in line order: 3 1 9 7 8
    EXPECT_EQ(layout.MoveFieldUp(3), 0);
    // Field 8 is the last of five and stays at index 4.
    EXPECT_EQ(layout.MoveFieldDown(8), 4);
    EXPECT_EQ(layout.MoveFieldUp(42), -1);
    EXPECT_EQ(layout.MoveFieldDown(42), -1);
    // The order is now 1 3 9 7 8.
    EXPECT_EQ(layout.MoveFieldDown(3), 1);
    EXPECT_EQ(layout.Fields[0].ID, 1);
    EXPECT_EQ(layout.Fields[1].ID, 3);
    // Field 9 goes from index 2 to 1, which gives 1 9 3 7 8; without it 1 3 7 8 remain, and
    // removing 42 changes nothing.
    EXPECT_EQ(layout.MoveFieldUp(9), 1);
    EXPECT_EQ(layout.Fields[1].ID, 9);
    layout.RemoveField(9);
    layout.RemoveField(42);
    std::vector<int> ids;
    for (const CField& f : layout.Fields)
        ids.push_back(f.ID);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 7, 8}));

    // Alignment is not among the elements WriteTo writes, so a copy carries it but a saved file
    // does not.
    layout.Alignment = 1;
    const CLayout copy = layout;
    EXPECT_EQ(copy.Alignment, 1);
    EXPECT_EQ(copy.MaxFieldId, 9);
    EXPECT_EQ(copy.Fields.size(), 4u);
}

TEST(Layout, CategoryLookups)
{
    CLayout layout;
    CField pending = MakeField(Real);
    pending.Category = 2;
    layout.InsertField(pending, 1);   // nothing to insert before
    layout.Fields.push_back(pending); // as an editor keeps an unnumbered field
    // The field is in the list, but its ID of -1 counts as no field.
    EXPECT_FALSE(layout.HasFieldOfCategory(2));
    EXPECT_EQ(layout.GetFieldIdOfCategory(2), -1);
    CField numbered = pending;
    numbered.Category = 3;
    layout.AddField(numbered);
    EXPECT_TRUE(layout.HasFieldOfCategory(3));
    // The unnumbered field did not touch the counter, so numbering starts at 1.
    EXPECT_EQ(layout.GetFieldIdOfCategory(3), 1);
    EXPECT_FALSE(layout.HasFieldOfCategory(4));
    layout.Separation = 44;
    EXPECT_EQ(layout.GetSeparationString(), ",");
}

TEST(Layout, FixedColumnValidity)
{
    struct Col
    {
        int start, end, length;
    };
    // Columns 1 to 5 and 5 to 8 only touch because the end is exclusive; with an end of 6, column
    // 5 is used twice. A length of 0 fails without any overlap, and a layout without fields
    // passes. The last case has both an overlap and a zero length but is delimited by commas, so
    // neither counts.
    struct
    {
        int separation;
        std::vector<Col> cols;
        bool valid;
    } const cases[] = {
        {0, {{1, 5, 4}, {5, 8, 3}}, true},  {0, {{1, 6, 5}, {5, 8, 3}}, false}, {0, {{1, 5, 0}}, false}, {-1, {}, true},
        {44, {{1, 6, 5}, {5, 8, 0}}, true},
    };
    for (const auto& c : cases)
    {
        CLayout layout;
        layout.Separation = c.separation;
        for (const Col& col : c.cols)
        {
            CField f;
            // Set one by one, because FixedField would derive End from the length and the last
            // case needs the two to disagree.
            f.Start = col.start, f.End = col.end, f.Length = col.length;
            layout.AddField(f);
        }
        EXPECT_EQ(layout.IsValid(), c.valid) << c.separation << " " << c.cols.size();
    }
}

// --- Layout file ---------------------------------------------------------

CLayout ProfileLayout()
{
    CLayout layout;
    // Markup characters and quotes have to be escaped on saving and restored on loading.
    layout.Description = "Probe <A> & \"B\"";
    layout.Separation = 9;
    layout.StartRow = 1;
    layout.Header = CLayout::EachFieldOneRow;
    // WriteTo leaves this category out, so a test that compares bytes has to remove it first.
    layout.SetCategory(0, {Skip, "[Skip]"});
    layout.SetCategory(1, {Real, "Depth"});
    layout.SetCategory(2, {Real, "Velocity"});
    // 0.1 has no exact binary form and so shows whether a scale factor survives the text of the
    // file unchanged.
    CField depth = MakeField(Real, 33, -1, 0.1);
    depth.Category = 1;
    CField velocity = MakeField(Real, 34);
    velocity.Category = 2;
    velocity.FormatString = "ü";
    layout.AddField(depth);
    layout.AddField(velocity);
    return layout;
}

TEST(LayoutFile, SaveLoadSaveIsByteIdentical)
{
    const std::string a = TempPath("a.xml"), b = TempPath("b.xml");
    // A Skip category is not written (see SkipCategoriesAreNotWritten); without one the file is a fixed point.
    std::vector<CLayout> layouts{ProfileLayout(), CLayout()};
    // With it the first file would declare three categories, but the reloaded layout would hold
    // two, and the second save would write a different count.
    layouts[0].Categories.erase(0);
    layouts[1].ReadOnly = true;
    ASSERT_TRUE(CLayoutFile(layouts).Save(a));
    // Saving the same list twice must give the same bytes, which rules out anything that changes
    // from one save to the next.
    ASSERT_TRUE(CLayoutFile(layouts).Save(b));
    EXPECT_EQ(ReadAll(a), ReadAll(b));

    std::vector<CLayout> loaded;
    ASSERT_TRUE(CLayoutFile(loaded).Load(a));
    ASSERT_EQ(loaded.size(), 2u);
    const CLayout& l = loaded[0];
    EXPECT_EQ(l.Description, layouts[0].Description);
    EXPECT_EQ(l.Separation, 9);
    EXPECT_EQ(l.StartRow, 1);
    EXPECT_EQ(l.Header, CLayout::EachFieldOneRow);
    EXPECT_EQ(l.Categories.size(), 2u);
    ASSERT_EQ(l.Fields.size(), 2u);
    // Compared exactly, since the file holds seventeen significant digits.
    EXPECT_EQ(l.Fields[0].ScaleFactor, 0.1);
    // The field element does not store the type; it comes back through the field's category.
    EXPECT_EQ(l.Fields[0].ValueType, Real);
    EXPECT_EQ(l.Fields[1].FormatString, "ü");
    // The counter is not stored either; AddField rebuilds it from the IDs 1 and 2 while reading.
    EXPECT_EQ(l.MaxFieldId, 2);
    EXPECT_TRUE(loaded[1].ReadOnly);
    // A new layout writes its own 32, so the reader's default of 44 for an absent element does not
    // apply.
    EXPECT_EQ(loaded[1].Separation, 32);

    // File b is overwritten from the loaded list, so this comparison covers the way through the
    // reader and not just the writer.
    ASSERT_TRUE(CLayoutFile(loaded).Save(b));
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_EQ(ReadAll(a).find("\t"), std::string::npos); // four blanks per level
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

TEST(LayoutFile, SkipCategoriesAreNotWritten)
{
    const std::string a = TempPath("skip.xml");
    std::vector<CLayout> layouts{ProfileLayout()};
    ASSERT_TRUE(CLayoutFile(layouts).Save(a));
    const std::string text = ReadAll(a);
    // The count includes the Skip category although its element is missing; the reader tries the
    // numbers 0 to 2 and finds two elements.
    EXPECT_NE(text.find("<Number_Of_Categories>3</Number_Of_Categories>"), std::string::npos);
    EXPECT_NE(text.find("<Category_1>"), std::string::npos);
    EXPECT_EQ(text.find("<Category_0>"), std::string::npos);
    std::vector<CLayout> loaded;
    ASSERT_TRUE(CLayoutFile(loaded).Load(a));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].Categories.size(), 2u);
    EXPECT_EQ(loaded[0].Categories.count(0), 0u);
    // The index is stored inside the element, so category 2 keeps its key whatever the element's
    // number.
    EXPECT_EQ(loaded[0].Categories.at(2).Description, "Velocity");
    std::filesystem::remove(a);
}

// The file a python3 script reads back with xml.etree: tests/testdata/check_layout_file.py.
TEST(LayoutFile, WrittenFileReadsTheSameInPython)
{
    const std::string a = TempPath("py.xml");
    std::vector<CLayout> layouts{ProfileLayout()};
    ASSERT_TRUE(CLayoutFile(layouts).Save(a));
    const std::string command = std::string("python3 ") + RUX_TESTDATA_DIR + "/check_layout_file.py " + a;
    // Zero means that the command was found and ended with success; a missing python3 fails here
    // too.
    EXPECT_EQ(std::system(command.c_str()), 0);
    // xmllint comes with scripts/bootstrap (libxml2-utils).
    EXPECT_EQ(std::system(("xmllint --noout " + a).c_str()), 0);
    std::filesystem::remove(a);
}

// Puts the fragments into the elements that Load looks for, without checking them, so that a case
// can declare more than it contains.
std::string LayoutFileText(const std::string& general, const std::string& layouts)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings><ASCII_Format><General>" + general + "</General>" +
           layouts + "</ASCII_Format></settings>\n";
}

TEST(LayoutFile, HostileAndPartialFiles)
{
    const std::string path = TempPath("h.xml");
    const std::string v = "<Version>20070726</Version>";
    // The last member counts the layouts that stay in the list, also after a failure: with two
    // declared and one present, Layout_0 is kept and the result is false. Four billion declared
    // fields fail at the missing Field_0, so that layout is not appended, while four billion
    // categories are cut to the elements present and the layout loads. An empty General has no
    // version, which reads as 0 and is refused.
    struct
    {
        std::string text;
        bool ok;
        std::size_t appended;
    } const cases[] = {
        {LayoutFileText("<Version>1</Version><Number_of_Layouts>1</Number_of_Layouts>", "<Layout_0/>"), false, 0},
        {LayoutFileText(v + "<Number_of_Layouts>2</Number_of_Layouts>", "<Layout_0/>"), false, 1},
        {LayoutFileText(v + "<Number_of_Layouts>4000000000</Number_of_Layouts>", "<Layout_0/>"), false, 1},
        {LayoutFileText(v + "<Number_of_Layouts>0</Number_of_Layouts>", ""), true, 0},
        {LayoutFileText(v + "<Number_of_Layouts>1</Number_of_Layouts>",
                        "<Layout_0><Number_Of_Fields>4000000000</Number_Of_Fields></Layout_0>"),
         false, 0},
        {LayoutFileText(v + "<Number_of_Layouts>1</Number_of_Layouts>",
                        "<Layout_0><Number_Of_Categories>4000000000</Number_Of_Categories></Layout_0>"),
         true, 1},
        {"<settings><ASCII_Format>", false, 0},
        {"", false, 0},
        {LayoutFileText("", ""), false, 0},
    };
    for (const auto& c : cases)
    {
        WriteAll(path, c.text);
        std::vector<CLayout> loaded(1); // the loader appends, never clears
        EXPECT_EQ(CLayoutFile(loaded).Load(path), c.ok) << c.text;
        EXPECT_EQ(loaded.size(), 1 + c.appended) << c.text;
    }
    // With the file gone, Load finds no regular file.
    std::filesystem::remove(path);
    std::vector<CLayout> none;
    EXPECT_FALSE(CLayoutFile(none).Load(path));
    // The folder does not exist, and Save has to report that as false instead of throwing.
    EXPECT_FALSE(CLayoutFile(none).Save("/nonexistent-folder/x.xml"));
}

TEST(LayoutFile, ReadDefaults)
{
    // Read_Only is matched exactly, so small letters mean No. Category_0 has a negative index and
    // is dropped. Format type 1 is no code of a real and becomes 32. Field_1 has text for an ID
    // and names a category that no element describes.
    std::istringstream xml(
        "<L><Read_Only>yes</Read_Only><Number_Of_Categories>2</Number_Of_Categories>"
        "<Category_0><Index>-1</Index><Value_Type>2</Value_Type></Category_0>"
        "<Category_1><Index>4</Index><Description>Depth</Description><Value_Type>2</Value_Type></Category_1>"
        "<Number_Of_Fields>2</Number_Of_Fields><Field_0><Category>4</Category><Format_Type>1</Format_Type></Field_0>"
        "<Field_1><ID>x</ID><Category>9</Category></Field_1></L>");
    pt::ptree tree;
    pt::read_xml(xml, tree);
    CLayout layout;
    ASSERT_TRUE(layout.ReadFrom(tree.get_child("L")));
    EXPECT_FALSE(layout.ReadOnly);
    // These two are the reader's defaults; a new CLayout has 32 and 10.
    EXPECT_EQ(layout.Separation, 44);
    EXPECT_EQ(layout.Termination, 13);
    ASSERT_EQ(layout.Fields.size(), 2u);
    EXPECT_EQ(layout.Fields[0].ID, 0);
    // The reader's default again: a new CField starts at column 1.
    EXPECT_EQ(layout.Fields[0].Start, 0);
    EXPECT_EQ(layout.Fields[0].ScaleFactor, 1.0);
    EXPECT_EQ(layout.Fields[0].ValueType, Real);
    EXPECT_EQ(layout.Fields[0].FormatType, 32);
    EXPECT_EQ(layout.Fields[1].ID, 0); // not a number
    EXPECT_EQ(layout.Fields[1].ValueType, Skip);
    ASSERT_EQ(layout.Categories.count(9), 1u); // the unknown category is added, empty
    EXPECT_EQ(layout.Categories.at(9).Description, "");
    // Category 4 from the file and the added 9.
    EXPECT_EQ(layout.Categories.size(), 2u);

    // Three elements are present, so the early check on the count lets index 1 through and the
    // error comes from looking up Field_1.
    std::istringstream missing("<L><Number_Of_Fields>2</Number_Of_Fields><Field_0/><Field_7/></L>");
    pt::ptree tree2;
    pt::read_xml(missing, tree2);
    CLayout partial;
    try
    {
        partial.ReadFrom(tree2.get_child("L"));
        ADD_FAILURE() << "a missing field element must throw";
    }
    catch (const pt::ptree_bad_path& e)
    {
        EXPECT_NE(std::string(e.what()).find("No such node"), std::string::npos);
    }
}

// --- Decoder -------------------------------------------------------------

// codes.csv comes from tests/testdata/make_decoder_reference.py.
TEST(Decoder, EveryFormatCodeGivesThePythonValue)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/codes.csv");
    ASSERT_TRUE(in);
    std::string row;
    int rows = 0;
    while (std::getline(in, row))
    {
        // Each row holds value type, format code, token and expected value, separated by tabs; a
        // minus sign stands for a token that must give no value.
        std::stringstream s(row);
        std::string type, code, token, want;
        std::getline(s, type, '\t');
        std::getline(s, code, '\t');
        std::getline(s, token, '\t');
        std::getline(s, want, '\t');
        for (int separation : {59, 0})
        { // semicolons: the token stays whole; fixed columns
            CLayout layout;
            // A token that contains semicolons gets the tab as its separation character. A tab
            // cannot occur in a token, because the row itself was split at tabs.
            layout.Separation = separation == 59 && token.find(';') != std::string::npos ? 9 : separation;
            // Starting at column 1 with the token's own length, the field covers the whole line in
            // the fixed-column pass.
            CField f =
                FixedField(static_cast<ValueType>(std::stoi(type)), std::stoi(code), 1, static_cast<int>(token.size()));
            layout.InsertField(f, -2);
            layout.Fields.push_back(f); // as stored, without normalising the code
            // Fields pushed directly get no number from the counter, so the key is set by hand.
            layout.Fields[0].ID = 5;
            CDecoder decoder(layout);
            FieldValueMap record;
            const bool ok = decoder.DecodeLine(token, record);
            if (want == "-")
            {
                // Failing the line and leaving the value out are both accepted.
                EXPECT_TRUE(!ok || record.empty()) << row << " separation " << separation;
                continue;
            }
            ASSERT_TRUE(ok) << row;
            ASSERT_EQ(record.count(5), 1u) << row << " separation " << separation;
            const FieldValue& v = record[5];
            // Integers are compared exactly and reals within 1e-9; a value of another kind is a
            // failure.
            if (const int* i = std::get_if<int>(&v))
                EXPECT_EQ(*i, std::stoll(want)) << row;
            else if (const double* d = std::get_if<double>(&v))
                EXPECT_NEAR(*d, std::stod(want), 1e-9) << row;
            else
                ADD_FAILURE() << row;
        }
        ++rows;
    }
    // Without this a cut-off reference file would let the test pass with little or nothing
    // compared.
    EXPECT_GT(rows, 100);
}

TEST(Decoder, ProfileFilesDelimitedAndFixed)
{
    std::vector<std::vector<double>> expected;
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/profile_expected.csv");
    for (std::string row; std::getline(in, row);)
    {
        std::vector<double> values;
        std::stringstream s(row);
        for (std::string cell; std::getline(s, cell, ',');)
            values.push_back(std::stod(cell));
        expected.push_back(values);
    }
    // Stops the test here when the reference file is missing or incomplete.
    ASSERT_EQ(expected.size(), 25u);

    CLayout tabbed;
    tabbed.Separation = 9;
    // The tabbed file has one line before its values; the fixed file starts with values at once.
    tabbed.StartRow = 1;
    // AddField numbers the six fields 1 to 6 in this order, which is also the column order of the
    // expected values.
    for (auto [type, code] : {std::pair{Integer, 0}, {Real, 32}, {Real, 33}, {Real, 32}, {Time, 101}, {Date, 57}})
        tabbed.AddField(MakeField(type, code));
    CLayout fixed;
    fixed.Separation = 0;
    // The fields take columns 1-5, 6-13, 14-23, 24-30, 32-39 and 41-50; columns 31 and 40 belong
    // to none.
    fixed.AddField(FixedField(Integer, 0, 1, 5));
    fixed.AddField(FixedField(Real, 32, 6, 8));
    fixed.AddField(FixedField(Real, 33, 14, 10));
    fixed.AddField(FixedField(Real, 32, 24, 7));
    fixed.AddField(FixedField(Time, 100, 32, 8));
    fixed.AddField(FixedField(Date, 56, 41, 10));

    for (const auto& [file, layout, skipped] :
         {std::tuple{"profile.txt", &tabbed, 1}, {"profile_fixed.txt", &fixed, 0}})
    {
        CDecoder decoder(std::string(std::string(RUX_TESTDATA_DIR) + "/") + file, *layout);
        EXPECT_GT(decoder.GetFileSize(), 0);
        FieldValueMap record;
        std::size_t line = 0;
        int skips = 0;
        double progress = 0;
        while (decoder.ReadNextLine(record))
        {
            // Skipped lines return true as well, so they have to be sorted out before the record
            // is looked at.
            if (decoder.IsLineSkipped())
            {
                ++skips;
                continue;
            }
            ASSERT_LT(line, expected.size()) << file;
            const std::vector<double>& want = expected[line];
            ASSERT_EQ(record.size(), 6u) << file << " " << decoder.GetCurrentLine();
            EXPECT_EQ(std::get<int>(record[1]), static_cast<int>(want[0])) << file;
            // IDs start at 1 and the expected columns at 0, hence the shift by one.
            for (int id = 2; id <= 6; ++id)
                EXPECT_NEAR(std::get<double>(record[id]), want[id - 1], 1e-9) << file << " " << line << " " << id;
            ++line;
            // Progress must grow with each decoded line and stand at 100 after the last one.
            EXPECT_GT(decoder.GetProgress(), progress);
            progress = decoder.GetProgress();
        }
        EXPECT_EQ(line, expected.size()) << file;
        EXPECT_EQ(skips, skipped) << file;
        EXPECT_DOUBLE_EQ(progress, 100.0) << file;
    }
}

TEST(Decoder, RowRangeEmptyAndFailedLines)
{
    const std::string path = TempPath("rows.txt");
    WriteAll(path, "0\n1\n2\n\n4\nx\n6\n7\n8\n9");
    CLayout layout;
    layout.Separation = 44;
    layout.StartRow = 2;
    layout.EndRow = 6;
    layout.AddField(MakeField(Integer));
    CDecoder decoder(path, layout);
    FieldValueMap record{{1, 99}};
    std::vector<std::string> seen;
    while (decoder.ReadNextLine(record))
    {
        if (decoder.IsLineSkipped())
        {
            EXPECT_EQ(std::get<int>(record[1]), 99); // skipped lines leave the record alone
            seen.push_back("skip");
        }
        else
        {
            // The empty line and the unreadable x both return true with an empty record, so
            // neither 99 nor the value of the line before is left behind.
            seen.push_back(record.empty() ? "empty" : std::to_string(std::get<int>(record[1])));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"skip", "skip", "2", "empty", "4", "empty", "6"}));
    std::filesystem::remove(path);

    CLayout noFields;
    // The file exists, but without fields the first call already returns false.
    CDecoder none(std::string(RUX_TESTDATA_DIR) + "/profile.txt", noFields);
    EXPECT_FALSE(none.ReadNextLine(record));
    // The constructor does not report a missing file; reading returns false, and size and progress
    // are 0.
    CDecoder missing("/nonexistent/file.txt", layout);
    EXPECT_FALSE(missing.ReadNextLine(record));
    EXPECT_EQ(missing.GetFileSize(), 0);
    EXPECT_EQ(missing.GetProgress(), 0.0);
}

TEST(Decoder, TokensAndPreparation)
{
    struct
    {
        int separation;
        // Types and codes in line order; AddField numbers them from 1, and these are the keys of
        // the expected values.
        std::vector<std::pair<ValueType, int>> fields;
        // Blanks inside a number are ignored, so 12 345 reads as 12345, while a text keeps its
        // blanks. For the date only the part before the blank counts, which gives midnight of 4
        // March 2021.
        std::string line;
        // One unreadable token can fail the whole line: 7.5 for an integer, 16 where the EGA
        // colours end at 15, or 1e999, which no double holds. An empty line fails in both modes.
        bool ok;
        // An empty token leaves out its field but keeps the numbering, so 1,,3 fills fields 1 and
        // 3. With blanks as separation a run of them counts as one, so the 3 lands in field 2. An
        // array takes the remaining tokens, which leaves nothing for the fields after it; with an
        // unreadable element the array is left out and the line still succeeds.
        std::map<int, FieldValue> want;
    } const cases[] = {
        {44, {{Text, 0}, {Text, 0}, {Text, 0}}, "1,,3", true, {{1, "1"}, {3, "3"}}},
        {44, {{Text, 0}, {Text, 0}}, "1,", true, {{1, "1"}}},
        {32, {{Integer, 0}, {Integer, 0}, {Integer, 0}}, "1   3", true, {{1, 1}, {2, 3}}},
        {9, {{Integer, 0}, {Integer, 0}}, "\t\t5\t \t6\t", true, {{1, 5}}}, // a blank-only token is empty
        {44, {{Real, 32}, {Text, 0}}, "12 345, a b ", true, {{1, 12345.0}, {2, " a b "}}},
        {44, {{Date, 56}}, "2021/03/04 10:00", true, {{1, 1614816000.0}}},
        {44, {{Integer, 0}, {Real, 32}}, "7.5,1", false, {}},
        {44, {{Array, 40}, {Real, 32}, {Real, 32}}, "1,2.5,-3", true, {{1, std::vector<double>{1, 2.5, -3}}}},
        {44, {{Real, 32}, {Array, 40}}, "1,2,x", true, {{1, 1.0}}},
        {44, {{Color, 204}}, "16", false, {}},
        {44, {{Real, 32}}, "1e999", false, {}},
        {44, {{Real, 32}}, "", false, {}},
        {0, {{Real, 32}}, "", false, {}},
    };
    for (const auto& c : cases)
    {
        CLayout layout;
        layout.Separation = c.separation;
        for (auto [type, code] : c.fields)
            layout.AddField(MakeField(type, code));
        CDecoder decoder(layout);
        FieldValueMap record;
        EXPECT_EQ(decoder.DecodeLine(c.line, record), c.ok) << c.line;
        // After a failed line the record is not compared.
        if (c.ok)
        {
            EXPECT_EQ(record, c.want) << c.line;
        }
    }
}

TEST(Decoder, ScaleFactors)
{
    CLayout layout;
    layout.Separation = 44;
    layout.AddField(MakeField(Real, 32, -1, 0.01));
    layout.AddField(MakeField(Integer, 0, -1, 0.5));
    layout.AddField(MakeField(Integer, 0, -1, -0.5));
    // Only a fourth token reaches this field, so the three-token line below decodes without it.
    layout.AddField(MakeField(Integer, 0, -1, 1e10));
    CDecoder decoder(layout);
    FieldValueMap record;
    EXPECT_TRUE(decoder.DecodeLine("1234,7,7", record));
    EXPECT_DOUBLE_EQ(std::get<double>(record[1]), 12.34);
    // 7 times 0.5 is 3.5, stored as 3; with the factor -0.5 rounding down would give -4 instead of
    // -3.
    EXPECT_EQ(std::get<int>(record[2]), 3);
    EXPECT_EQ(std::get<int>(record[3]), -3);             // toward zero
    EXPECT_FALSE(decoder.DecodeLine("1,1,1,5", record)); // beyond 32 bits: the line fails
}

TEST(Decoder, FixedColumns)
{
    CLayout layout;
    layout.Separation = 0;
    // Columns 3 to 6, which hold 1234 in the first line.
    layout.AddField(FixedField(Integer, 0, 3, 4));
    CDecoder decoder(layout);
    FieldValueMap record;
    EXPECT_TRUE(decoder.DecodeLine("ab1234cd", record));
    EXPECT_EQ(record, (FieldValueMap{{1, 1234}}));
    record.clear();
    // The line ends at column 4, inside the field: the value is left out, but the line still
    // counts as decoded.
    EXPECT_TRUE(decoder.DecodeLine("ab12", record));
    EXPECT_TRUE(record.empty());

    CLayout padded;
    padded.Separation = 0;
    // Three fields read the same five columns, which hold three blanks and 42. Padded like this
    // the integer and the colour give no value, while the real reads 42, so IDs 1 and 2 are
    // missing from the result.
    padded.AddField(FixedField(Integer, 0, 1, 5));
    padded.AddField(FixedField(Color, 200, 1, 5));
    padded.AddField(FixedField(Real, 32, 1, 5));
    // Columns 6 to 12 hold 7:30 between blanks, which is 7 * 3600 + 30 * 60 = 27000 seconds.
    padded.AddField(FixedField(Time, 105, 6, 7));
    padded.AddField(FixedField(Latitude, 14, 13, 6));
    padded.AddField(FixedField(Integer, 0, 19, 0)); // no length: ignored
    CDecoder paddedDecoder(padded);
    EXPECT_TRUE(paddedDecoder.DecodeLine("   42  7:30  -4.5 ", record));
    EXPECT_EQ(record, (FieldValueMap{{3, 42.0}, {4, 27000.0}, {5, -4.5}}));

    CLayout bad;
    bad.Separation = 0;
    // Columns count from 1, so a start of 0 lies before the line and fails it.
    bad.AddField(FixedField(Integer, 0, 0, 2));
    EXPECT_FALSE(CDecoder(bad).DecodeLine("12", record));
}

TEST(Decoder, LineEndsAndEightBitText)
{
    const std::string path = TempPath("ends.txt");
    // The carriage return before a line feed is dropped, and a line holding nothing else comes out
    // empty but is still returned. The single byte E9 becomes the two UTF-8 bytes C3 A9. The last
    // line needs no line feed.
    WriteAll(path, "a\r\nb\xE9\n\r\nlast");
    CLayout layout;
    layout.Separation = 44;
    layout.AddField(MakeField(Text));
    CDecoder decoder(path, layout);
    FieldValueMap record;
    std::vector<std::string> lines;
    while (decoder.ReadNextLine(record))
        lines.push_back(decoder.GetCurrentLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b\xC3\xA9", "", "last"}));
    std::filesystem::remove(path);
}
} // namespace

namespace
{
// Days from 1970-01-01 of a civil date (proleptic Gregorian), for the expectations below.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count to the year before, so that a leap day is the last day of the
    // counted year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days; subtracting 399 first makes the division round down for
    // negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 4 March gives 0 + 4 - 1 = 3.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 4 March 2021 the era is 5, the year in it 21 and the day in it 7673: 730485 + 7673 -
    // 719468 = 18690 days, or 1614816000 seconds.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

TEST(Decoder, TimesAndDatesByNotationText)
{
    // The first case is 10 * 3600 + 30 * 60 + 15.5 = 37815.5. The third shows that the letters
    // work without percent signs, and the dates that day and month need no leading zero.
    struct
    {
        ValueType type;
        const char* notation;
        const char* token;
        double secondsOfDayOrDate; // time: seconds of the day; date: seconds since 1970
    } const cases[] = {
        {Time, "%H:%M:%S", "10:30:15.5", 37815.5},
        {Time, "%M:%S", "5:30", 330},                  // components the notation does not mark count as 0
        {Time, "H:M", "7.9:59.9", 7 * 3600 + 59 * 60}, // hours and minutes truncated
        {Date, "%d/%m/%Y", "4/3/2021", 1614816000},
        {Date, "%Y/%m/%d", "2021/3/4", 1614816000},
    };
    for (const auto& c : cases)
    {
        CLayout layout;
        layout.Separation = 44;
        CField f = MakeField(c.type, 24); // any code below 100 (time) or 50 (date) reads the notation text
        f.FormatString = c.notation;
        layout.AddField(f);
        CDecoder decoder(layout);
        FieldValueMap record;
        const std::time_t now = std::time(nullptr);
        ASSERT_TRUE(decoder.DecodeLine(c.token, record)) << c.token;
        double want = c.secondsOfDayOrDate;
        if (c.type == Time)
        {
            // the time type's total seconds of that time on today's local date (day number from 1858-11-17)
            std::tm local{};
            localtime_r(&now, &local);
            // tm_year counts from 1900 and tm_mon from 0, so both are shifted; adding 40587 moves
            // the count from days since 1970 to days since 1858-11-17.
            const long long mjd = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                                static_cast<unsigned>(local.tm_mday)) +
                                  40587;
            want += static_cast<double>(mjd) * 86400.0;
        }
        EXPECT_DOUBLE_EQ(std::get<double>(record[1]), want) << c.token;
    }
    CLayout none;
    none.Separation = 44;
    CField empty = MakeField(Date, 24);
    // Percent signs and slashes only, with no letter for day, month or year.
    empty.FormatString = "%%//";
    none.AddField(empty);
    FieldValueMap record;
    EXPECT_FALSE(CDecoder(none).DecodeLine("2021/3/4", record)); // a notation without components fails
}
} // namespace
