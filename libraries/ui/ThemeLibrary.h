#pragma once
// The visual-styles functions, bound late. Themed drawing never calls a
// theme function directly: it goes through CThemeLibrary, which binds each
// function by name on its first call and answers with a harmless fallback
// (no theme, false, a failed HRESULT) where the library or the function is
// missing, so every caller simply sees an unthemed system.
//
// No visual-styles library exists on this platform, so the wrapper lives in
// its library-missing state: IsLoaded() is false and every function answers
// its fallback. Callers keep their themed and unthemed branches all the same.
#include "platform/win32/Types.h"
#include "platform/win32/WindowPlacement.h"

#include <optional>

class QPainter;
class QWidget;

using HTHEME = void*;
using HRESULT = std::int32_t;
using HBRUSH = void*;
using HRGN = void*;
using HIMAGELIST = void*;
using COLORREF = std::uint32_t;
using HDC = QPainter*;
using HWND = QWidget*;
struct SIZE;
struct LOGFONTW;
struct TEXTMETRICW;
struct MARGINS;
struct INTLIST;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

class CThemeLibrary
{
public:
    // Loads the library by name where one exists (never here).
    CThemeLibrary();
    ~CThemeLibrary();
    CThemeLibrary(const CThemeLibrary&) = delete;
    CThemeLibrary& operator=(const CThemeLibrary&) = delete;

    bool IsLoaded() const { return m_hModule != nullptr; }

    HTHEME OpenThemeData(HWND hwnd, const char16_t* classList);
    HRESULT CloseThemeData(HTHEME theme);
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count, DWORD flags,
                          DWORD flags2, const RECT* rect);
    HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content);
    HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state, const RECT* content, RECT* extent);
    HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size);
    HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count, DWORD flags,
                               const RECT* bounds, RECT* extent);
    HRESULT GetThemeTextMetrics(HTHEME theme, HDC dc, int part, int state, TEXTMETRICW* metrics);
    HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HRGN* region);
    HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state, DWORD options, const RECT* rect,
                                   HRGN region, POINT point, WORD* hitCode);
    HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* dest, UINT edge, UINT flags,
                          RECT* content);
    HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HIMAGELIST images, int index);
    BOOL IsThemePartDefined(HTHEME theme, int part, int state);
    BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    HRESULT GetThemeColor(HTHEME theme, int part, int state, int prop, COLORREF* colour);
    HRESULT GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int prop, int* value);
    HRESULT GetThemeString(HTHEME theme, int part, int state, int prop, char16_t* buffer, int maxChars);
    HRESULT GetThemeBool(HTHEME theme, int part, int state, int prop, BOOL* value);
    HRESULT GetThemeInt(HTHEME theme, int part, int state, int prop, int* value);
    HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int prop, int* value);
    HRESULT GetThemePosition(HTHEME theme, int part, int state, int prop, POINT* point);
    HRESULT GetThemeFont(HTHEME theme, HDC dc, int part, int state, int prop, LOGFONTW* font);
    HRESULT GetThemeRect(HTHEME theme, int part, int state, int prop, RECT* rect);
    HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int prop, const RECT* rect, MARGINS* margins);
    HRESULT GetThemeIntList(HTHEME theme, int part, int state, int prop, INTLIST* list);
    HRESULT GetThemePropertyOrigin(HTHEME theme, int part, int state, int prop, int* origin);
    HRESULT SetWindowTheme(HWND hwnd, const char16_t* appName, const char16_t* idList);
    HRESULT GetThemeFilename(HTHEME theme, int part, int state, int prop, char16_t* buffer, int maxChars);
    COLORREF GetThemeSysColor(HTHEME theme, int colourId);
    HBRUSH GetThemeSysColorBrush(HTHEME theme, int colourId);
    BOOL GetThemeSysBool(HTHEME theme, int boolId);
    int GetThemeSysSize(HTHEME theme, int sizeId);
    HRESULT GetThemeSysFont(HTHEME theme, int fontId, LOGFONTW* font);
    HRESULT GetThemeSysString(HTHEME theme, int stringId, char16_t* buffer, int maxChars);
    HRESULT GetThemeSysInt(HTHEME theme, int intId, int* value);
    BOOL IsThemeActive();
    BOOL IsAppThemed();
    HTHEME GetWindowTheme(HWND hwnd);
    HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD flags);
    BOOL IsThemeDialogTextureEnabled(HWND hwnd);
    DWORD GetThemeAppProperties();
    void SetThemeAppProperties(DWORD flags);
    HRESULT GetCurrentThemeName(char16_t* fileName, int maxFileChars, char16_t* colourName, int maxColourChars,
                                char16_t* sizeName, int maxSizeChars);
    HRESULT GetThemeDocumentationProperty(const char16_t* themeName, const char16_t* propertyName, char16_t* value,
                                          int maxChars);
    HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect);
    HRESULT EnableTheming(BOOL enable);

    // Whether the version 6.0 common controls draw with a visual style in one
    // of the three standard colour schemes. Decided once per process.
    bool UsesStandardColorScheme();

private:
    // The address a loaded library exports under a name; null when not loaded.
    void* FindExport(const char* name) const;
    template <class Fn> Fn Bind(Fn& slot, const char* name, Fn fallback);
    // Major and minor version of the common controls; false when unknown.
    bool CommonControlsVersion(DWORD& major, DWORD& minor) const;

    void* m_hModule = nullptr;
    std::optional<bool> m_standardScheme;
};

// The process's wrapper, made on first use and kept until exit.
CThemeLibrary& GetThemeLibrary();
