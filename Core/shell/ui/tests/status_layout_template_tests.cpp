// The user-defined status layout file: reading, precedence, reload on change.
#include "Core/shell/ui/StatusLayoutTemplate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{

// Gives each test its own directory tree with two candidate paths, `first` under settings and
// `second` under XML. Only the directories are made here, so a test that skips Write exercises the
// case of no file at all.
class StatusLayoutFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests running in parallel processes out of each
        // other's directories.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("status_layout_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that ended before TearDown may have left files under the same name, and the
        // missing-file tests would then find them.
        std::filesystem::remove_all(dir);
        // An ofstream creates no directories, so without these two Write would produce no file and
        // last_write_time would throw.
        std::filesystem::create_directories(dir / "settings");
        std::filesystem::create_directories(dir / "XML");
        first = (dir / "settings" / "ControllerView.xml").string();
        second = (dir / "XML" / "ControllerView.xml").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes a file and gives it a distinct modification time.
    void Write(const std::string& path, const std::string& text, int secondsAgo = 100)
    {
        // The unnamed stream is closed at the end of this statement, so its data is flushed before
        // the time is set. A later flush would replace that time with the current one.
        std::ofstream(path, std::ios::binary) << text;
        // A larger secondsAgo means an older file. Tests that rewrite a path pass falling values,
        // such as 200 then 100, so the times differ however quickly the writes follow each other.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(secondsAgo));
    }

    std::filesystem::path dir;
    std::string first, second;
};

const char* const kStatusLayoutSample = R"(<?xml version="1.0"?>
<StatusLayout kind="4" layout="2">
  <Item id="1" colour="6"/>
  <Item id="4"/>
  <Item id="21" colour="2">Job #J &amp; more</Item>
</StatusLayout>
)";

} // namespace

TEST(StatusLayoutText, ParseAndFormatRoundTrip)
{
    Rux::Shell::sStatusLayoutContent content;
    ASSERT_TRUE(Rux::Shell::ParseStatusLayout(kStatusLayoutSample, content));
    EXPECT_EQ(content.kind, 4);
    EXPECT_EQ(content.layout, 2);
    ASSERT_EQ(content.items.size(), 3u);
    EXPECT_EQ(content.items[1], (Rux::Shell::sLayoutItem{4, "", 6})); // colour defaults to Blue
    EXPECT_EQ(content.items[2], (Rux::Shell::sLayoutItem{21, "Job #J & more", 2}));
    Rux::Shell::sStatusLayoutContent back;
    // Compares parsed content rather than text, so the formatter is free in its whitespace. The
    // bare ampersand now held in item 21 must be escaped again for this parse to succeed.
    ASSERT_TRUE(Rux::Shell::ParseStatusLayout(Rux::Shell::FormatStatusLayout(content), back));
    EXPECT_EQ(back.items, content.items);
    EXPECT_EQ(back.layout, 2);
}

TEST(StatusLayoutText, RefusesMalformedAndOversized)
{
    // One bad part refuses the whole text: the second entry has a valid kind, yet its single
    // unreadable id fails the parse.
    const char* bad[] = {
        "",
        "<StatusLayout kind=\"4\"><Item id=\"x\"/></StatusLayout>", // an id that is not a number
        "<StatusLayout layout=\"1\"/>",                             // no kind
        "<Other kind=\"4\"/>",
        "<StatusLayout kind=\"4\"><Item id=\"1\"></StatusLayout>", // not well formed
    };
    for (const char* text : bad)
    {
        Rux::Shell::sStatusLayoutContent content;
        EXPECT_FALSE(Rux::Shell::ParseStatusLayout(text, content)) << text;
    }
    std::string many = "<StatusLayout kind=\"4\">";
    // The inclusive bound writes kStatusLayoutMaxItems + 1 entries, one past the limit.
    for (std::size_t i = 0; i <= Rux::Shell::kStatusLayoutMaxItems; ++i)
        many += "<Item id=\"1\"/>";
    many += "</StatusLayout>";
    Rux::Shell::sStatusLayoutContent content;
    EXPECT_FALSE(Rux::Shell::ParseStatusLayout(many, content));
    // A layout value out of range reads as Normal.
    ASSERT_TRUE(Rux::Shell::ParseStatusLayout("<StatusLayout kind=\"4\" layout=\"9\"/>", content));
    EXPECT_EQ(content.layout, 0);
}

