#pragma once

// Runs the fit (core::fitStatement) off the GUI thread, one at a time. The
// window hears `slow` once a run has taken longer than slowAfter, then its
// progress, and at the end `finished` with the fit, or `cancelled`. A run
// started while one is going cancels that one; its result is never shown.

// moc cannot parse the standard library's <compare>, which the core's dates
// include; it needs no more than the names.
#ifndef Q_MOC_RUN
#include "core/statement/statementfit.h"
#endif

#include <QObject>
#include <QTimer>


#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace ui {

class FitRunner : public QObject
{
    Q_OBJECT
public:
    // The fit itself: core::fitStatement unless a test gives another.
    using Fit = std::function<core::StatementFit(const std::vector<core::StatementRow> &rows,
                                                 const core::FitOptions &options,
                                                 const core::FitProgress &progress)>;

    explicit FitRunner(QObject *parent = nullptr);
    ~FitRunner() override;

    void setFit(Fit fit) { m_fit = std::move(fit); }
    void start(std::vector<core::StatementRow> rows, core::FitOptions options);
    void cancel();
    bool running() const { return m_thread != nullptr; }

    std::chrono::milliseconds slowAfter{200};

signals:
    void slow();
    void progressed(int done, int total);
    void finished(const core::StatementFit &fit);
    void cancelled();

private:
    struct Run; // shared with the thread, which may outlive a cancelled wait
    void stop();

    Fit m_fit;
    QThread *m_thread = nullptr;
    std::shared_ptr<Run> m_run;
    QTimer m_slowTimer;
};

} // namespace ui
