#pragma once

// The plan files handed to the program (its command line, the session bus),
// opened one at a time from the event loop, so that no call waits for another
// and any number of them costs one box. The plan window holds one plan: of
// the files of one request the first is opened, the others are named in the
// box as not opened.

#include "ui/document/planfile.h"

#include <QByteArrayList>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace app {

// The files of one request: local paths in the file system's bytes (not
// necessarily UTF-8), and what was given that names none, as given.
struct HandedFiles {
    QByteArrayList files;
    QStringList refused;
};

// Where the queue tells what it could not open. The box is shown without
// waiting for it (never an event loop of its own), so that what fails while
// it is up only changes its text.
class FailureNotice
{
public:
    virtual ~FailureNotice() = default;
    // Puts up a box saying `text`; `closed` is to run once it has gone.
    virtual void show(const QString &text, std::function<void()> closed) = 0;
    // The box that is up says `text` instead.
    virtual void update(const QString &text) = 0;
};

class FileQueue : public QObject
{
    Q_OBJECT
public:
    // Brings a plan that was read into the plan window, which asks first over
    // an edited plan. The path is for the caption.
    using Bring = std::function<void(const ui::planfile::Document &, const QString &path)>;
    FileQueue(Bring bring, FailureNotice &notice);

    // Files handed over while this many wait are dropped, with one line on
    // standard error until the queue has drained.
    static constexpr std::size_t limit = 100;

    void add(const HandedFiles &request);
    std::size_t waiting() const { return pending.size(); }

private:
    // A file to read, or a failure known already (`files` of them).
    struct Entry {
        QByteArray file;
        QString failure;
        int files = 1;
    };
    void push(Entry entry);
    void schedule();
    void next();
    void read(const QByteArray &file);
    void open(const ui::planfile::Document &document, const QString &path);
    void fail(const QString &text, int files);
    void closed();

    Bring bring;
    FailureNotice &notice;
    std::deque<Entry> pending;
    bool scheduled = false;
    bool bringing = false; // the window may be asking over an edited plan
    bool dropping = false;
    // The box that is up: what it said first and how many failed since.
    bool boxUp = false;
    QString firstFailure;
    int moreFailures = 0;
    // A plan read while the box is up waits for it to close.
    std::optional<std::pair<ui::planfile::Document, QString>> held;
};

} // namespace app
