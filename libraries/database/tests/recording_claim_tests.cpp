// The claim a recording holds on its storage database's name: found from
// another process (another Controller) and from another claim of this one,
// kept when the recording replaces its file, gone with the process.
#include "libraries/database/RecordingClaim.h"
#include "libraries/database/tests/db_builder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using Rux::Database::CRecordingClaim;
using Rux::Database::IsBeingRecorded;

TEST(RecordingClaim, AnotherProcessesRecordingIsFoundUntilItEnds)
{
    dbtest::TempDir dir;
    const std::string recorded = (dir.path / "0013 - Other - 0001.db").string();
    const std::string other = (dir.path / "0013 - Other - 0002.db").string();
    std::ofstream(recorded) << "template";
    std::ofstream(other) << "template";

    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CRecordingClaim claim;
        const char held = claim.Hold(recorded) ? 'y' : 'n';
        [[maybe_unused]] const ssize_t w = ::write(ready[1], &held, 1);
        char c;
        [[maybe_unused]] const ssize_t r = ::read(stop[0], &c, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_TRUE(IsBeingRecorded(recorded));
    // The same file by another spelling of its folder.
    EXPECT_TRUE(IsBeingRecorded((dir.path / "." / "0013 - Other - 0001.db").string()));
    EXPECT_FALSE(IsBeingRecorded(other));
    // The recording replaces its file (its first epochs are renamed over the
    // template): the name stays claimed.
    std::ofstream(recorded + ".new") << "recorded";
    std::filesystem::rename(recorded + ".new", recorded);
    EXPECT_TRUE(IsBeingRecorded(recorded));

    ASSERT_EQ(::write(stop[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(IsBeingRecorded(recorded)) << "a claim ends with its process";
    for (const int fd : {ready[0], ready[1], stop[0], stop[1]})
        ::close(fd);
}

TEST(RecordingClaim, AClaimMovesWithThePartAndIsGivenUp)
{
    dbtest::TempDir dir;
    const std::string first = (dir.path / "Line_0001.db").string();
    const std::string second = (dir.path / "Line_0002.db").string();
    CRecordingClaim claim;
    ASSERT_TRUE(claim.Hold(first));
    EXPECT_TRUE(IsBeingRecorded(first));
    ASSERT_TRUE(claim.Hold(second));
    EXPECT_FALSE(IsBeingRecorded(first));
    EXPECT_TRUE(IsBeingRecorded(second));
    ASSERT_TRUE(claim.Hold(""));
    EXPECT_FALSE(IsBeingRecorded(second));
    // A folder that is not there claims nothing, and holds no claim.
    EXPECT_FALSE(claim.Hold((dir.path / "gone" / "Line_0001.db").string()));
    EXPECT_FALSE(IsBeingRecorded((dir.path / "gone" / "Line_0001.db").string()));
}
