/*
 * Routes visual-styles calls through function pointers that are bound on first use, each to a
 * library export or to a fallback. The macro below generates nearly all the wrappers; every
 * wrapper owns a static slot and passes it to Bind, which fills it once. Because the module handle
 * stays null here, Bind picks the fallback and callers get the unthemed answer.
 * UsesStandardColorScheme builds on these wrappers and caches its decision in the object, while
 * GetThemeLibrary hands out the one shared instance.
 */
#include "libraries/ui/ThemeLibrary.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
// Common-controls version whose visual styles the standard schemes belong to.
constexpr DWORD kStyledCommonControlsMajor = 6;
// Both numbers are compared for equality, so a version such as 6.10 would not count as 6.0.
constexpr DWORD kStyledCommonControlsMinor = 0;

// Lowers a UTF-16 scheme name to plain ASCII so that it can be compared without regard to case:
// "NormalColor" becomes "normalcolor". A null or empty text gives an empty string, which matches
// no scheme.
std::string ThemeSchemeLower(const char16_t* text)
{
    std::string out;
    // The test against 128 comes first because tolower is defined only for unsigned char values
    // and EOF. Any other code unit turns into '?', which occurs in none of the scheme names, so
    // such a name cannot match by accident.
    for (; text && *text; ++text)
        out.push_back(*text < 128 ? static_cast<char>(std::tolower(static_cast<int>(*text))) : '?');
    return out;
}
} // namespace

// The handle keeps its null initialiser, and no method here assigns anything else to it, so
// IsLoaded() is false for the object's whole life.
CThemeLibrary::CThemeLibrary() = default;

CThemeLibrary::~CThemeLibrary()
{
    // There is no module to release. Slots already bound are statics of the wrappers, not members,
    // so they are not reset when an object goes away.
    m_hModule = nullptr;
}

void* CThemeLibrary::FindExport(const char*) const
{
    // There is no visual-styles library to load here, so nothing is ever
    // exported and every function takes its fallback.
    return nullptr;
}

bool CThemeLibrary::CommonControlsVersion(DWORD&, DWORD&) const
{
    // No common-controls library reports a version on this platform.
    return false;
}

// A slot is filled on the first call, with the library's function or the
// fallback, and kept for the rest of the process.
template <class Fn> Fn CThemeLibrary::Bind(Fn& slot, const char* name, Fn fallback)
{
    // A null slot means not yet bound. The fallback is never null, so after one call the slot is
    // set and this block is skipped. The choice is final: a slot that took its fallback would not
    // look for the export again, even if a module were present later.
    if (!slot)
    {
        // Without a module the lookup is skipped altogether, and the null result selects the
        // fallback.
        void* found = m_hModule ? FindExport(name) : nullptr;
        // The cast trusts the name: the export must have exactly the signature Fn, since nothing
        // checks it at run time.
        slot = found ? reinterpret_cast<Fn>(found) : fallback;
    }
    return slot;
}

