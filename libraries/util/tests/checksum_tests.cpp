/*
 * Compares computed checksums with reference values from a tab-separated data file, then checks
 * how they are appended to a sentence and verified again. The computing, appending and verifying
 * functions must agree on the start position, the digits and the separator, so two tests pass the
 * result of one function on to another. Edge cases cover text with nothing to sum, unknown kinds
 * and malformed endings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/util/Checksum.h"

namespace
{
struct Reference
{
    std::string text, xorSum, sum, crc16, crc32;
};

// Blank lines, lines starting with '#' and lines without exactly five fields are skipped silently.
// A file that cannot be opened gives an empty list, so the caller must check the size or its loop
// would pass without testing anything.
std::vector<Reference> LoadReferences()
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/checksum_sentences.txt", std::ios::binary);
    std::vector<Reference> refs;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '\t');)
            f.push_back(part);
        if (f.size() == 5)
            refs.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return refs;
}
} // namespace

TEST(ChecksumTest, MatchesIndependentReferenceForEveryKind)
{
    const auto refs = LoadReferences();
    ASSERT_GE(refs.size(), 8u);
    for (const auto& r : refs)
    {
        // A leading character skipped by the start position must not count.
        const CString text(("$" + r.text).c_str());
        EXPECT_EQ(ComputeChecksum(text, 1, kChecksumXor), r.xorSum.c_str()) << r.text;
        EXPECT_EQ(ComputeChecksum(text, 1, kChecksumSum), r.sum.c_str()) << r.text;
        EXPECT_EQ(ComputeChecksum(text, 1, kChecksumCrc16), r.crc16.c_str()) << r.text;
        EXPECT_EQ(ComputeChecksum(text, 1, kChecksumCrc32), r.crc32.c_str()) << r.text;
        EXPECT_EQ(ComputeChecksum(text, 1, 99), r.xorSum.c_str()) << "unknown kinds are exclusive-or";
    }
}

TEST(ChecksumTest, StartAtOrBeyondEndIsChecksumOfNothing)
{
    const CString text("abc");
    // A checksum of nothing is zero in the full width of its kind: 2 digits for exclusive-or, 4
    // for CRC-16 and 8 for CRC-32.
    EXPECT_EQ(ComputeChecksum(text, 3, kChecksumXor), "00");
    EXPECT_EQ(ComputeChecksum(text, 10, kChecksumCrc16), "0000");
    EXPECT_EQ(ComputeChecksum(text, 3, kChecksumCrc32), "00000000");
}

TEST(ChecksumTest, AppendUsesTheKindsSeparator)
{
    struct Case
    {
        int kind;
        const char* expected;
    } cases[] = {{kChecksumXor, "$GPGGA,1*4B"},
                 {kChecksumSum, "$GPGGA,1"},
                 {kChecksumCrc16, "$GPGGA,1"},
                 {kChecksumCrc32, "$GPGGA,1*"}};
    for (const auto& c : cases)
    {
        CString text("$GPGGA,1");
        // Computed before the append, which changes the text it is taken from.
        const CString sum = ComputeChecksum(text, 1, c.kind);
        AppendChecksum(text, 1, c.kind);
        std::string std = "$GPGGA,1";
        AppendChecksum(std, 1, c.kind);
        // The exclusive-or case spells out its digits; the others hold just the text and
        // separator, and the computed digits are added here.
        const std::string expected = c.kind == kChecksumXor ? std::string(c.expected) : c.expected + sum.str();
        EXPECT_EQ(text.str(), expected) << c.kind;
        EXPECT_EQ(std, expected) << c.kind;
    }
}

TEST(ChecksumTest, VerifyNmeaSentence)
{
    // Hex digits match in either case, but "14B" is not accepted for its last two digits. "$A*"
    // fails because the missing digits read as 0 while the checksum of "A" is 0x41.
    struct Case
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"$GPGGA,1*4B", true},  {"$GPGGA,1*4b", true},   {"GPGGA,1*4B", false}, {"$GPGGA,1", false},
        {"$GPGGA,1*4C", false}, {"$GPGGA,1*14B", false}, {"$*00", true},        {"$A*", false},
        {"$*", true}, // nothing after the star reads as 0, the checksum of nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyNmeaChecksum(c.text), c.ok) << c.text;
    CString sentence("$HEHDT,274.07,T");
    AppendChecksum(sentence, 1, kChecksumXor);
    EXPECT_TRUE(VerifyNmeaChecksum(sentence));
}

TEST(ChecksumTest, Crc32TableEntries)
{
    // The first, second and last entries of the standard CRC-32 table in its reflected form, with
    // polynomial 0xEDB88320.
    EXPECT_EQ(Crc32TableEntry(0), 0u);
    EXPECT_EQ(Crc32TableEntry(1), 0x77073096u);
    EXPECT_EQ(Crc32TableEntry(255), 0x2D02EF8Du);
}
