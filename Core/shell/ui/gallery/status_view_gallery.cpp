// Pictures of the status view for docs/screenshots, drawn offscreen: an online
// run while recording, a replay in progress, and the start-up screen.
//   status_view_gallery <output folder>

#include "Core/shell/ui/gallery/StatusViewSample.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <string>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStyleFactory>

#include <cstdio>

namespace
{

bool GallerySave(const QImage& image, const QString& dir, const char* name)
{
    if (!image.save(QDir(dir).filePath(name)))
    {
        std::fprintf(stderr, "cannot write %s\n", name);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: status_view_gallery [FOLDER]\n\nWrites pictures of the status view into FOLDER (the "
                    "current folder without one).\n");
        return 0;
    }
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    Rux::Shell::CStatusLayoutTemplate noLayout("", "");
    Rux::Shell::CControllerStatusView view(nullptr, nullptr, &noLayout);
    view.resize(900, 440);
    bool ok = true;

    Rux::Shell::Sample::FillOnlineRun(view);
    view.Redraw();
    ok = GallerySave(view.OffscreenImage(), dir, "status-view-online-recording.png") && ok;

    auto& in = view.Inputs();
    in.state = Rux::Shell::kStateReplayPlaying;
    in.onlineColouring = false;
    in.storagePath = "/data/Harbour2026/Storage/XL-0015_0001.db";
    in.replayDescription = "Replay Entire Database";
    in.fastestReplay = false;
    in.replaySpeed = 4.02;
    in.replayProgress = 37;
    in.replayRemaining = 412;
    view.Redraw();
    ok = GallerySave(view.OffscreenImage(), dir, "status-view-replay.png") && ok;

    // The replay that played to its end, told apart from a Stop.
    in.state = Rux::Shell::kStateReplayStopped;
    in.hasSteeredNode = true;
    in.replayEnded = true;
    in.replayProgress = 100;
    in.replayRemaining = 0;
    view.Redraw();
    ok = GallerySave(view.OffscreenImage(), dir, "status-view-replay-ended.png") && ok;

    // Recording while nothing reaches the disk: the warning in a colour that
    // reads on the recording's red.
    in.replayEnded = false;
    in.state = Rux::Shell::kStateOnlineRecording;
    in.onlineColouring = true;
    in.storageWriteError = 28;
    view.Redraw();
    ok = GallerySave(view.OffscreenImage(), dir, "status-view-storage-full.png") && ok;
    in.storageWriteError = 0;

    in.state = Rux::Shell::kStateOnlineIdle;
    in.onlineColouring = true;
    view.StartupHints() = {157, 158, 159, 160};
    QImage startup(view.size(), QImage::Format_RGB32);
    {
        QPainter painter(&startup);
        view.DrawStartupScreen(painter);
    }
    ok = GallerySave(startup, dir, "status-view-startup.png") && ok;
    return ok ? 0 : 1;
}
