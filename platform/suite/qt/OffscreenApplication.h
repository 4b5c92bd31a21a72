// The Qt application of a program that draws without a desktop: benchmarks,
// the picture galleries and the test programs. Offscreen unless the
// environment asks for a platform, in the Fusion style so that what is drawn
// does not depend on the desktop's theme.
#pragma once

#include <QApplication>
#include <QStyleFactory>

namespace Rux::Testing
{

// Before the application is made: the platform it will take.
inline void PreferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

class OffscreenApplication : public QApplication
{
public:
    // QApplication keeps references to both arguments for its whole life.
    OffscreenApplication(int& argc, char** argv) : QApplication((PreferOffscreenPlatform(), argc), argv)
    {
        setStyle(QStyleFactory::create("Fusion"));
    }
};

} // namespace Rux::Testing
