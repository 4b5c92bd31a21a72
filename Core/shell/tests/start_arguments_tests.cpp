/*
 * Checks how the start values (mode, database and project settings) travel from the command line
 * through the environment into the program, and how the command line itself is judged.
 * ApplyStartArguments writes to the process environment and ReadStartEnvironment reads it back, so
 * the environment is state shared by the tests. Those that read it set all three variables first.
 * Parsing a mode, checking the arguments and building the usage text are tested on plain values.
 */
#include "Core/shell/StartArguments.h"
#include "Core/shell/tests/shell_test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment object, so it must not be deleted
// here.
const auto* g_shellHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);

// Overwrites all three variables, so nothing from an earlier case or test shows through. The blank
// in "Project Settings" is part of the name, which setenv accepts.
void SetStartEnvironment(const char* mode, const char* database, const char* project)
{
    ::setenv("Mode", mode, 1);
    ::setenv("Database", database, 1);
    ::setenv("Project Settings", project, 1);
}
} // namespace

// A complete set of named arguments replaces what the starting program put
// into the environment; an incomplete set leaves the environment alone.
TEST(StartArguments, NamedArgumentsReplaceTheEnvironmentOnlyWhenComplete)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> argv;
        Rux::Shell::sStartValues expected;
    };
    // What the environment holds before each case, and so also the expected result whenever the
    // arguments are not taken.
    const Rux::Shell::sStartValues fromConsole{"Online", "/jobs/console.db", "/jobs/p/Project.rps"};
    const std::vector<Case> cases = {
        {"all three",
         {"Controller", "--mode=Batch", "--database=/d/a.db", "--project-settings=/p/x.rps"},
         {"Batch", "/d/a.db", "/p/x.rps"}},
        {"quoted values with blanks",
         {"Controller", "--project-settings=\"/p q/x.rps\"", "--database=\"/d e/a b.db\"", "--mode=\"Process\""},
         {"Process", "/d e/a b.db", "/p q/x.rps"}},
        {"two of three", {"Controller", "--mode=Batch", "--database=/d/a.db"}, fromConsole},
        {"unknown key instead of one",
         {"Controller", "--mode=Batch", "--database=/d/a.db", "--project=/p"},
         fromConsole},
        {"single hyphen", {"Controller", "-mode=Batch", "--database=/d/a.db", "--project-settings=/p"}, fromConsole},
        {"no arguments", {"Controller"}, fromConsole},
        // argv[0] is the program, never an argument.
        {"program name looks like an argument",
         {"--mode=Batch", "--database=/d/a.db", "--project-settings=/p"},
         fromConsole},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for each case, because applied arguments stay in the environment: without
        // this, "two of three" would find the values of "all three" and not those of the console.
        SetStartEnvironment(fromConsole.mode.c_str(), fromConsole.database.c_str(),
                            fromConsole.projectSettings.c_str());
        Rux::Shell::ApplyStartArguments(c.argv);
        const Rux::Shell::sStartValues got = Rux::Shell::ReadStartEnvironment();
        EXPECT_EQ(got.mode, c.expected.mode);
        EXPECT_EQ(got.database, c.expected.database);
        EXPECT_EQ(got.projectSettings, c.expected.projectSettings);
    }
}

// A value up to the path limit is taken; a longer one is read whole and
// refused by name, never cut to another path.
TEST(StartArguments, AValueLongerThanThePathLimitIsRefusedNotCut)
{
    // The limit itself is still allowed: 260 characters pass and 261 are refused, as the message
    // checked below spells out.
    const std::string fits(Rux::Shell::kStartValueMax, 'a');
    const std::string longPath(Rux::Shell::kStartValueMax + 1, 'a');
    // The empty project settings are not reported either: only length counts in this check.
    SetStartEnvironment("Online", fits.c_str(), "");
    EXPECT_EQ(Rux::Shell::ReadStartEnvironment().database, fits);
    EXPECT_EQ(Rux::Shell::OverlongStartValue(Rux::Shell::ReadStartEnvironment()), "");
    SetStartEnvironment("Online", fits.c_str(), longPath.c_str());
    const Rux::Shell::sStartValues read = Rux::Shell::ReadStartEnvironment();
    EXPECT_EQ(read.projectSettings, longPath);
    // The database is exactly at the limit here, so the refusal has to name the project settings,
    // and it must quote the value in full.
    const std::string refused = Rux::Shell::OverlongStartValue(read);
    EXPECT_NE(refused.find("\"Project Settings\" has 261 characters, more than the 260"), std::string::npos) << refused;
    EXPECT_NE(refused.find(longPath), std::string::npos) << refused;
}