TEST_F(StatusLayoutFiles, SettingsFolderWinsOverTheProgramFolder)
{
    // Both files are valid and of kind 4, so only the order of the paths decides. Item 6 is only
    // in the first and item 4 only in the second, which also shows that the two are not merged.
    Write(first, "<StatusLayout kind=\"4\" layout=\"1\"><Item id=\"6\"/></StatusLayout>");
    Write(second, "<StatusLayout kind=\"4\" layout=\"3\"><Item id=\"4\"/></StatusLayout>");
    Rux::Shell::CStatusLayoutTemplate layout(first, second);
    EXPECT_TRUE(layout.IsLoaded());
    EXPECT_EQ(layout.GetLayout(), 1);
    EXPECT_FALSE(layout.ContainsItem(4));
    EXPECT_TRUE(layout.ContainsItem(6));
}

TEST_F(StatusLayoutFiles, AnotherKindFirstIsSkipped)
{
    // Well formed but of kind 3, so the search must go on to the second path, whose layout 3 is
    // the one expected.
    Write(first, "<StatusLayout kind=\"3\" layout=\"1\"><Item id=\"6\"/></StatusLayout>");
    Write(second, "<StatusLayout kind=\"4\" layout=\"3\"><Item id=\"4\"/></StatusLayout>");
    Rux::Shell::CStatusLayoutTemplate layout(first, second);
    EXPECT_EQ(layout.GetLayout(), 3);
    EXPECT_TRUE(layout.ContainsItem(4));
}

TEST_F(StatusLayoutFiles, MissingFilesLeaveItEmpty)
{
    Rux::Shell::CStatusLayoutTemplate layout(first, second);
    EXPECT_FALSE(layout.IsLoaded());
    EXPECT_EQ(layout.GetModificationTime(), 0);
    EXPECT_TRUE(layout.GetItems().empty());
    // No file before and none now counts as unchanged.
    EXPECT_FALSE(layout.ReloadIfChanged());
    Rux::Shell::CStatusLayoutTemplate none("", "");
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FALSE(none.Store({4, 4, {}}));
}

TEST_F(StatusLayoutFiles, ReloadOnlyWhenTheFileChanged)
{
    Write(first, "<StatusLayout kind=\"4\"><Item id=\"1\"/></StatusLayout>", 200);
    Rux::Shell::CStatusLayoutTemplate layout(first, second);
    ASSERT_TRUE(layout.ContainsItem(1));
    EXPECT_FALSE(layout.ReloadIfChanged());

    // Same length as the previous text, so the file size gives no hint of the change; the
    // modification time moves from 200 to 100 seconds ago.
    Write(first, "<StatusLayout kind=\"4\"><Item id=\"4\"/></StatusLayout>", 100);
    EXPECT_TRUE(layout.ReloadIfChanged());
    EXPECT_TRUE(layout.ContainsItem(4));

    // A damaged rewrite keeps what was loaded until the file is good again.
    Write(first, "<StatusLayout kind=\"4\"><Item", 50);
    EXPECT_FALSE(layout.Load(first));
    EXPECT_TRUE(layout.ContainsItem(4));

    std::filesystem::remove(first);
    // True reports a change, not a successful load, so callers need IsLoaded to tell the two
    // apart.
    EXPECT_TRUE(layout.ReloadIfChanged()); // both gone: cleared
    EXPECT_FALSE(layout.IsLoaded());
}

TEST_F(StatusLayoutFiles, StoreWritesTheSettingsFolderCopy)
{
    Rux::Shell::CStatusLayoutTemplate layout(first, second);
    // Neither file exists yet, so Store has to create the first one. The angle brackets in the
    // text must survive being written as XML.
    ASSERT_TRUE(layout.Store({4, 4, {{21, "Hello <#P>", 2}, {20, "", 6}}}));
    // Store leaves its own write to be noticed as a change; the checks below therefore read what
    // came back from the file.
    EXPECT_TRUE(layout.ReloadIfChanged());
    EXPECT_EQ(layout.GetLayout(), 4);
    ASSERT_EQ(layout.GetItems().size(), 2u);
    EXPECT_EQ(layout.GetItems()[0].text, "Hello <#P>");
    EXPECT_FALSE(std::filesystem::exists(second));
}
