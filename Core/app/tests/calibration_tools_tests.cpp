// The calibration menu offers the installed tools only; the processing
// program starts with the project folder as one argument.
#include "Core/app/CalibrationTools.h"
#include "Core/app/tests/doc_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

TEST(CalibrationTools, OnlyInstalledToolsAreOffered)
{
    // The callback maps a role to its program's path, and an empty path means not installed. Three
    // menu entries share the Fix role, so one path yields three tools.
    const auto onlyFix = [](Rux::App::eCalibrationToolRole role) {
        return role == Rux::App::eCalibrationToolRole::Fix ? std::string("/opt/tools/fix") : std::string();
    };
    const auto tools = Rux::App::BuildCalibrationTools(onlyFix);
    // The count has to be asserted before the loop, which indexes up to 2.
    ASSERT_EQ(tools.size(), 3u);
    const struct
    {
        const char* text;
        int type, icon;
    } expected[] = {{"Position Fix", 1, 2}, {"Establishment Fix", 2, 1}, {"Rig Position Fix", 3, 3}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(tools[i].menuText, expected[i].text);
        EXPECT_EQ(tools[i].calibrationType, expected[i].type);
        EXPECT_EQ(tools[i].iconIndex, expected[i].icon);
        EXPECT_EQ(tools[i].leading, 0);
        EXPECT_EQ(tools[i].further, 0);
        EXPECT_EQ(tools[i].executable, "/opt/tools/fix");
    }
    // With a path for every role nothing is filtered out, which gives the full list of seven; its
    // two ends are checked.
    const auto all = Rux::App::BuildCalibrationTools([](Rux::App::eCalibrationToolRole) { return std::string("t"); });
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front().menuText, "Gyro Calibration");
    EXPECT_EQ(all.back().calibrationType, 16);
}

TEST(CalibrationTools, ProcessingProgramStartsWithTheProjectAsOneArgument)
{
    // Both the path and the flag are needed; either one missing is enough to refuse.
    EXPECT_FALSE(Rux::App::CanStartProcessingProgram("", true));
    EXPECT_FALSE(Rux::App::CanStartProcessingProgram("/x", false));
    EXPECT_TRUE(Rux::App::CanStartProcessingProgram("/x", true));

    doctest_fixture::ScratchDir dir;
    // The recording service takes the place of the message boxes, so the failed start can be
    // checked by its text. It is taken out again at the end.
    auto boxes = std::make_shared<doctest_fixture::RecordingBoxes>();
    Rux::SetMessageBoxService(boxes);
    EXPECT_FALSE(Rux::App::StartProcessingProgram(dir.File("missing"), "/p"));
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "Could not find file " + dir.File("missing"));

    // The program writes its arguments, one a line; a folder with blanks and
    // shell characters arrives whole.
    const std::string program = dir.File("processing");
    const std::string out = dir.File("args.txt");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and started.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << out << "'\n";
    ::chmod(program.c_str(), 0755);
    const std::string folder = "/data/My Project; $(touch x)";
    ASSERT_TRUE(Rux::App::StartProcessingProgram(program, folder));
    std::string text;
    // Waits up to 4 s (200 times 20 ms) for two line ends. With no line end yet, npos + 1 wraps to
    // 0 and the second search fails too, so the loop goes on.
    for (int i = 0; i < 200 && text.find('\n', text.find('\n') + 1) == std::string::npos; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(out);
        // The whole text is replaced on each pass, so a half-written file is simply read again.
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(text, "-project\n" + folder + "\n");
    Rux::SetMessageBoxService(nullptr);
}