// The text must match exactly: another case, a trailing blank or an empty string gives Unsupported
// and is not corrected to the nearest mode.
TEST(StartArguments, ModesAreCaseSensitive)
{
    using Rux::Shell::eStartMode;
    const std::vector<std::pair<std::string, eStartMode>> cases = {
        {"Process", eStartMode::Process},     {"Online", eStartMode::Online},      {"AutoStart", eStartMode::AutoStart},
        {"Batch", eStartMode::Batch},         {"online", eStartMode::Unsupported}, {"ONLINE", eStartMode::Unsupported},
        {"Online ", eStartMode::Unsupported}, {"", eStartMode::Unsupported},
    };
    // The quotes in the message make the trailing blank of "Online " and the empty text visible
    // when a case fails.
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(Rux::Shell::ParseStartMode(text), mode) << '"' << text << '"';
}

// The program's own command line before anything starts: the usage and the
// version are asked for anywhere in it, and an argument the program does not
// know is refused (the usage and the version still win).
TEST(StartArguments, HelpVersionAndUnknownArguments)
{
    using Rux::Shell::eCommandLineAsk;
    // Arguments are accepted only in the form --key=value, so "--mode" followed by "Online" is
    // refused at "--mode".
    const std::string run = "--mode=Online", database = "--database=/d/a.db", project = "--project-settings=/p/x.rps";
    const struct
    {
        std::vector<std::string> argv;
        eCommandLineAsk ask;
        const char* refused;
    } cases[] = {
        {{"Controller"}, eCommandLineAsk::Run, ""},
        {{"Controller", run, database, project, "--window-picture=/tmp/w.png", "--window-picture-after=3"},
         eCommandLineAsk::Run,
         ""},
        {{"Controller", "--help"}, eCommandLineAsk::Help, ""},
        {{"Controller", run, "-h"}, eCommandLineAsk::Help, ""},
        {{"Controller", "--version", run}, eCommandLineAsk::Version, ""},
        {{"Controller", "--mode", "Online"}, eCommandLineAsk::Refused, "--mode"},
        {{"Controller", run, "--databse=/d/a.db"}, eCommandLineAsk::Refused, "--databse=/d/a.db"},
        {{"Controller", "/d/a.db"}, eCommandLineAsk::Refused, "/d/a.db"},
        {{"Controller", "--bogus", "--help"}, eCommandLineAsk::Help, ""},
        {{"Controller", "--bogus", "--version"}, eCommandLineAsk::Version, ""},
    };
    // The rows with --bogus ahead of --help or --version show that an unknown argument must not
    // end the search: the whole line has to be looked at before it is refused.
    for (const auto& c : cases)
    {
        std::string refused;
        EXPECT_EQ(Rux::Shell::CheckCommandLine(c.argv, refused), c.ask) << c.argv.back();
        // The text is compared only for refused lines; the empty strings in the other rows are
        // fillers and promise nothing about what refused holds then.
        if (c.ask == eCommandLineAsk::Refused)
        {
            EXPECT_EQ(refused, c.refused);
        }
    }
    const std::string usage = Rux::Shell::StartUsage("Controller");
    // Only the beginning is fixed, with the program name as it was passed in; the text after the
    // first line can change freely.
    EXPECT_EQ(usage.rfind("Usage: Controller --mode=MODE --database=FILE --project-settings=FILE\n", 0), 0u);
}