// One wrapped function: its slot, bound once, then called with the caller's
// arguments unchanged.
#define RUX_THEME_FUNCTION(Ret, Name, Params, Args, FallbackValue)                                                     \
    Ret CThemeLibrary::Name Params                                                                                     \
    {                                                                                                                  \
        using Fn = Ret(*) Params;                                                                                      \
        static Fn slot = nullptr;                                                                                      \
        return Bind<Fn>(slot, #Name, [](auto...) -> Ret { return FallbackValue; }) Args;                               \
    }

// In each entry the parameter list forms both the method's signature and the pointer type Fn, so
// it must agree with the header and with the export of that name. The argument list must repeat
// the parameters in the same order. The fallback ignores its arguments, so output parameters keep
// whatever the caller put there; test the result before reading them. For example, GetThemeColor
// returns E_FAIL and leaves *colour untouched, while OpenThemeData returns a null theme.
RUX_THEME_FUNCTION(HTHEME, OpenThemeData, (HWND hwnd, const char16_t* classList), (hwnd, classList), nullptr)
RUX_THEME_FUNCTION(HRESULT, CloseThemeData, (HTHEME theme), (theme), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, DrawThemeBackground,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip),
                   (theme, dc, part, state, rect, clip), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, DrawThemeText,
                   (HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count, DWORD flags,
                    DWORD flags2, const RECT* rect),
                   (theme, dc, part, state, text, count, flags, flags2, rect), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeBackgroundContentRect,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content),
                   (theme, dc, part, state, bounds, content), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeBackgroundExtent,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* content, RECT* extent),
                   (theme, dc, part, state, content, extent), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemePartSize,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size),
                   (theme, dc, part, state, rect, sizeKind, size), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeTextExtent,
                   (HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count, DWORD flags,
                    const RECT* bounds, RECT* extent),
                   (theme, dc, part, state, text, count, flags, bounds, extent), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeTextMetrics, (HTHEME theme, HDC dc, int part, int state, TEXTMETRICW* metrics),
                   (theme, dc, part, state, metrics), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeBackgroundRegion,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* rect, HRGN* region),
                   (theme, dc, part, state, rect, region), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, HitTestThemeBackground,
                   (HTHEME theme, HDC dc, int part, int state, DWORD options, const RECT* rect, HRGN region,
                    POINT point, WORD* hitCode),
                   (theme, dc, part, state, options, rect, region, point, hitCode), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, DrawThemeEdge,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* dest, UINT edge, UINT flags, RECT* content),
                   (theme, dc, part, state, dest, edge, flags, content), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, DrawThemeIcon,
                   (HTHEME theme, HDC dc, int part, int state, const RECT* rect, HIMAGELIST images, int index),
                   (theme, dc, part, state, rect, images, index), E_FAIL)
RUX_THEME_FUNCTION(BOOL, IsThemePartDefined, (HTHEME theme, int part, int state), (theme, part, state), FALSE)
RUX_THEME_FUNCTION(BOOL, IsThemeBackgroundPartiallyTransparent, (HTHEME theme, int part, int state),
                   (theme, part, state), FALSE)
RUX_THEME_FUNCTION(HRESULT, GetThemeColor, (HTHEME theme, int part, int state, int prop, COLORREF* colour),
                   (theme, part, state, prop, colour), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeMetric, (HTHEME theme, HDC dc, int part, int state, int prop, int* value),
                   (theme, dc, part, state, prop, value), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeString,
                   (HTHEME theme, int part, int state, int prop, char16_t* buffer, int maxChars),
                   (theme, part, state, prop, buffer, maxChars), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeBool, (HTHEME theme, int part, int state, int prop, BOOL* value),
                   (theme, part, state, prop, value), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeInt, (HTHEME theme, int part, int state, int prop, int* value),
                   (theme, part, state, prop, value), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeEnumValue, (HTHEME theme, int part, int state, int prop, int* value),
                   (theme, part, state, prop, value), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemePosition, (HTHEME theme, int part, int state, int prop, POINT* point),
                   (theme, part, state, prop, point), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeFont, (HTHEME theme, HDC dc, int part, int state, int prop, LOGFONTW* font),
                   (theme, dc, part, state, prop, font), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeRect, (HTHEME theme, int part, int state, int prop, RECT* rect),
                   (theme, part, state, prop, rect), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeMargins,
                   (HTHEME theme, HDC dc, int part, int state, int prop, const RECT* rect, MARGINS* margins),
                   (theme, dc, part, state, prop, rect, margins), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeIntList, (HTHEME theme, int part, int state, int prop, INTLIST* list),
                   (theme, part, state, prop, list), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemePropertyOrigin, (HTHEME theme, int part, int state, int prop, int* origin),
                   (theme, part, state, prop, origin), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, SetWindowTheme, (HWND hwnd, const char16_t* appName, const char16_t* idList),
                   (hwnd, appName, idList), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeFilename,
                   (HTHEME theme, int part, int state, int prop, char16_t* buffer, int maxChars),
                   (theme, part, state, prop, buffer, maxChars), E_FAIL)
RUX_THEME_FUNCTION(COLORREF, GetThemeSysColor, (HTHEME theme, int colourId), (theme, colourId), 0xFFFFFFu)
RUX_THEME_FUNCTION(HBRUSH, GetThemeSysColorBrush, (HTHEME theme, int colourId), (theme, colourId), nullptr)
RUX_THEME_FUNCTION(BOOL, GetThemeSysBool, (HTHEME theme, int boolId), (theme, boolId), FALSE)
RUX_THEME_FUNCTION(int, GetThemeSysSize, (HTHEME theme, int sizeId), (theme, sizeId), 0)
RUX_THEME_FUNCTION(HRESULT, GetThemeSysFont, (HTHEME theme, int fontId, LOGFONTW* font), (theme, fontId, font), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeSysString, (HTHEME theme, int stringId, char16_t* buffer, int maxChars),
                   (theme, stringId, buffer, maxChars), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeSysInt, (HTHEME theme, int intId, int* value), (theme, intId, value), E_FAIL)
