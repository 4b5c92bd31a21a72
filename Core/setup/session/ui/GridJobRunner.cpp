/*
 * Runs the job on a worker thread while a nested event loop on the window thread keeps the
 * progress dialog painting. Reports travel from the worker through one mutex-guarded slot and a
 * queued call; Cancel travels back through an atomic flag that the worker reads at its next
 * report.
 */
#include "Core/setup/session/ui/GridJobRunner.h"

#include "Core/dialogs/ui/DiaProgress.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Rux::SessionSetup
{
namespace
{
// The worker's side reports here; the window thread shows what came last.
class CThreadProgress : public QObject, public Rux::IProgress
{
public:
    explicit CThreadProgress(CDiaProgress& dialog) : m_dialog(&dialog) { m_stop = dialog.m_bCancelled != 0; }

    bool OnProgress(Rux::ProgressInfo info) override
    {
        // A call is posted only when none is waiting, so ten reports before the window thread
        // wakes queue one Show, which displays the tenth.
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_latest = std::move(info);
            post = !m_posted;
            m_posted = true;
        }
        if (post)
            QMetaObject::invokeMethod(
                this, [this] { Show(); }, Qt::QueuedConnection);
        return !m_stop.load();
    }

    // Window thread: the dialog's own Cancel flag becomes the worker's.
    void TakeCancel()
    {
        if (m_dialog && m_dialog->m_bCancelled)
            m_stop = true;
    }

    // Window thread only.
    void Show()
    {
        Rux::ProgressInfo info;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            info = m_latest;
            m_posted = false;
        }
        TakeCancel();
        if (!m_dialog)
            return;
        const double scaled = info.fraction * 100.0 + 0.5;
        // The 0.5 rounds to the nearest percent: 0.426 gives 43.1, shown as 43. NaN fails the
        // first comparison and gives 0, and the cap keeps the conversion to int defined.
        const int percent = scaled >= 0.0 ? (scaled <= 1e9 ? int(scaled) : 1000000000) : 0;
        m_dialog->m_nLastPercent = percent;
        m_dialog->PercentText()->setText(QString("%1 %").arg(percent));
        m_dialog->Bar()->setValue(std::clamp(percent, 0, 100));
        m_dialog->MessageText()->setText(QString::fromStdString(info.message));
        if (!info.caption.empty())
            m_dialog->setWindowTitle(QString::fromStdString(info.caption));
    }

private:
    QPointer<CDiaProgress> m_dialog;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    Rux::ProgressInfo m_latest;
    bool m_posted = false;
};
} // namespace

bool RunGridJob(CDiaProgress& dialog, const std::function<bool(Rux::IProgress&)>& job)
{
    CThreadProgress progress(dialog);
    QObject::connect(dialog.CancelButton(), &QPushButton::clicked, &progress, [&progress] { progress.TakeCancel(); });
    dialog.show();

    bool result = false;
    QThread* thread = QThread::create([&] { result = job(progress); });
    QEventLoop loop;
    // Connected before the start, and queued because the signal comes from the worker, so a job
    // that ends at once still closes the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    // Escape and the close box raise the dialog's flag without a signal.
    QTimer cancelWatch;
    QObject::connect(&cancelWatch, &QTimer::timeout, &progress, [&progress] { progress.TakeCancel(); });
    cancelWatch.start(100);
    thread->start();
    loop.exec();
    // The finished signal comes shortly before the thread really ends; waiting makes the delete
    // legal and the result readable.
    thread->wait();
    delete thread;
    cancelWatch.stop();
    // The last report, if it is still queued, is shown before the dialog goes.
    progress.Show();
    dialog.hide();
    return result;
}
} // namespace Rux::SessionSetup
