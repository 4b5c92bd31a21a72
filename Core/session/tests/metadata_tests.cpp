/*
 * Checks how project metadata survives being read and saved through Rux::ProjectFile, each test
 * working on a rux.project file in its own temporary folder. The tests write raw text, change
 * values through the object and then compare the raw text or read it with a second object.
 * Together they pin down that a save merges into what is on disk, raises a lower version to 100
 * but keeps a higher one, and leaves a file it cannot parse alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/session/ProjectFile.h"
#include "Core/session/tests/session_test_support.h"

using session_test::ReadAll;
using session_test::TempFolder;
using session_test::WriteAll;

TEST(MetadataFile, NewFileHoldsTheFiveTextsThenTheVersion)
{
    TempFolder folder;
    const std::string path = folder / "rux.project";
    {
        Rux::ProjectFile file(path);
        EXPECT_FALSE(file.failed());
        // A missing file is no failure: its values are simply absent, which differs from the empty
        // texts set next.
        EXPECT_FALSE(file.description().has_value());
        file.description("");
        file.user("");
        file.survey_type("");
        file.crs_wkt("");
        file.job_number("");
        EXPECT_TRUE(file.save());
    }
    const std::string text = ReadAll(path);
    EXPECT_NE(std::string::npos, text.find("encoding=\"utf-8\""));
    // The opening tags are left unclosed, so an empty element matches whether it is written as a
    // pair or self-closed.
    const char* order[] = {"<description", "<user",       "<survey_type",
                           "<crs_wkt",     "<job_number", "<version>100</version>"};
    // Each search starts where the last element was found, so an element out of order is not
    // found.
    size_t at = 0;
    for (const char* element : order)
    {
        SCOPED_TRACE(element);
        size_t found = text.find(element, at);
        ASSERT_NE(std::string::npos, found);
        at = found;
    }
}

TEST(MetadataFile, ForeignElementsAndOtherProgramsEntriesSurvive)
{
    TempFolder folder;
    const std::string path = folder / "rux.project";
    WriteAll(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<creation_app>Planner</creation_app>\n"
                   "<creation_date_time>45000.25</creation_date_time>\n<description>\n  Route A \n</description>\n"
                   "<vessel>Ocean One</vessel>\n<version>3</version>\n");
    Rux::ProjectFile file(path);
    EXPECT_EQ(3, file.version());
    // The line breaks and spaces around the text are trimmed on reading.
    EXPECT_EQ("Route A", file.description().value_or("?"));
    EXPECT_EQ("Planner", file.creation_app().value_or("?"));
    EXPECT_DOUBLE_EQ(45000.25, file.creation_date_time().value_or(0));
    // Set before the other program writes, so the save has to combine this pending value with a
    // newer file.
    file.user("Anna");
    // Another program writes meanwhile; the save merges into its file.
    WriteAll(path, ReadAll(path) + "<last_opened_app>Viewer</last_opened_app>\n");
    ASSERT_TRUE(file.save());
    Rux::ProjectFile again(path);
    EXPECT_EQ("Anna", again.user().value_or("?"));
    EXPECT_EQ("Viewer", again.last_opened_app().value_or("?"));
    EXPECT_EQ(100, again.version());
    EXPECT_NE(std::string::npos, ReadAll(path).find("<vessel>Ocean One</vessel>"));
}

TEST(MetadataFile, HigherVersionIsKept)
{
    TempFolder folder;
    const std::string path = folder / "rux.project";
    WriteAll(path, "<version>250</version>");
    {
        // The object goes out of scope before the file is read again, so anything its destructor
        // writes is part of the result.
        Rux::ProjectFile file(path);
        file.job_number("J");
    }
    EXPECT_EQ(250, Rux::ProjectFile(path).version());
}

TEST(MetadataFile, UnchangedValuesDoNotRewriteTheFile)
{
    TempFolder folder;
    const std::string path = folder / "rux.project";
    // It has no version element or XML header, so even a save with equal values would show in the
    // comparison.
    const std::string original = "<user>Anna</user>";
    WriteAll(path, original);
    {
        Rux::ProjectFile file(path);
        file.user("Anna");
    }
    EXPECT_EQ(original, ReadAll(path));
}

TEST(MetadataFile, UnreadableFileIsNeitherReadNorWritten)
{
    TempFolder folder;
    const std::string path = folder / "rux.project";
    // The closing tag is cut off, so the text cannot be parsed.
    const std::string broken = "<user>Anna</use";
    WriteAll(path, broken);
    {
        Rux::ProjectFile file(path);
        EXPECT_TRUE(file.failed());
        EXPECT_FALSE(file.user().has_value());
        // A value set after a failed read must not reach the disk: save returns false and the
        // broken text stays byte for byte.
        file.user("Ben");
        EXPECT_FALSE(file.save());
    }
    EXPECT_EQ(broken, ReadAll(path));
}
