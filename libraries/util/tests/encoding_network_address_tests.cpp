#include "libraries/util/NetworkAddress.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(NetworkAddress, ParseAndFormatIPv4)
{
    const struct
    {
        const char* text;
        DWORD number;
    } cases[] = {
        {"10.1", 0x0A010000},
        {"300.-5.1.2.9", 0xFF000102},
        {"192.168.0.1", 0xC0A80001},
        {" 192. 168.0x.1", 0xC0A80001},
        {"", 0},
        {"a.b.c.d", 0},
        {"255.255.255.255", 0xFFFFFFFF},
        {"99999999999.1", 0xFF010000},
        {"1..3", 0x01000300},
    };
    for (const auto& c : cases)
    {
        DWORD n = 12345;
        EXPECT_TRUE(ParseIPv4(n, c.text));
        EXPECT_EQ(n, c.number) << c.text;
    }
    CString text;
    EXPECT_TRUE(FormatIPv4(text, 0xC0A80001));
    EXPECT_EQ(text, "192.168.0.1");
    EXPECT_TRUE(FormatIPv4(text, 0xFFFFFFFF));
    EXPECT_EQ(text, "255.255.255.255");
}

TEST(NetworkAddress, Subnets)
{
    EXPECT_TRUE(IsSameSubnetText("192.168.1.10", "192.168.1.200", "255.255.255.0"));
    EXPECT_FALSE(IsSameSubnetText("192.168.1.10", "192.168.1.200", "255.255.255.128"));
    EXPECT_TRUE(IsSameSubnet(0x0A000001, 0x0AFFFFFF, 0xFF000000));
    EXPECT_FALSE(IsSameSubnet(0x0A000001, 0x0B000001, 0xFF000000));

    std::vector<AdapterInfo> adapters(4);
    adapters[0].addresses = {{"0.0.0.0", "0.0.0.0"}};
    adapters[1].addresses = {{"192.168.1.10", "255.255.255.0"}, {"172.16.0.9", "255.255.0.0"}};
    adapters[2].addresses = {{"10.0.0.5", "255.0.0.0"}};
    // adapters[3] has no address at all
    const struct
    {
        const char* peer;
        bool found;
        const char* own;
    } cases[] = {
        {"192.168.1.200", true, "192.168.1.10"},
        {"10.9.9.9", true, "10.0.0.5"},
        {"172.16.0.1", false, ""}, // only the first address of an adapter counts
        {"0.0.0.1", false, ""},
    };
    for (const auto& c : cases)
    {
        CString own;
        EXPECT_EQ(FindLocalAddressOnSubnet(own, c.peer, adapters), c.found) << c.peer;
        EXPECT_EQ(own, c.own) << c.peer;
    }
}

TEST(NetworkAddress, SocketAddressTexts)
{
    sockaddr_in sa{};
    ASSERT_TRUE(StringToSocketAddress(sa, "10.0.0.1:8080"));
    EXPECT_EQ(sa.sin_family, AF_INET);
    EXPECT_EQ(ntohs(sa.sin_port), 8080);
    CString text;
    ASSERT_TRUE(SocketAddressToString(text, sa));
    EXPECT_EQ(text, "10.0.0.1:8080");
    ASSERT_TRUE(StringToSocketAddress(sa, "192.168.2.3"));
    ASSERT_TRUE(SocketAddressToString(text, sa));
    EXPECT_EQ(text, "192.168.2.3");

    for (const char* bad : {"", "1.2.3", "host", "1.2.3.4:", "1.2.3.4:x", "1.2.3.4:70000", "256.1.1.1"})
    {
        sockaddr_in untouched{};
        untouched.sin_port = 7;
        EXPECT_FALSE(StringToSocketAddress(untouched, bad)) << bad;
        EXPECT_EQ(untouched.sin_port, 7) << bad;
    }
    sockaddr_in wrongFamily{};
    wrongFamily.sin_family = AF_UNIX;
    EXPECT_FALSE(SocketAddressToString(text, wrongFamily));
}

