// The drawing tests paint onto images and use fonts: a GUI application on
// the offscreen platform, made before the tests and ended after them so
// that the font caches are given back.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace
{
struct GuiEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "rux_dib_qt_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QGuiApplication> app;
};
[[maybe_unused]] const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace
