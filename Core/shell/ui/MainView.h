#pragma once
// The main view: the status view tied to the running system. It registers the
// built-in status items, derives the display state from the document's run
// flags, reacts to the update hints the frame passes on (a beep on each fix,
// file sizes when recording changes, start-up progress lines, a 10-second
// refresh of disk space, file sizes and the battery warning once the modules
// run) and steps the font size with the mouse wheel.

#include "Core/shell/ui/StatusView.h"

#include <QBasicTimer>

#include <functional>

namespace Rux::App
{
class CControllerDoc;
}

namespace Rux::Shell
{

// Where the view's refreshed values come from; tests replace it.
struct sMainViewProbes
{
    // Bytes free on the disk of a folder; false when unknown.
    std::function<bool(const std::string& folder, double& bytes)> freeDisk;
    // A file's size; false when the file does not exist.
    std::function<bool(const std::string& path, double& bytes)> fileSize;
    // True when the computer runs on battery power.
    std::function<bool()> onBattery;
    std::function<void(int frequency, int milliseconds)> beep;
};
sMainViewProbes DefaultMainViewProbes();

class CControllerView : public CControllerStatusView
{
    Q_OBJECT

public:
    static constexpr int kRefreshTimerMs = 10000;

    CControllerView(App::CControllerDoc* document, ISettingsProvider* settings, QWidget* parent = nullptr,
                    CStatusLayoutTemplate* layoutTemplate = nullptr);
    ~CControllerView() override;

    void OnUpdate(int hint) override;
    // Recomputes the display state from the document; reloads the colours
    // when it applied.
    void RecomputeDisplayState();
    void RefreshFreeDisk();
    void RefreshFileSizes();
    void RefreshBattery();
    // The storage database the storage row names and measures: the part
    // being written while a split waits for the next one, else the
    // document's name.
    std::string ShownStoragePath() const;
    // Takes the document's values the rows show.
    void CollectInputs();

    void SetProbes(sMainViewProbes probes) { m_probes = std::move(probes); }
    bool IsRefreshTimerRunning() const { return m_refreshTimer.isActive(); }
    int RedrawCount() const { return m_redraws; }
    // Set while a backup of the database runs (the frame knows it).
    void SetBackupInProgress(bool on) { m_backupInProgress = on; }
    // The session's beep-on-fix option.
    void SetBeepOnFix(bool on) { m_beepOnFix = on; }
    // Whether the user-defined layout shows the tide strategy.
    bool IsTideStrategyShown() const { return m_tideStrategyShown; }
    App::CControllerDoc* GetDocument() const { return m_document; }

protected:
    bool IsStartupComplete() const override;
    void BeforeStartupScreen() override { RecomputeDisplayState(); }
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RedrawView();

    App::CControllerDoc* m_document = nullptr;
    sMainViewProbes m_probes;
    QBasicTimer m_refreshTimer;
    bool m_backupInProgress = false;
    bool m_beepOnFix = false;
    bool m_tideStrategyShown = false;
    int m_redraws = 0;
    std::string m_shownRunState;
};

} // namespace Rux::Shell
