// The archive adapter through which the session stores its value types.
#include <gtest/gtest.h>

#include "Core/session/tests/session_test_support.h"
#include "libraries/core/MFCArchiveWrapper.h"

using session_test::TempFolder;

// An archived string is its length followed by its characters, with no terminator. A length of 0
// takes one zero byte; 300 does not fit in one byte, so 0xFF announces a 16-bit length, low byte
// first: 0x2C + 0x01 * 256 = 300. Each case is stored, compared byte for byte and loaded again.
TEST(ProjectArchiveAdapter, StringsUseTheArchiveForm)
{
    TempFolder folder;
    const std::string path = folder / "strings.bin";
    struct Case
    {
        std::string written;
        std::string bytes;
        std::string readBack;
    } const cases[] = {
        {"", std::string(1, '\0'), ""},
        {std::string(300, 'k'), "\xFF\x2C\x01" + std::string(300, 'k'), std::string(300, 'k')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes.size());
        std::string image = session_test::Store(path, [&](CArchive& ar) {
            Rux::MFCArchiveWrapper w(ar);
            w.write_string(c.written);
        });
        EXPECT_EQ(c.bytes, image);
        session_test::Load(path, [&](CArchive& ar) {
            Rux::MFCArchiveWrapper w(ar);
            // Starts non-empty so that a read which appends, or leaves its argument alone, is
            // noticed.
            std::string s = "stale";
            w.read_string(s);
            EXPECT_EQ(c.readBack, s);
        });
    }
}

TEST(ProjectArchiveAdapter, ReadsAndDirectionErrors)
{
    TempFolder folder;
    const std::string path = folder / "values.bin";
    // The explicit length 5 keeps the zero bytes; a conversion from the bare literal would end
    // after 0x02.
    session_test::WriteAll(path, std::string("\x02\x00\x00\x00\x00", 5));
    session_test::Load(path, [&](CArchive& ar) {
        Rux::MFCArchiveWrapper w(ar);
        bool b = false;
        w.read_bool(b);
        EXPECT_TRUE(b); // any non-zero byte
        // Four bytes remain: a short raw read, then an int32 past the end.
        char raw[10];
        // A raw read past the end does not throw, so the caller has to compare last_read_count()
        // with the 10 bytes asked for. The typed reads below throw instead.
        w.read_bytes(raw, 10);
        EXPECT_EQ(4u, w.last_read_count());
        int32_t i = 0;
        try
        {
            w.read_int32(i);
            ADD_FAILURE() << "read past the end";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
        }
        try
        {
            w.write_int32(1);
            ADD_FAILURE() << "write while loading";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(CArchiveException::readOnly, e.m_cause);
        }
    });
    session_test::WriteAll(path, std::string("\x01\x02", 2));
    session_test::Load(path, [&](CArchive& ar) {
        Rux::MFCArchiveWrapper w(ar);
        int32_t i = 0;
        EXPECT_THROW(w.read_int32(i), CArchiveException); // two bytes only
    });
}
