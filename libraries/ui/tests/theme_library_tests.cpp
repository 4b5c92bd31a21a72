// The theme functions without a visual-styles library: every one of the 47
// answers its fallback, so a caller sees an unthemed system.
#include "libraries/ui/ThemeLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Runs a table of calls against the shared theme library object and compares each result with the
// value expected while no library is loaded. Lambdas turn handles, flags, colours and result codes
// into one 64-bit type, so a single loop can check them all. They share a set of local arguments,
// and two fields of the output rectangle are read after the loop to show that failed calls wrote
// nothing there. The second test works on an object of its own and asks the same colour-scheme
// question twice.
TEST(ThemeLibrary, EveryFunctionAnswersItsFallbackWithoutTheLibrary)
{
    // A reference, not a copy: the calls below act on the object that GetThemeLibrary hands to its
    // other callers too.
    CThemeLibrary& t = GetThemeLibrary();
    // The fallbacks in the table hold only while nothing is loaded, so a loaded library ends the
    // test here instead of giving dozens of misleading mismatches.
    ASSERT_FALSE(t.IsLoaded());
    RECT r{0, 0, 10, 10};
    // Four different non-zero values, so that a call which cleared or filled the rectangle would
    // show up in the checks after the loop. Five calls of the table receive it as their output.
    RECT out{1, 2, 3, 4};
    POINT pt{1, 1};
    WORD code = 0;
    COLORREF colour = 0;
    int value = 0;
    BOOL flag = 0;
    char16_t buffer[16] = {};
    // Just a non-null number, not an open theme. It shows that a handle which looks valid still
    // gets the fallback, and it must never be dereferenced or passed to a real theme library.
    HTHEME theme = reinterpret_cast<HTHEME>(std::uintptr_t(0x1234));
    // Kept in the same 64-bit type as the converted results, so that the loop compares like with
    // like.
    const std::int64_t fail = E_FAIL;
    // One row of the table: the name goes into the failure message, the call is stored unexecuted
    // so that the loop can run it more than once, and the fallback is the expected result.
    struct ThemeCall
    {
        const char* name;
        std::function<std::int64_t()> call;
        std::int64_t fallback;
    };
    // The lambdas capture the locals above by reference, so they may run only while this test body
    // is active. Functions that return a result code are expected to fail, while handles, yes/no
    // questions, sizes and flags give 0. The exception is GetThemeSysColor, whose fallback is
    // 0xFFFFFF, white. A new row needs its fallback chosen by the kind of value returned, not
    // copied from its neighbour.
    const std::vector<ThemeCall> calls = {
        {"OpenThemeData", [&] { return std::int64_t(std::intptr_t(t.OpenThemeData(nullptr, u"EXPLORERBAR"))); }, 0},
        {"CloseThemeData", [&] { return std::int64_t(t.CloseThemeData(theme)); }, fail},
        {"DrawThemeBackground", [&] { return std::int64_t(t.DrawThemeBackground(theme, nullptr, 1, 0, &r, nullptr)); },
         fail},
        {"DrawThemeText", [&] { return std::int64_t(t.DrawThemeText(theme, nullptr, 5, 0, u"x", -1, 0, 1, &r)); },
         fail},
        {"GetThemeBackgroundContentRect",
         [&] { return std::int64_t(t.GetThemeBackgroundContentRect(theme, nullptr, 8, 0, &r, &out)); }, fail},
        {"GetThemeBackgroundExtent",
         [&] { return std::int64_t(t.GetThemeBackgroundExtent(theme, nullptr, 8, 0, &r, &out)); }, fail},
        {"GetThemePartSize", [&] { return std::int64_t(t.GetThemePartSize(theme, nullptr, 1, 0, &r, 0, nullptr)); },
         fail},
        {"GetThemeTextExtent",
         [&] { return std::int64_t(t.GetThemeTextExtent(theme, nullptr, 5, 0, u"x", -1, 0, &r, &out)); }, fail},
        {"GetThemeTextMetrics", [&] { return std::int64_t(t.GetThemeTextMetrics(theme, nullptr, 5, 0, nullptr)); },
         fail},
        {"GetThemeBackgroundRegion",
         [&] { return std::int64_t(t.GetThemeBackgroundRegion(theme, nullptr, 1, 0, &r, nullptr)); }, fail},
        {"HitTestThemeBackground",
         [&] { return std::int64_t(t.HitTestThemeBackground(theme, nullptr, 1, 0, 0, &r, nullptr, pt, &code)); }, fail},
        {"DrawThemeEdge", [&] { return std::int64_t(t.DrawThemeEdge(theme, nullptr, 1, 0, &r, 0, 0, &out)); }, fail},
        {"DrawThemeIcon", [&] { return std::int64_t(t.DrawThemeIcon(theme, nullptr, 1, 0, &r, nullptr, 0)); }, fail},
        {"IsThemePartDefined", [&] { return std::int64_t(t.IsThemePartDefined(theme, 1, 0)); }, 0},
        {"IsThemeBackgroundPartiallyTransparent",
         [&] { return std::int64_t(t.IsThemeBackgroundPartiallyTransparent(theme, 1, 0)); }, 0},
        {"GetThemeColor", [&] { return std::int64_t(t.GetThemeColor(theme, 1, 0, 0, &colour)); }, fail},
        {"GetThemeMetric", [&] { return std::int64_t(t.GetThemeMetric(theme, nullptr, 1, 0, 0, &value)); }, fail},
        {"GetThemeString", [&] { return std::int64_t(t.GetThemeString(theme, 1, 0, 0, buffer, 16)); }, fail},
        {"GetThemeBool", [&] { return std::int64_t(t.GetThemeBool(theme, 1, 0, 0, &flag)); }, fail},
        {"GetThemeInt", [&] { return std::int64_t(t.GetThemeInt(theme, 1, 0, 0, &value)); }, fail},
        {"GetThemeEnumValue", [&] { return std::int64_t(t.GetThemeEnumValue(theme, 1, 0, 0, &value)); }, fail},
        {"GetThemePosition", [&] { return std::int64_t(t.GetThemePosition(theme, 1, 0, 0, &pt)); }, fail},
        {"GetThemeFont", [&] { return std::int64_t(t.GetThemeFont(theme, nullptr, 5, 0, 210, nullptr)); }, fail},
        {"GetThemeRect", [&] { return std::int64_t(t.GetThemeRect(theme, 1, 0, 0, &out)); }, fail},
        {"GetThemeMargins", [&] { return std::int64_t(t.GetThemeMargins(theme, nullptr, 1, 0, 0, &r, nullptr)); },
         fail},
        {"GetThemeIntList", [&] { return std::int64_t(t.GetThemeIntList(theme, 1, 0, 0, nullptr)); }, fail},
        {"GetThemePropertyOrigin", [&] { return std::int64_t(t.GetThemePropertyOrigin(theme, 1, 0, 0, &value)); },
         fail},
        {"SetWindowTheme", [&] { return std::int64_t(t.SetWindowTheme(nullptr, u"", u"")); }, fail},
        {"GetThemeFilename", [&] { return std::int64_t(t.GetThemeFilename(theme, 1, 0, 0, buffer, 16)); }, fail},
        {"GetThemeSysColor", [&] { return std::int64_t(t.GetThemeSysColor(theme, 5)); }, 0xFFFFFF},
        {"GetThemeSysColorBrush", [&] { return std::int64_t(std::intptr_t(t.GetThemeSysColorBrush(theme, 5))); }, 0},
        {"GetThemeSysBool", [&] { return std::int64_t(t.GetThemeSysBool(theme, 0)); }, 0},
        {"GetThemeSysSize", [&] { return std::int64_t(t.GetThemeSysSize(theme, 0)); }, 0},
        {"GetThemeSysFont", [&] { return std::int64_t(t.GetThemeSysFont(theme, 0, nullptr)); }, fail},
        {"GetThemeSysString", [&] { return std::int64_t(t.GetThemeSysString(theme, 0, buffer, 16)); }, fail},
        {"GetThemeSysInt", [&] { return std::int64_t(t.GetThemeSysInt(theme, 0, &value)); }, fail},
        {"IsThemeActive", [&] { return std::int64_t(t.IsThemeActive()); }, 0},
        {"IsAppThemed", [&] { return std::int64_t(t.IsAppThemed()); }, 0},
        {"GetWindowTheme", [&] { return std::int64_t(std::intptr_t(t.GetWindowTheme(nullptr))); }, 0},
        {"EnableThemeDialogTexture", [&] { return std::int64_t(t.EnableThemeDialogTexture(nullptr, 6)); }, fail},
        {"IsThemeDialogTextureEnabled", [&] { return std::int64_t(t.IsThemeDialogTextureEnabled(nullptr)); }, 0},
        {"GetThemeAppProperties", [&] { return std::int64_t(t.GetThemeAppProperties()); }, 0},
        {"SetThemeAppProperties",
         [&] {
             // The setter's effect is checked by reading the flags back: after setting 7 the
             // getter must still give 0, so the value is dropped and not stored.
             t.SetThemeAppProperties(7);
             return std::int64_t(t.GetThemeAppProperties());
         },
         0},
        {"GetCurrentThemeName", [&] { return std::int64_t(t.GetCurrentThemeName(buffer, 16, buffer, 16, nullptr, 0)); },
         fail},
        {"GetThemeDocumentationProperty",
         [&] { return std::int64_t(t.GetThemeDocumentationProperty(u"x", u"y", buffer, 16)); }, fail},
        {"DrawThemeParentBackground", [&] { return std::int64_t(t.DrawThemeParentBackground(nullptr, nullptr, &r)); },
         fail},
        {"EnableTheming", [&] { return std::int64_t(t.EnableTheming(1)); }, fail},
    };
    // Guards against a row being lost or added unnoticed. It does not stop the test, so the rows
    // present are still checked.
    EXPECT_EQ(calls.size(), 47u);
    for (const auto& c : calls)
    {
        // Twice: the first call binds the slot, the second uses it.
        EXPECT_EQ(c.call(), c.fallback) << c.name;
        // The suffix tells a failure of the second call from one of the first, which prints the
        // bare name.
        EXPECT_EQ(c.call(), c.fallback) << c.name << " (bound)";
    }
    // Out arguments are left as the caller set them.
    EXPECT_EQ(out.left, 1);
    // Left and bottom are the first and last fields and still hold 1 and 4 from the initialiser.
    EXPECT_EQ(out.bottom, 4);
}

TEST(ThemeLibrary, StandardColourSchemeIsNotInUseAndTheAnswerStays)
{
    // A fresh object, so the first question below is the first this object gets, whatever the
    // other test did with the shared one.
    CThemeLibrary own;
    EXPECT_FALSE(own.UsesStandardColorScheme());
    EXPECT_FALSE(own.UsesStandardColorScheme());
}
