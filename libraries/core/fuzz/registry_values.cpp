// Settings values read back from the registry store, where another program (or
// an older version) may have left a value of any type and length: the window
// placement and display images, strings, multi-strings, byte arrays and every
// fixed-width kind. The first byte picks the stored type; the rest is the value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/mfc/ByteArray.h"

namespace
{
constexpr DWORD kRegistryValuesTypes[] = {REG_NONE,  REG_SZ,       REG_EXPAND_SZ, REG_BINARY,
                                          REG_DWORD, REG_MULTI_SZ, REG_QWORD};
constexpr const char* kRegistryValuesNames[] = {"Window", "Display Registry Settings", "v"};

CRUXRegistry& RegistryValuesProvider()
{
    static const RuxFuzzTempFolder folder("registry");
    static const bool pointed = [] {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/user.db");
        return true;
    }();
    (void)pointed;
    static CRUXRegistry provider("Fuzz", 2, 1);
    return provider;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    CRUXRegistry& settings = RegistryValuesProvider();
    const DWORD type = kRegistryValuesTypes[data[0] % std::size(kRegistryValuesTypes)];
    for (const char* name : kRegistryValuesNames)
        settings.SetValue(name, type, data + 1, DWORD(size - 1));

    WINDOWPLACEMENT placement{};
    settings.ReadWindowPlacement(placement);
    sDisplaySettings display{};
    settings.ReadDisplaySettings(display);

    CString text;
    settings.ReadString("v", text);
    std::string stdText;
    settings.ReadStdString("v", stdText);
    CByteArray bytes;
    settings.ReadByteArray("v", bytes);
    BYTE buffer[64];
    settings.ReadBinary("v", buffer, sizeof buffer);
    bool flag = false;
    settings.ReadBool("v", flag);
    WORD word = 0;
    settings.ReadWord("v", word);
    DWORD dword = 0;
    settings.ReadDWord("v", dword);
    double real = 0.0;
    settings.ReadDouble("v", real);
    float single = 0.0f;
    settings.ReadFloat("v", single);
    int whole = 0;
    settings.ReadInt("v", whole);
    char character = 0;
    settings.ReadChar("v", character);

    // Whatever the stored type, a query reports a length no larger than the
    // buffer it was given, and never writes past it.
    std::vector<BYTE> out(size + 8);
    DWORD stored = 0, length = DWORD(out.size());
    if (settings.QueryValue("v", stored, out.data(), length) && length > out.size())
        __builtin_trap();
    return 0;
}
