/*
 * Checks Rux::Json: parsing text and files, finding or creating nodes by slash-separated pointers,
 * and reading enumerations from a schema. Parse builds a Json::Value tree; Find and Resolve walk
 * it element by element and return a reference into it, so the tree must outlive the result.
 * Errors arrive as exceptions, whose types and often exact texts are part of what is tested.
 */
#include "libraries/core/Json.h"
#include "libraries/core/file_open_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace J = Rux::Json;

namespace
{
// The id 5 occurs once as a string and twice as a number, and a bare 7 stands among the objects. A
// search by member must therefore compare types, take the first match and step over elements that
// are no objects.
const char* kDoc = R"({
  // comments are accepted
  "name": "doc",
  "list": [10, 20, 30],
  "objs": [ {"id": "5", "v": "string five"}, {"id": 5, "v": "number five"}, {"id": 5, "v": "second"},
            7, {"k": {"deep": true}} ],
  "nested": {"a": {"b": [1, {"c": "x"}]}}
})";
}

TEST(JsonPointer, Lookups)
{
    const Json::Value root = J::Parse(kDoc);
    struct Case
    {
        const char* pointer;
        const char* expected; // compact text of the node
    };
    // The leading slash and one trailing slash are optional, and negative indexes count from the
    // end, so -1 is 30 and -3 is 10. In a name=value element the value is read as JSON: "5" in
    // quotes finds the string and a bare 5 the number.
    const Case cases[] = {
        {"", R"("doc")"}, // replaced below: the root itself
        {"/name", R"("doc")"},
        {"name", R"("doc")"},
        {"/name/", R"("doc")"},
        {"/list/0", "10"},
        {"/list/-1", "30"},
        {"/list/-3", "10"},
        {"/list/2", "30"},
        {"/list/1abc", "20"}, // leading digits
        {"/objs/id=\"5\"/v", R"("string five")"},
        {"/objs/id=5/v", R"("number five")"},
        {"/objs/k={\"deep\":true}", R"({"k":{"deep":true}})"},
        {"/nested/a/b/1/c", R"("x")"},
        {"/nested/a/b/-1/c/", R"("x")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pointer);
        if (std::string(c.pointer).empty())
        {
            // Comparing addresses proves that the root itself comes back and not a copy.
            EXPECT_EQ(&J::Find(root, c.pointer), &root);
            continue;
        }
        EXPECT_EQ(J::ToString(J::Find(root, c.pointer)), c.expected);
    }
}

TEST(JsonPointer, Errors)
{
    const Json::Value root = J::Parse(kDoc);
    // Three elements allow indexes from -3 to 2. A number too large for an integer also counts as
    // not found, and so does a step into a plain string.
    for (const char* p : {"/list/3", "/list/-4", "/list/99999999999999999999", "/missing", "/name/x", "/objs/id=6",
                          "/objs/id=\"6\"", "/objs/nothing=1", "/nested/a/b/1/c/z"})
    {
        SCOPED_TRACE(p);
        try
        {
            J::Find(root, p);
            FAIL() << "found";
        }
        catch (const J::Not_found& e)
        {
            EXPECT_STREQ(e.what(), "element could not be found");
        }
    }
    try
    {
        // An empty element is refused in the middle of a pointer, though a trailing slash is
        // accepted.
        J::Find(root, "/nested//a");
        FAIL();
    }
    catch (const J::Pointer_error& e)
    {
        EXPECT_STREQ(e.what(), "Empty element found in JSON pointer /nested//a");
    }
    // With no leading digit there is no index to read, unlike "1abc" above, which gives 1.
    EXPECT_THROW(J::Find(root, "/list/abc"), std::invalid_argument);
    EXPECT_THROW(J::Find(root, "/objs/id=bad json"), J::Parse_error);
}

TEST(JsonPointer, ResolveCreates)
{
    Json::Value root;
    // The root starts as null; with true, missing levels are made into objects on the way, and the
    // assignment writes through the returned reference.
    J::Resolve(root, "/a/b", true) = 3;
    EXPECT_EQ(J::ToString(root), R"({"a":{"b":3}})");
    J::Resolve(root, "/a/c/", true) = "x";
    EXPECT_EQ(J::ToString(root), R"({"a":{"b":3,"c":"x"}})");
    EXPECT_THROW(J::Resolve(root, "/a/d", false), J::Not_found);
    EXPECT_THROW(J::Resolve(root, "/a/b/c", true), J::Not_found); // a number has no members
    Json::Value& b = J::Resolve(root, "a/b", false);
    b = 4;
    EXPECT_EQ(root["a"]["b"].asInt(), 4);
    // Splitting keeps the empty parts, including those outside the first and last slash.
    EXPECT_EQ(J::SplitPointer("/a//b/"), (std::vector<std::string>{"", "a", "", "b", ""}));
}

TEST(JsonParse, ErrorsAndFiles)
{
    try
    {
        J::Parse("{\"a\": }");
        FAIL();
    }
    catch (const J::Parse_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("could not parse JSON: ", 0), 0u);
        // The fixed prefix has 22 characters, so a longer text must also carry the parser's own
        // message.
        EXPECT_GT(std::string(e.what()).size(), 22u);
        EXPECT_EQ(e.source, "{\"a\": }");
    }
    const auto dir = std::filesystem::temp_directory_path();
    const auto good = dir / ("json_good_" + std::to_string(getpid()) + ".json");
    const auto bad = dir / ("json_bad_" + std::to_string(getpid()) + ".json");
    std::ofstream(good) << "{\"x\": [1, 2.5, \"t\", null, true]}\n";
    std::ofstream(bad) << "[1, 2";
    EXPECT_EQ(J::ToString(J::ParseFile(good.string())), R"({"x":[1,2.5,"t",null,true]})");
    try
    {
        J::ParseFile(bad.string());
        FAIL();
    }
    catch (const J::Parse_error& e)
    {
        // ParseFile wraps the error from parsing the text, which doubles the prefix, and source
        // now holds the path instead of the text.
        EXPECT_EQ(std::string(e.what()).rfind("could not parse JSON: could not parse JSON: ", 0), 0u);
        EXPECT_EQ(e.source, bad.string());
    }
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

TEST(JsonEnumeration, FromDefinitionAndSchema)
{
    const Json::Value schema = J::Parse(R"({
      "definitions": {"colour": {"enum": ["A", "B"]}},
      "properties": {
        "mode": {"enum": ["A", "B"], "enum_values": [10, 20]},
        "rows": {"type": "array", "items": {"properties": {"kind": {"enum": ["x", "y", "z"]}}}},
        "bad": {"enum": ["A", "B"], "enum_values": [1]},
        "none": {"type": "string"}
      }
    })");
    // This one is found under definitions, the others under properties. Without enum_values a
    // name's value is its position, so A is 0 and B is 1.
    J::Enumeration colour = J::Enumeration::FromSchema(schema, "colour");
    EXPECT_EQ(colour.ValueOf("A"), 0);
    EXPECT_EQ(colour.ValueOf("B"), 1);
    J::Enumeration mode = J::Enumeration::FromSchema(schema, "mode");
    EXPECT_EQ(mode.ValueOf("A"), 10);
    EXPECT_EQ(mode.ValueOf("B"), 20);
    try
    {
        mode.ValueOf("C");
        FAIL();
    }
    catch (const J::Enum_error& e)
    {
        EXPECT_STREQ(e.what(), "'C' is not a valid value for mode");
    }
    EXPECT_THROW(mode.ValueOf("a"), J::Enum_error); // case-sensitive
    // The path passes through the array's items without naming them, and a dot separates as well
    // as a slash.
    for (const char* path : {"rows/kind", "rows.kind"})
        EXPECT_EQ(J::Enumeration::FromSchema(schema, path).ValueOf("z"), 2) << path;
    // Built directly, an enumeration without names or with unequal counts raises its own message,
    // as the cases below show; FromSchema reports both as an unknown enum with the path.
    for (const char* path : {"rows/other", "missing", "bad", "none"})
    {
        try
        {
            J::Enumeration::FromSchema(schema, path);
            FAIL() << path;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown enum '") + path + "'");
        }
    }
    try
    {
        J::Enumeration("e", J::Parse(R"({"type": "string"})"));
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "No 'enum' field in enumeration definition e");
    }
    try
    {
        // An empty enum_values still counts as given, one name against no values, and does not
        // fall back to positions.
        J::Enumeration("e", J::Parse(R"({"enum": ["a"], "enum_values": []})"));
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "'enum' and 'enum_values' should have the same number of elements in e");
    }
}

TEST(JsonParse, FileWithByteOrderMark)
{
    const auto path = std::filesystem::temp_directory_path() / ("json_bom_" + std::to_string(getpid()) + ".json");
    // UTF-16 little endian: a 2-byte mark and 7 characters of 2 bytes make 16. The length is
    // passed because the zero bytes would otherwise end the string, and the literal is split so
    // that "\0" followed by 1 is not read as one octal escape.
    std::ofstream(path, std::ios::binary) << std::string("\xFF\xFE{\0\"\0a\0\"\0:\0"
                                                         "1\0}\0",
                                                         16);
    EXPECT_EQ(J::ToString(J::ParseFile(path.string())), R"({"a":1})");
    std::filesystem::remove(path);
}

TEST(JsonParse, MissingFileRaisesOpenError)
{
    // A file that cannot be opened has its own exception type, so callers can tell it from bad
    // content.
    EXPECT_THROW(J::ParseFile("/nonexistent/folder/file.json"), Rux::file_open_error);
}
