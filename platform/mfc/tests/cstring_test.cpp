/*
 * Checks that GetLength counts the three characters of a literal.
 */
#include "platform/mfc/CString.h"

#include <gtest/gtest.h>

TEST(CString, Basic)
{
    CString s("abc");
    EXPECT_EQ(s.GetLength(), 3);
}