TEST(NetworkAddress, HostLookups)
{
    int code = 0;
    EXPECT_EQ(GetHostNameFromAddress("", &code), "");
    EXPECT_EQ(GetHostNameFromAddress("not an address", &code), "not an address");
    EXPECT_NE(code, 0);

    const CString loopbackName = GetHostNameFromAddress("127.0.0.1", &code);
    EXPECT_FALSE(loopbackName.IsEmpty());
    EXPECT_EQ(loopbackName.Find('.'), code == 0 ? -1 : loopbackName.Find('.'));

    std::vector<CString> addresses{"stale"};
    EXPECT_FALSE(ResolveHostAddresses("", addresses));
    EXPECT_TRUE(addresses.empty());
    ASSERT_TRUE(ResolveHostAddresses("localhost", addresses));
    EXPECT_TRUE(std::any_of(addresses.begin(), addresses.end(),
                            [](const CString& a) { return a == "127.0.0.1" || a == "::1"; }));
}

TEST(NetworkAddress, MachineIdentity)
{
    EXPECT_TRUE(IsSocketLibraryAvailable());
    DWORD code = 0;
    const CString user = GetNetworkUserName(&code);
    EXPECT_FALSE(user.IsEmpty());
    const CString shortName = GetLocalComputerName(&code);
    EXPECT_FALSE(shortName.IsEmpty());
    EXPECT_LE(shortName.GetLength(), 15);
    EXPECT_EQ(shortName.Find('.'), -1);
    const CString full = GetFullComputerName(&code);
    EXPECT_EQ(full.Left(shortName.GetLength()), shortName.Left(shortName.GetLength()));
    EXPECT_NE(full.Find('.'), -1);
}

TEST(NetworkAddress, UncPathOfLocalFiles)
{
    for (const char* path : {"C:\\data\\file.txt", "/proc/self/status", "relative/name", ""})
    {
        int notConnected = 5;
        EXPECT_EQ(GetUNCPath(path, notConnected), path);
        EXPECT_EQ(notConnected, 0);
    }
}

TEST(NetworkAddress, UncPathOfNetworkMounts)
{
    const std::string table = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                              "40 22 0:40 / /mnt/survey rw - cifs //vessel-nas/survey rw,vers=3.0\n"
                              "41 40 8:2 / /mnt/survey/local rw - ext4 /dev/sdb1 rw\n"
                              "42 22 0:41 / /mnt/jobs\\040D rw shared:5 - nfs4 nas:/export/jobs/ rw\n"
                              "43 22 0:42 / /mnt/lost rw - cifs none rw\n"
                              "garbage line\n";
    const struct
    {
        const char* path;
        const char* unc;
        int notConnected;
    } cases[] = {
        {"/mnt/survey/2024/line1.db", "//vessel-nas/survey/2024/line1.db", 0},
        {"/mnt/survey", "//vessel-nas/survey", 0},
        {"/mnt/surveyor/x", "/mnt/surveyor/x", 0},          // a longer name is not inside the mount
        {"/mnt/survey/local/x", "/mnt/survey/local/x", 0},  // a local disk mounted inside it
        {"/mnt/jobs D/a.txt", "nas:/export/jobs/a.txt", 0}, // escaped blank in the mount point
        {"/mnt/lost/x", "", 1},
        {"/home/user/x", "/home/user/x", 0},
        {"D:\\jobs\\x", "D:\\jobs\\x", 0},
    };
    for (const auto& c : cases)
    {
        int notConnected = -1;
        EXPECT_EQ(GetUNCPath(c.path, notConnected, table), c.unc) << c.path;
        EXPECT_EQ(notConnected, c.notConnected) << c.path;
    }
}

TEST(NetworkAddress, AdapterList)
{
    std::vector<AdapterInfo> all, ethernet;
    const int n = GetAdapters(all, false);
    EXPECT_EQ(n, static_cast<int>(all.size()));
    GetAdapters(ethernet, true);
    EXPECT_LE(ethernet.size(), all.size());
    for (const AdapterInfo& a : all)
    {
        EXPECT_NE(a.type, ADAPTER_TYPE_LOOPBACK);
        EXPECT_FALSE(a.addresses.empty());
        EXPECT_FALSE(a.name.IsEmpty());
    }
    for (const AdapterInfo& a : ethernet)
    {
        EXPECT_EQ(a.type, ADAPTER_TYPE_ETHERNET);
        // Each Ethernet adapter with an address finds itself as the local end.
        const AdapterInfo::Address& first = a.addresses.front();
        CString own;
        if (first.address != "0.0.0.0" && first.mask != "0.0.0.0")
        {
            EXPECT_TRUE(FindLocalAddressOnSubnet(own, first.address));
        }
    }
}
} // namespace
