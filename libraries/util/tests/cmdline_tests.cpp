/*
 * Checks how arguments are turned into command line text and parsed back, by free name and by
 * known key. Formatting puts values in quotes, and the parser relies on those quotes to keep
 * blanks and dashes inside a value, which the round trip confirms. Parsing from one text and from
 * a vector of arguments is tested separately because unquoted values end differently.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "libraries/util/CommandLine.h"

TEST(CommandLineFormat, KeysInNameOrderWithQuotes)
{
    KeyedArgs args{{CmdLineMode, "Online"}, {CmdLineDatabase, "C:\\db.db"}};
    EXPECT_EQ(FormatCommandLineArgs(args), "--database=\"C:\\db.db\" --mode=\"Online\"");
    EXPECT_EQ(FormatCommandLineArgs({}), "");
    // A key without a name raises an error and is not left out of the text.
    EXPECT_THROW(FormatCommandLineArgs({{static_cast<eCmdLineParamKey>(4), "x"}}), std::invalid_argument);
}

TEST(CommandLineFormat, QuoteInValueOrNameRaisesAndEmptiesOutput)
{
    // The quote is tried once in a value and once in a name; either would make the text ambiguous
    // to parse.
    for (const NamedArgs& args : {NamedArgs{{"a", "b\"c"}}, NamedArgs{{"a\"", "b"}}})
    {
        std::string out = "old";
        try
        {
            FormatNamedArgs(args, out);
            FAIL() << "no error";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "One of the arguments names and/or values contains a quote (\")");
        }
        // The output is emptied even when the call throws, so the caller never sees the old text
        // or half a result.
        EXPECT_EQ(out, "");
    }
}

TEST(CommandLineParse, NamedArgsTable)
{
    // A name runs up to the '=', so "--a --b=c" is one argument named "a --b". An unquoted value
    // runs up to the next "--" and keeps the blank before it, hence "Online ". A quote left open
    // takes the rest of the text, and the last of repeated names wins.
    struct Case
    {
        const char* text;
        NamedArgs expected;
    } cases[] = {
        {"\"C:\\Program Files\\RUX\\Controller.exe\" --mode=\"Online\" --database=\"D:\\Jobs\\my survey.db\"",
         {{"mode", "Online"}, {"database", "D:\\Jobs\\my survey.db"}}},
        {"--mode=Online --database=x", {{"mode", "Online "}, {"database", "x"}}},
        {"--a --b=c", {{"a --b", "c"}}},
        {"--mode", {}},
        {"--mode=\"Online\" --database --x=1", {{"mode", "Online"}, {"database --x", "1"}}},
        {"--mode=\"", {{"mode", ""}}},
        {"--mode=\"Onl", {{"mode", "Onl"}}},
        {"--mode=A --mode=B", {{"mode", "B"}}},
        {"--mode=A --database=B", {{"mode", "A "}, {"database", "B"}}},
        {"--mode=\"A\" --mode=\"B\"", {{"mode", "B"}}},
        {"", {}},
        {"no dashes at all", {}},
        {"--=v", {{"", "v"}}},
    };
    for (const Case& c : cases)
    {
        // ParseNamedArgs clears its output first, so the stale entry must be gone.
        NamedArgs got{{"stale", "x"}};
        ParseNamedArgs(c.text, got);
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(CommandLineParse, KeyedArgsSkipUnknownAndCaseDifferentNames)
{
    // Unlike ParseNamedArgs, the keyed form keeps entries that the text does not mention. "--Mode"
    // sets nothing because names are case-sensitive.
    KeyedArgs got{{CmdLineExportFormat, "kept"}};
    ParseCommandLineArgs("--Mode=\"Online\" --database=\"a b\" --project-settings=\"p.xml\" --other=\"1\"", got);
    EXPECT_EQ(got,
              (KeyedArgs{{CmdLineDatabase, "a b"}, {CmdLineProjectSettings, "p.xml"}, {CmdLineExportFormat, "kept"}}));
}

TEST(CommandLineParse, RoundTrip)
{
    KeyedArgs in{{CmdLineMode, "Batch"},
                 {CmdLineDatabase, "/jobs/a b--c.db"},
                 {CmdLineProjectSettings, ""},
                 {CmdLineExportFormat, "json"}};
    KeyedArgs out;
    ParseCommandLineArgs(FormatCommandLineArgs(in), out);
    EXPECT_EQ(out, in);
}

TEST(CommandLineParse, ArgumentVector)
{
    KeyedArgs got;
    // Each element is parsed by itself, so "Online" has no trailing blank here. The final "--mode"
    // has no '=' and does not overwrite the earlier value.
    ParseCommandLineArgs(std::vector<std::string>{"/usr/bin/controller", "--mode=Online",
                                                  "--database=\"/jobs/a--b c.db\"", "--project-settings=/p/x.xml",
                                                  "--unknown=1", "positional", "--mode"},
                         got);
    EXPECT_EQ(got, (KeyedArgs{{CmdLineMode, "Online"},
                              {CmdLineDatabase, "/jobs/a--b c.db"},
                              {CmdLineProjectSettings, "/p/x.xml"}}));
}

TEST(CommandLineParse, KeyFromName)
{
    EXPECT_EQ(CmdLineParamKeyFromName("export-format"), CmdLineExportFormat);
    EXPECT_THROW(CmdLineParamKeyFromName("MODE"), std::invalid_argument);
}