RUX_THEME_FUNCTION(BOOL, IsThemeActive, (), (), FALSE)
RUX_THEME_FUNCTION(BOOL, IsAppThemed, (), (), FALSE)
RUX_THEME_FUNCTION(HTHEME, GetWindowTheme, (HWND hwnd), (hwnd), nullptr)
RUX_THEME_FUNCTION(HRESULT, EnableThemeDialogTexture, (HWND hwnd, DWORD flags), (hwnd, flags), E_FAIL)
RUX_THEME_FUNCTION(BOOL, IsThemeDialogTextureEnabled, (HWND hwnd), (hwnd), FALSE)
RUX_THEME_FUNCTION(DWORD, GetThemeAppProperties, (), (), 0)
RUX_THEME_FUNCTION(HRESULT, GetCurrentThemeName,
                   (char16_t* fileName, int maxFileChars, char16_t* colourName, int maxColourChars, char16_t* sizeName,
                    int maxSizeChars),
                   (fileName, maxFileChars, colourName, maxColourChars, sizeName, maxSizeChars), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, GetThemeDocumentationProperty,
                   (const char16_t* themeName, const char16_t* propertyName, char16_t* value, int maxChars),
                   (themeName, propertyName, value, maxChars), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, DrawThemeParentBackground, (HWND hwnd, HDC dc, const RECT* rect), (hwnd, dc, rect), E_FAIL)
RUX_THEME_FUNCTION(HRESULT, EnableTheming, (BOOL enable), (enable), E_FAIL)

#undef RUX_THEME_FUNCTION

void CThemeLibrary::SetThemeAppProperties(DWORD flags)
{
    using Fn = void (*)(DWORD);
    // The same pattern as the macro, written out for a function without a result: the fallback is
    // an empty lambda, so the flags are dropped.
    static Fn slot = nullptr;
    Bind<Fn>(slot, "SetThemeAppProperties", [](DWORD) {})(flags);
}

// Checks the controls version first, then the name of the current scheme, and remembers the
// decision. Here the version is unknown, so the first call stores false and returns it, and later
// calls return at the first test.
bool CThemeLibrary::UsesStandardColorScheme()
{
    // The optional tells "not decided yet" from "decided: false"; a plain bool would repeat the
    // checks after every negative answer.
    if (m_standardScheme)
        return *m_standardScheme;
    DWORD major = 0;
    DWORD minor = 0;
    // The order matters: the version numbers mean something only once the call has returned true,
    // and short-circuiting keeps the zeros from being compared otherwise.
    if (CommonControlsVersion(major, minor) && major == kStyledCommonControlsMajor &&
        minor == kStyledCommonControlsMinor)
    {
        // Each buffer is zero-filled and passed as one element shorter than it is, so the last
        // element stays zero and the text is terminated even when the name fills the given length.
        char16_t file[256] = {};
        char16_t scheme[256] = {};
        // The size name is not needed, hence the null buffer with length 0. Only S_OK lets the
        // scheme be examined; the fallback's E_FAIL skips it.
        if (GetCurrentThemeName(file, 255, scheme, 255, nullptr, 0) == S_OK)
        {
            const std::string name = ThemeSchemeLower(scheme);
            // The literals must stay in lower case, because the name has been lowered before the
            // comparison. The whole name has to match, not just a prefix.
            if (name == "normalcolor" || name == "homestead" || name == "metallic")
            {
                m_standardScheme = true;
                return IsAppThemed() && IsLoaded();
            }
        }
    }
    // Reached when the version is unknown or different, the name cannot be read, or the scheme is
    // not one of the three. The negative answer is stored too.
    m_standardScheme = false;
    return false;
}

CThemeLibrary& GetThemeLibrary()
{
    // A function-local static is constructed on the first call, and that construction is
    // thread-safe. Callers share the reference and must not delete it.
    static CThemeLibrary library;
    return library;
}
