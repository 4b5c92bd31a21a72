#pragma once
// The machine's network identity and IPv4 address helpers: user and computer
// names, remote mounts, host lookups, adapters and subnets. Failures are
// reported by an empty text, false, 0 or an error code; nothing throws.
#include <netinet/in.h>

#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

static_assert(sizeof(sockaddr_in) == 16, "an IPv4 socket address is a 16-byte record");

// Adapter types as the adapter list reports them.
constexpr UINT ADAPTER_TYPE_OTHER = 1;
constexpr UINT ADAPTER_TYPE_ETHERNET = 6;
constexpr UINT ADAPTER_TYPE_LOOPBACK = 24;
constexpr UINT ADAPTER_TYPE_WIRELESS = 71;

// One network adapter with its IPv4 addresses and masks as dotted texts. An
// adapter without an IPv4 address lists "0.0.0.0" / "0.0.0.0".
struct AdapterInfo
{
    struct Address
    {
        CString address;
        CString mask;
    };
    CString name;
    CString description;
    std::vector<BYTE> hardwareAddress;
    DWORD index = 0;
    UINT type = ADAPTER_TYPE_OTHER;
    std::vector<Address> addresses;
};

// ---- Machine and network identity ----
// A path on a network mount becomes the remote name of that mount followed by
// the rest of the path ("//server/share/dir/file"); other paths come back
// unchanged. notConnected is 1 when the mount's remote name cannot be read.
CString GetUNCPath(const CString& path, int& notConnected);
// The same against a mount table in the format of /proc/self/mountinfo.
CString GetUNCPath(const CString& path, int& notConnected, const std::string& mountTable);
CString GetNetworkUserName(DWORD* errorCode = nullptr);
// The host name without its domain, at most 15 characters.
CString GetLocalComputerName(DWORD* errorCode = nullptr);
// "host.domain" (the domain from the resolver configuration).
CString GetFullComputerName(DWORD* errorCode = nullptr);
// True when IPv4 sockets can be created at all.
bool IsSocketLibraryAvailable();

// ---- Addresses ----
// The host name of an IPv4 address text, without the domain part; the address
// text itself when it is not an address or has no name (errorCode then non-zero).
CString GetHostNameFromAddress(const CString& address, int* errorCode = nullptr);
// Appends the text of every address the name resolves to (list emptied first).
bool ResolveHostAddresses(const CString& host, std::vector<CString>& addresses);
// "a.b.c.d" or "a.b.c.d:port".
bool StringToSocketAddress(sockaddr_in& address, const CString& text);
bool SocketAddressToString(CString& text, const sockaddr_in& address);
// Up to four dotted decimal parts, each clamped to 0..255; always true.
bool ParseIPv4(DWORD& number, const CString& text);
bool FormatIPv4(CString& text, DWORD number);
bool IsSameSubnet(DWORD a, DWORD b, DWORD mask);
bool IsSameSubnetText(const CString& a, const CString& b, const CString& mask);

// The machine's adapters (loopback excluded) in interface order; only
// Ethernet adapters when ethernetOnly. Returns the number listed, 0 on failure.
int GetAdapters(std::vector<AdapterInfo>& adapters, bool ethernetOnly);
// The first address of the first Ethernet adapter on the peer's subnet.
bool FindLocalAddressOnSubnet(CString& own, const CString& peer);
bool FindLocalAddressOnSubnet(CString& own, const CString& peer, const std::vector<AdapterInfo>& adapters);
