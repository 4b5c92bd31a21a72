/*
 * Checks how the kind of a model file is found and used: from its extension, from a stored
 * FileType attribute and from the content of the model. Kinds are single bits that can be combined
 * into masks, with 0 for a general file and 4096 where nothing fits. Models are built as bytes or
 * as objects, and the functions working on files are held against those working in memory. Reading
 * of whole groups, of single objects and of annotation lists is covered too, with the result on
 * bad input.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libraries/cad/annotations.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_types.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/read_error.h"
#include "libraries/cad/tag.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/core/file_open_error.h"
#include "ylm_test_support.h"

using namespace Rux::ylm;
using Rux::cad::tag;
using namespace ylm_test;

namespace
{
// A fresh directory for one test, deleted by the destructor, so it also goes when a failed ASSERT
// leaves the test early.
struct KindsFolder
{
    KindsFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ylm_kinds_XXXXXX").string();
        // mkdtemp replaces the six X in place with a unique ending and makes the directory, so it
        // needs the writable buffer of a string.
        path = mkdtemp(pattern.data());
    }
    ~KindsFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

void write_kinds_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A layer named "L" holding one named point.
std::string one_layer_file()
{
    // Built from the inside out: this point goes into the layer, and the layer into the outer
    // group. The result has no file header; callers that want a whole file pass it through
    // file_of.
    const std::string point = container(tag("icon"), block(tag("name"), "P") + fixed(tag("Idnr"), le32(2)) +
                                                         block(tag("pos3"), f64(1) + f64(2) + f64(3)));
    const std::string layer = container(tag("grup"), block(tag("name"), "L") + fixed(tag("Idnr"), le32(1)) + point);
    return container(tag("grup"), layer);
}
} // namespace

TEST(YlmKinds, ExtensionsAndKinds)
{
    const struct
    {
        const char16_t* path;
        // The part after the last dot decides, in any case, and has to match as a whole: ylmlinex
        // is unknown and gives 4096. A dot in a directory's name does not count, as in
        // dir.ylmline/x.
        std::int32_t kind;
    } cases[] = {{u"a.YLMLINE", 1},    {u"b.yldhom", 32},    {u"c.ylm", 0},       {u"d.txt", 4096},
                 {u"e", 4096},         {u"f.ylmback", 2},    {u"g.YlmDes", 4},    {u"h.ylmanno", 8},
                 {u"i.ylmvom", 16},    {u"j.ylmarea", 64},   {u"k.ylmcont", 128}, {u"dir.ylmline/x", 4096},
                 {u"/p/q.r/s.ylm", 0}, {u"t.ylmlinex", 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(file_kind_from_extension(std::u16string(c.path)), c.kind) << std::string(c.path, c.path + 3);

    EXPECT_STREQ(file_extension(4096), "ylm");
    // 3 is 1 + 2, and a mix of kinds has no extension of its own, so it falls back to the general
    // one.
    EXPECT_STREQ(file_extension(3), "ylm");
    EXPECT_STREQ(file_extension(0), "ylm");
    EXPECT_STREQ(file_extension(1), "ylmline");
    EXPECT_STREQ(file_extension(32), "yldhom");
    for (std::int32_t kind : {0, 1, 2, 4, 8, 16, 32, 64, 128, 4096, 7})
        EXPECT_EQ(Rux::to_utf8(file_extension_w(kind)), file_extension(kind));
}

TEST(YlmKinds, DialogFilters)
{
    // Without a description each known bit gives an entry, so 65, which is 1 + 64, gives two. With
    // a description there is a single entry, and the mix 3 gets the general pattern. Unknown bits
    // add nothing, and terminate appends one more bar, even to an empty filter.
    const struct
    {
        std::int32_t kinds;
        bool terminate;
        const char* description;
        const char* expected;
    } cases[] = {
        {65, false, "", "Line Planning Files (*.ylmline)|*.ylmline|Area Files (*.ylmarea)|*.ylmarea|"},
        {65, true, "", "Line Planning Files (*.ylmline)|*.ylmline|Area Files (*.ylmarea)|*.ylmarea||"},
        {4, false, "Design Model Files", "Design Model Files (*.ylmdes)|*.ylmdes|"},
        {4096, false, "", "YLM Files (*.ylm)|*.ylm|"},
        {1, false, "YLM Files", "YLM Files (*.ylmline)|*.ylmline|"},
        {1, true, "YLM Files", "YLM Files (*.ylmline)|*.ylmline||"},
        {0, false, "", ""},
        {0, true, "", "|"},
        {256 | 2048 | 8192, false, "", ""},
        {3, false, "Both", "Both (*.ylm)|*.ylm|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_dialog_filter(c.kinds, c.terminate, c.description), c.expected) << c.kinds;

    // Qt wants the entries joined by two semicolons, the pattern standing just once, in the
    // brackets.
    EXPECT_EQ(file_dialog_filter_qt(65), "Line Planning Files (*.ylmline);;Area Files (*.ylmarea)");
    EXPECT_EQ(file_dialog_filter_qt(4, "Design Model Files"), "Design Model Files (*.ylmdes)");
}

TEST(YlmKinds, ReadGroupFromMemoryAndFromTheFileGiveTheSameModel)
{
    KindsFolder folder;
    const std::string model = file_of(one_layer_file());
    const std::string filler_header = le32(tag("zzzz")) + le16(0) + le32(0);
    std::string expected;
    // One byte below the limit and exactly at it, the two sides on which the way of reading
    // changes.
    for (std::uint64_t size : {in_memory_limit - 1, in_memory_limit})
    {
        // An unknown top-level block pads the file to the size; the reader skips it.
        const std::size_t padding = std::size_t(size) - model.size() - filler_header.size();
        // The filler's header takes 10 bytes: 4 of tag, 2 of flags and 4 of size. Padding is what
        // remains of the wanted size after the model and this header.
        const std::string bytes =
            model + le32(tag("zzzz")) + le16(0) + le32(std::uint32_t(padding)) + std::string(padding, '\0');
        ASSERT_EQ(bytes.size(), size);
        const std::string path = folder.file("big.ylm");
        write_kinds_file(path, bytes);
        Rux::cad::group root;
        read_group(path, root);
        const std::string written = write_to_string(root);
        // The first round supplies the text that the second is compared with; the count of
        // children below also keeps two empty models from passing as equal.
        if (expected.empty())
            expected = written;
        EXPECT_EQ(written, expected) << size;
        ASSERT_EQ(root.children.size(), 1u);
        std::filesystem::remove(path);
    }
}

TEST(YlmKinds, ReadGroupErrors)
{
    KindsFolder folder;
    Rux::cad::group root;
    EXPECT_THROW(read_group(folder.file("missing.ylm"), root), Rux::file_open_error);
    write_kinds_file(folder.file("text.ylm"), "not a model");
    EXPECT_THROW(read_group(folder.file("text.ylm"), root), Rux::ylm::read_error);
    // Neither failed call may leave a partly read model in the caller's group.
    EXPECT_TRUE(root.children.empty());
}

TEST(YlmKinds, ReadPrimitiveKeepsTheLastObject)
{
    const std::string first = container(tag("icon"), block(tag("name"), "first"));
    const std::string second = container(tag("line"), block(tag("name"), "second"));
    // The name block before the objects belongs to none of them and is ignored. Of the two objects
    // the later one is returned, which both its type and its name show.
    std::istringstream two(header_bytes() + block(tag("name"), "orphan") + first + second);
    const auto p = read_primitive(two);
    ASSERT_TRUE(dynamic_cast<Rux::cad::line*>(p.get()));
    EXPECT_EQ(p->string_properties.value_or(tag("name"), ""), "second");

    std::istringstream none(header_bytes() + block(tag("name"), "x"));
    EXPECT_EQ(read_primitive(none), nullptr);

    // The triangle refers to vertices 0, 1 and 2, but the container brings no block of vertices,
    // so the object is refused.
    std::istringstream broken(header_bytes() + container(tag("tmsh"), block(tag("trgs"), le32(0) + le32(1) + le32(2))));
    EXPECT_THROW(read_primitive(broken), Rux::ylm::read_error);
}

TEST(YlmTypes, KindNames)
{
    // For a mask of several bits one name has to win: Background, 2, gives way to 1, 32 and 128,
    // and 24, which is 16 + 8, is named after the 8.
    const struct
    {
        std::int32_t mask;
        const char* name;
    } names[] = {{0, "Unknown"},   {3, "Lineplanning"}, {2, "Background"}, {34, "Horizontal_correction_model"},
                 {256, "Unknown"}, {130, "Bathymetry"}, {24, "Annotation"}};
    for (const auto& c : names)
        EXPECT_EQ(kind_name(c.mask), c.name) << c.mask;
    const struct
    {
        const char* name;
        // Case is ignored, but the whole name must match: AREAS is known and Area is not. The word
        // unknown gives 0, unlike a name that is not known, which gives 4096.
        std::int32_t kind;
    } kinds[] = {{"AREAS", 64}, {"Area", 4096}, {"unknown", 0}, {"background", 2}, {"Design_Model", 4}, {"", 4096}};
    for (const auto& c : kinds)
        EXPECT_EQ(kind_from_name(c.name), c.kind) << c.name;
}

TEST(YlmTypes, KindsFromContent)
{
    using namespace Rux::cad;
    group empty;
    // 67 is 64 + 2 + 1: an empty model could be any of these, and the single answer is then 64.
    EXPECT_EQ(possible_kinds(empty), 67);
    EXPECT_EQ(kind_from_content(empty), 64);

    group contours;
    auto layer = std::make_unique<group>();
    layer->string_properties.set(tag("name"), "CONTOURS");
    layer->push_back(std::make_unique<text_label>());
    contours.push_back(std::move(layer));
    EXPECT_EQ(kind_from_content(contours), 128);

    group labels;
    labels.custom_attributes.set("FileType", "design_model");
    auto sub = std::make_unique<group>();
    sub->push_back(std::make_unique<text_label>());
    labels.push_back(std::move(sub));
    // The FileType attribute has no say here: the label in an unnamed layer fits no kind, although
    // the attribute names one.
    EXPECT_EQ(possible_kinds(labels), 4096);

    group geoid;
    auto points = std::make_unique<group>();
    points->string_properties.set(tag("name"), "GEOIDPOINTS");
    points->push_back(std::make_unique<triangle_mesh>());
    geoid.push_back(std::move(points));
    EXPECT_EQ(kind_from_content(geoid), 16);
    EXPECT_EQ(possible_kinds(geoid), 2 | 16 | 4);

    group planned;
    planned.push_back(std::make_unique<group>());
    static_cast<group&>(planned.children[0]).add_point({});
    EXPECT_EQ(kind_from_content(planned), 1);
    // Returns whether the model was changed. The mask of possible kinds is stored under the name
    // of one kind, so asking for kind 1 afterwards changes nothing.
    EXPECT_TRUE(set_file_type(planned, possible_kinds(planned)));
    EXPECT_EQ(planned.custom_attributes.value_or("FileType", ""), "Lineplanning");
    EXPECT_FALSE(set_file_type(planned, 1));

    // The file forms read the model and judge it the same; a file that
    // cannot be read raises the reader's error.
    KindsFolder folder;
    for (const auto& [name, model] : {std::pair<const char*, const group*>{"contours", &contours},
                                      {"geoid", &geoid},
                                      {"planned", &planned},
                                      {"empty", &empty}})
    {
        SCOPED_TRACE(name);
        const std::string path = folder.file(std::string(name) + ".ylm");
        Rux::ylm::write_file(path, *model);
        EXPECT_EQ(kind_from_content_of_file(path), kind_from_content(*model));
        EXPECT_EQ(possible_kinds_of_file(path), possible_kinds(*model));
    }
    write_kinds_file(folder.file("cut.ylm"), one_layer_file().substr(0, 20));
    EXPECT_ANY_THROW(kind_from_content_of_file(folder.file("cut.ylm")));
    EXPECT_ANY_THROW(possible_kinds_of_file(folder.file("missing.ylm")));
}

TEST(YlmTypes, UniqueChildNames)
{
    using namespace Rux::cad;
    group g;
    for (const char* name : std::vector<const char*>{"x", "x", "x", "x_1", nullptr, nullptr})
    {
        auto child = std::make_unique<group>();
        if (name)
            child->string_properties.set(tag("name"), name);
        g.push_back(std::move(child));
    }
    make_child_names_unique(g);
    // The second and third x get the number of earlier ones: x_1 and x_2. A missing name counts as
    // an empty one, so the second unnamed child becomes _1 while the first is left without a name
    // property.
    const char* expected[] = {"x", "x_1", "x_2", "x_1", nullptr, "_1"};
    for (std::size_t i = 0; i < g.children.size(); ++i)
    {
        const auto& props = g.children[i].string_properties;
        if (expected[i])
            EXPECT_EQ(props.value_or(tag("name"), "?"), expected[i]) << i;
        else
            EXPECT_FALSE(props.contains(tag("name"))) << i;
    }
}

TEST(YlmTypes, FileTypeOnDisk)
{
    KindsFolder folder;
    const std::string path = folder.file("plan.ylmline");
    write_kinds_file(path, file_of(one_layer_file()));
    EXPECT_FALSE(extension_matches_type(path)); // no "FileType": a background
    // True means that the file was changed; the same call two lines on finds the type already
    // stored and returns false.
    EXPECT_TRUE(set_file_type_of_file(path, 1));
    EXPECT_TRUE(extension_matches_type(path));
    EXPECT_FALSE(set_file_type_of_file(path, 1));
    // Retyping changes both the stored type and the extension, so the file moves. Callers must go
    // on with the returned path, as the old one no longer exists.
    const std::string moved = retype_file(path, 64);
    EXPECT_EQ(moved, folder.file("plan.ylmarea"));
    EXPECT_TRUE(extension_matches_type(moved));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A file that is missing counts as a mismatch and raises no error.
    EXPECT_FALSE(extension_matches_type(folder.file("missing.ylmarea")));
}

TEST(YlmAnnotations, ListOrNothing)
{
    using Rux::Annotations::parse_annotations;
    const auto one = parse_annotations(
        R"({"Annotations":[{"ID":7,"Name":"A","Description":"a","LinkedFiles":["f1","f2"],"Other":1}]})");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].ID, 7);
    EXPECT_EQ(one[0].Name, "A");
    EXPECT_EQ(one[0].Description, "a");
    EXPECT_EQ(one[0].LinkedFiles, (std::vector<std::string>{"f1", "f2"}));

    // An ID may also be written as text, and LinkedFiles may be left out, which gives an empty
    // list.
    const auto text_id = parse_annotations(R"({"Annotations":[{"ID":"12","Name":"B","Description":"b"}]})");
    ASSERT_EQ(text_id.size(), 1u);
    EXPECT_EQ(text_id[0].ID, 12);
    EXPECT_TRUE(text_id[0].LinkedFiles.empty());

    // One bad entry discards the whole list: in the fourth text the second entry lacks its
    // description, and the sound first one is dropped with it. Malformed JSON gives an empty list
    // as well, not an exception.
    for (const char* empty : {"", R"({"Annotations":[]})", R"({"Annotations":[{"ID":"x","Name":"","Description":""}]})",
                              R"({"Annotations":[{"ID":1,"Name":"A","Description":"a"},{"ID":2,"Name":"B"}]})",
                              R"({"Other":1})", "{not json"})
        EXPECT_TRUE(parse_annotations(empty).empty()) << empty;

    Rux::cad::point_3d p;
    EXPECT_TRUE(Rux::Annotations::read_annotations(p).empty());
    // The entries may also stand in an object under names of their own instead of in an array.
    p.string_properties.set(tag("info"), R"({"Annotations":{"first":{"ID":1,"Name":"N","Description":"D"}}})");
    ASSERT_EQ(Rux::Annotations::read_annotations(p).size(), 1u);
}
