#include "ui/reconcile/fitrunner.h"

#include <QMetaObject>
#include <QThread>

namespace ui {

struct FitRunner::Run {
    std::atomic<bool> stop{false};
    std::atomic<int> done{0}, total{0};
    std::atomic<bool> progressQueued{false};
};

FitRunner::FitRunner(QObject *parent) : QObject(parent)
{
    m_fit = [](const std::vector<core::StatementRow> &rows, const core::FitOptions &options,
               const core::FitProgress &progress) { return core::fitStatement(rows, options, progress); };
    m_slowTimer.setSingleShot(true);
    connect(&m_slowTimer, &QTimer::timeout, this, &FitRunner::slow);
}

FitRunner::~FitRunner() { stop(); }

void FitRunner::stop()
{
    m_slowTimer.stop();
    if (!m_thread)
        return;
    m_run->stop = true;
    // The fit asks its progress callback often; it ends soon after.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_run.reset();
}

void FitRunner::start(std::vector<core::StatementRow> rows, core::FitOptions options)
{
    stop();
    auto run = std::make_shared<Run>();
    m_run = run;
    Fit fit = m_fit;
    // The thread may use `this`: stop() waits for it before the runner goes.
    // What it posts back is dropped with the runner, and ignored once
    // another run has begun.
    auto *thread = QThread::create([this, run, fit, rows = std::move(rows), options = std::move(options)] {
        const core::FitProgress progress = [this, run](int done, int total) {
            run->done = done;
            run->total = total;
            // One report waits in the queue at a time: a fit of thousands of
            // runs does not flood the window.
            if (!run->progressQueued.exchange(true))
                QMetaObject::invokeMethod(this, [this, run] {
                    run->progressQueued = false;
                    if (m_run == run)
                        emit progressed(run->done, run->total);
                }, Qt::QueuedConnection);
            return !run->stop.load();
        };
        core::StatementFit result = fit(rows, options, progress);
        QMetaObject::invokeMethod(this, [this, run, result = std::move(result)] {
            if (m_run != run)
                return;
            m_slowTimer.stop();
            m_thread->wait();
            delete m_thread;
            m_thread = nullptr;
            m_run.reset();
            if (result.cancelled)
                emit cancelled();
            else
                emit finished(result);
        }, Qt::QueuedConnection);
    });
    m_thread = thread;
    m_slowTimer.start(slowAfter);
    thread->start();
}

void FitRunner::cancel()
{
    if (!m_thread)
        return;
    stop();
    emit cancelled();
}

} // namespace ui
