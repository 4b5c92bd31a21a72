// One offscreen application for every test of this binary.
#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {
class SuiteQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt picks its platform plugin while QApplication is constructed, so the variable has to
        // be set before that; a value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication refers to argc and argv throughout its life, so they must outlive SetUp().
        static int argc = 1;
        static char name[] = "rux_suite_qt_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};
[[maybe_unused]] auto* const g_suiteQtEnv = ::testing::AddGlobalTestEnvironment(new SuiteQtEnvironment);
} // namespace
