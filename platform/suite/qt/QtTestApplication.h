// The one offscreen Qt application that a test program of Qt widgets runs
// its tests in. Each such test program registers it once, naming itself:
//   RUX_QT_TEST_APPLICATION("rux_ui_tests");
// Offscreen unless the environment asks for a platform, in the Fusion style
// so that pixels read back do not depend on the desktop's theme.
#pragma once

#include "platform/suite/qt/OffscreenApplication.h"

#include <gtest/gtest.h>

namespace Rux::Testing
{

class QtTestApplication : public ::testing::Environment
{
public:
    explicit QtTestApplication(const char* programName) : m_name(programName) {}
    void SetUp() override
    {
        m_argv[0] = const_cast<char*>(m_name);
        m_app = new OffscreenApplication(m_argc, m_argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    const char* m_name;
    // QApplication keeps references to both for its whole life.
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    QApplication* m_app = nullptr;
};

} // namespace Rux::Testing

#define RUX_QT_TEST_APPLICATION(name)                                                                                  \
    [[maybe_unused]] static auto* const g_ruxQtTestApplication =                                                       \
        ::testing::AddGlobalTestEnvironment(new ::Rux::Testing::QtTestApplication(name))
