/*
 * Checks the writer's bytes against stored reference files, against the reader and against a
 * reference script, and then what is left of an existing file when a save fails. Models come from
 * fixture_model or from reading a .ylm file, and go out through write_to_string, write_file or
 * write_to_stream. The comparisons need the files of the test data folder, and the round trip test
 * also runs python3. Failures of the atomic write are set through a test hook just before the save
 * that should meet them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "libraries/cad/file_writer.h"
#include "libraries/cad/payload_reader.h"
#include "libraries/core/file_open_error.h"
#include "platform/win32/AtomicFile.h"
#include "ylm_test_support.h"

using namespace Rux::cad;
using namespace Rux::ylm;
using namespace ylm_test;
using namespace std::string_literals;

namespace
{
const Rux::color red{1, 0, 0, 1};

// The small models of the python fixtures of the same names, built here by hand.
std::unique_ptr<group> fixture_model(const std::string& name)
{
    auto root = std::make_unique<group>();
    if (name == "empty_root")
        return root;
    // root takes over the new layer in push_back, so the raw pointer is only borrowed afterwards
    // and stays usable while root lives. A name that matches no branch below gives a root with one
    // empty layer.
    auto* layer = new group;
    root->push_back(layer);
    if (name == "colours" || name == "line_width")
    {
        auto* l = new line;
        if (name == "colours")
            l->color_properties.set(tag("lcol"), red);
        else
            l->double_properties.set(tag("lwid"), 0.0005);
        layer->push_back(l);
    }
    else if (name == "default_label")
        layer->push_back(new text_label);
    else if (name == "cloud_flag")
    {
        auto* c = new point_cloud;
        c->int_properties.set(cloud_flag_key, 1);
        layer->push_back(c);
    }
    else if (name == "custom_sorted")
    {
        // The map is ordered by key, so a is written before b whatever the order of these calls.
        auto& p = layer->add_point({});
        p.custom_attributes.set("b", "first");
        p.custom_attributes.set("a", "2");
    }
    return root;
}

std::string model_bytes(const std::string& file)
{
    std::istringstream in(file);
    return write_to_string(*read_model(in));
}

struct TempFolder
{
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and path
        // copies the result before pattern goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "ylm_writer_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};
} // namespace

TEST(YlmWriter, BytesMatchTheReferenceEncoder)
{
    for (const char* name : {"empty_root", "colours", "line_width", "default_label", "cloud_flag", "custom_sorted"})
    {
        const std::string expected = read_binary(testdata(std::string(name) + ".ylm"));
        EXPECT_EQ(write_to_string(*fixture_model(name)), expected) << name;
    }
    const std::string empty = write_to_string(group());
    // The root block starts after 8 bytes and takes the other 10. Its tag is stored lowest byte
    // first, so the letters of grup appear backwards.
    EXPECT_EQ(empty.size(), 18u);
    EXPECT_EQ(empty.substr(8, 4), "\x70\x75\x72\x67");

    // One colour word, two packings: the block colour and the property colour.
    line l;
    l.color_properties.set(tag("lcol"), red);
    const std::string colours = write_to_string(l);
    EXPECT_NE(colours.find(fixed(tag("Colr"), "\xff\x00\x00\xff"s)), std::string::npos);
    // The s suffix keeps the zero bytes: a plain literal would end before its first character. Red
    // is the third byte here but the first one in Colr.
    EXPECT_NE(colours.find(block(tag("lcol"), "\x00\x00\xff\xff"s)), std::string::npos);
    line thin;
    thin.double_properties.set(tag("lwid"), 0.0005);
    // Size holds the width times 1000 as a 32-bit float: 0.0005 becomes 0.5.
    EXPECT_NE(write_to_string(thin).find(fixed(tag("Size"), f32(0.5f))), std::string::npos);
    point_cloud cloud;
    cloud.int_properties.set(cloud_flag_key, 1);
    // The cloud flag shows in the 16-bit number after the tag, which is 3 here.
    EXPECT_EQ(write_to_string(cloud).substr(8, 6), le32(tag("pcld")) + le16(3));
}

TEST(YlmWriter, GroupBlocksAndTheStyleProperty)
{
    group g;
    g.string_properties.set(tag("name"), "A");
    g.int_properties.set(tag("lstx"), 4);
    const std::string bytes = write_to_string(g);
    EXPECT_NE(bytes.find(block(tag("layr"), "A")), std::string::npos);
    EXPECT_NE(bytes.find(block(tag("name"), "A")), std::string::npos);
    // Stored under the tag the readers know, so the value survives a round trip.
    EXPECT_NE(bytes.find(block(tag("lstx"), le32(4))), std::string::npos);
    std::istringstream in(bytes);
    EXPECT_EQ(read_model(in)->int_properties.value_or(tag("lstx"), 0), 4);
}

TEST(YlmWriter, EveryKindRoundTripsByteForByte)
{
    const std::string reference = read_binary(testdata("every_kind.ylm"));
    const std::string ours = model_bytes(reference);
    EXPECT_EQ(ours, reference);
    EXPECT_EQ(model_bytes(ours), ours);

    std::istringstream in(reference);
    const auto model = read_model(in);
    const auto& layer = dynamic_cast<const group&>(model->children.at(0));
    EXPECT_EQ(layer.string_properties.value_or(tag("name"), ""), "Layer 1");
    EXPECT_EQ(layer.children.size(), 7u);
    const auto& l = dynamic_cast<const line&>(layer.children.at(0));
    EXPECT_EQ(l.parts.size(), 6u);
    EXPECT_NEAR(l.double_properties.value_or(tag("lwid"), 0), 0.0005, 1e-12);
    const auto& mesh = dynamic_cast<const triangle_mesh&>(layer.children.at(5));
    EXPECT_EQ(mesh.mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.mesh.triangles.at(1), (std::array<std::uint32_t, 3>{1, 3, 2}));

    // The reference decoder reads what we write into the model it encoded.
    TempFolder folder;
    const std::string file = folder.path + "/ours.ylm";
    write_file(file, *model);
    const std::string command = "python3 " + std::string(RUX_TESTDATA_DIR) + "/../../tools/ylm_reference.py check " +
                                testdata("every_kind.json") + " " + file;
    // The result is the exit status, so a script that reports a difference and a python3 that
    // cannot be started both fail here.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(YlmWriter, FailedSavesLeaveTheOldFile)
{
    TempFolder folder;
    const std::string file = folder.path + "/model.ylm";
    write_file(file, *fixture_model("colours"));
    const std::string before = read_binary(file);

    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, ENOSPC);
    // A failed write and a failed create raise different exceptions: ios_base::failure for this
    // one, file_open_error for the next.
    EXPECT_THROW(write_file(file, group()), std::ios_base::failure);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Create, EACCES);
    EXPECT_THROW(write_file(file, group()), Rux::file_open_error);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, 0);
    EXPECT_EQ(read_binary(file), before);
    // The default iterator marks the end. One entry means that neither failed save left a
    // temporary file next to model.ylm.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);

    EXPECT_THROW(write_file(folder.path + "/missing/model.ylm", group()), Rux::file_open_error);

    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    try
    {
        write_to_stream(failed, group());
        // Reached only when nothing was thrown. The text is compared below because other errors,
        // ios_base::failure among them, are runtime_errors too.
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "cannot open stream for writing");
    }
    std::ostringstream good;
    write_to_stream(good, group());
    EXPECT_EQ(good.str(), read_binary(testdata("empty_root.ylm")));
}
