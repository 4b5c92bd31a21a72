/*
 * Keeps a mutex-guarded copy of the screen rectangles and gives it to the program environment as
 * its screen service. InstallScreenService takes the first copy, then connects the signals of the
 * application and its screens so that a change takes the whole copy afresh. Readers lock just long
 * enough to copy a result out, so they may run on another thread than the one that refreshes it.
 */
#include "libraries/ui/ScreenService.h"

#include "libraries/util/ProgramEnvironment.h"

#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>

#include <memory>
#include <mutex>
#include <vector>

namespace Rux::UI
{
namespace
{
// QRect::right() is left + width - 1, so the exclusive edges are built from the size: a screen at
// 0 that is 1920 wide gives right = 1920, not 1919.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A copy of the screens, taken on the user-interface thread.
class QtScreens : public Rux::IScreenService
{
public:
    std::vector<RECT> Monitors() const override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_monitors;
    }
    bool DesktopRect(RECT& rect) const override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_monitors.empty())
            return false;
        rect = m_desktop;
        return true;
    }
    std::vector<RECT> WorkAreas() const override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_workAreas;
    }

    // The primary screen first, as the service's callers take the first
    // monitor for the primary one.
    void Take()
    {
        // Built in locals before locking, so readers wait only for the assignments and the three
        // results change together.
        std::vector<RECT> monitors, areas;
        RECT desktop{};
        QList<QScreen*> screens = QGuiApplication::screens();
        if (QScreen* primary = QGuiApplication::primaryScreen())
        {
            // Removing before prepending moves the primary screen to the front without listing it
            // twice.
            screens.removeAll(primary);
            screens.prepend(primary);
            desktop = ToRect(primary->virtualGeometry());
        }
        for (const QScreen* screen : screens)
        {
            monitors.push_back(ToRect(screen->geometry()));
            areas.push_back(ToRect(screen->availableGeometry()));
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_monitors = std::move(monitors);
        m_workAreas = std::move(areas);
        m_desktop = desktop;
    }

private:
    mutable std::mutex m_lock;
    std::vector<RECT> m_monitors, m_workAreas;
    RECT m_desktop{};
};

void Follow(const std::shared_ptr<QtScreens>& service, QScreen* screen)
{
    // The captured pointer keeps the service alive as long as a connection holds it.
    const auto take = [service]() { service->Take(); };
    QObject::connect(screen, &QScreen::geometryChanged, qApp, take);
    QObject::connect(screen, &QScreen::availableGeometryChanged, qApp, take);
}
} // namespace

void InstallScreenService()
{
    if (!qApp)
        return;
    auto service = std::make_shared<QtScreens>();
    service->Take();
    for (QScreen* screen : QGuiApplication::screens())
        Follow(service, screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [service](QScreen* screen) {
        // A new screen needs its own geometry connections, or its later changes would go
        // unnoticed.
        Follow(service, screen);
        service->Take();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, [service](QScreen*) { service->Take(); });
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp, [service](QScreen*) { service->Take(); });
    // The environment's own fixed screen again once the window system goes.
    QObject::connect(qApp, &QObject::destroyed, [] { Rux::SetScreenService(nullptr); });
    Rux::SetScreenService(service);
}
} // namespace Rux::UI
