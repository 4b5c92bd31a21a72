// Which parts the start removes as left by a split that was not made: only a
// part holding the template alone, named as the next part after a recorded
// one, in no pass and not the database opened; everything else stays.
#include <gtest/gtest.h>

#include "Core/app/UnmadeSplitParts.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/database/DbHeartbeatRecording.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using doctest_fixture::ScratchDir;

namespace
{
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace

TEST(UnmadeSplitParts, OnlyATemplatePartAfterARecordedOneInNoPassIsRemoved)
{
    ScratchDir made;
    ASSERT_TRUE(doctest_template::WriteTemplate(made.File("t.db")));
    const auto t = doctest_fixture::FileBytes(made.File("t.db"));
    const std::vector<uint8_t> templateImage(t.begin(), t.end());
    std::vector<SYSTEMTIME> epochs(3);
    for (auto& e : epochs)
        GetSystemTime(&e);
    const std::vector<uint8_t> recorded = DbRecordingWithHeartbeats(templateImage, epochs);
    const std::vector<uint8_t> empty = DbRecordingWithHeartbeats(templateImage, {});
    ASSERT_FALSE(recorded.empty());
    ASSERT_FALSE(empty.empty());

    const std::string folder = made.File("Database");
    std::filesystem::create_directory(folder);
    struct sFile
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool removed;
    };
    const std::vector<sFile> files = {
        {"Line - 0001.db", &recorded, false},
        {"Line - 0002.db", &templateImage, true},  // the unmade split's part
        {"Line - 0003.db", &templateImage, false}, // after a template, not a recording
        {"Named - 0001.db", &recorded, false},
        {"Named - 0002.db", &templateImage, false}, // a pass names it
        {"Kept - 0001.db", &recorded, false},
        {"Kept - 0002.db", &templateImage, false}, // the database opened
        {"Empty - 0001.db", &recorded, false},
        {"Empty - 0002.db", &empty, false},         // a recording that holds no heartbeat
        {"First - 0001.db", &templateImage, false}, // no part before it
        {"Template.db", &templateImage, false},
        {"Other - 0002.txt", &templateImage, false},
    };
    for (const sFile& f : files)
        WriteBytes(folder + "/" + f.name, *f.bytes);

    const std::vector<std::string> removed =
        Rux::App::RemoveUnmadeSplitParts(folder, {"Named - 0002.db"}, folder + "/Kept - 0002.db");
    EXPECT_EQ(removed, std::vector<std::string>{folder + "/Line - 0002.db"});
    for (const sFile& f : files)
        EXPECT_EQ(std::filesystem::exists(folder + "/" + f.name), !f.removed) << f.name;
}
