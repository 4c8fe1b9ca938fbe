/*
 * Splits a request into entries and works them off one at a time from zero-delay timers. An entry
 * is either read and passed to the bring callback or told as a failure in the one box. While that
 * box is up, failures are added to its text and the first plan read is parked in held, which stops
 * the queue until closed() schedules it again.
 */
#include "filequeue.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace app {

FileQueue::FileQueue(Bring bring, FailureNotice &notice)
    : bring(std::move(bring)), notice(notice)
{
}

void FileQueue::add(const HandedFiles &request)
{
    if (!request.files.isEmpty())
        push({request.files.first(), {}, 1});
    // The size is signed, so an empty request gives others = -1 and adds nothing. Seven files give
    // others = 6: five names, then a line with the total 6, in one entry that counts as 6
    // failures.
    if (const qsizetype others = request.files.size() - 1; others > 0) {
        // A few names say which; a long list would only make the box tall.
        constexpr qsizetype named = 5;
        QStringList names;
        for (qsizetype i = 1; i <= std::min(others, named); ++i)
            names << QFile::decodeName(request.files[i]);
        if (others > named)
            names << QStringLiteral("等 %1 个文件").arg(others);
        push({{},
              QStringLiteral("一次只能打开一个方案，只打开了第一个，以下文件未打开：\n%1")
                  .arg(names.join(QLatin1Char('\n'))),
              int(others)});
    }
    for (const QString &given : request.refused)
        push({{},
              QStringLiteral("无法打开“%1”：只能打开本机文件的绝对路径或 file: 网址。").arg(given),
              1});
}

void FileQueue::push(Entry entry)
{
    if (pending.size() >= limit) {
        if (!dropping)
            qWarning("yuegong: %zu files are waiting to be opened; dropping those handed over "
                     "until there is room",
                     limit);
        dropping = true;
        return;
    }
    pending.push_back(std::move(entry));
    schedule();
}

// One entry per turn of the event loop: the bus is answered between them.
void FileQueue::schedule()
{
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, this, &FileQueue::next);
}

void FileQueue::next()
{
    scheduled = false;
    // A callback that runs its own event loop can let a timer in here. Returning loses nothing:
    // the outer next() schedules again after open(), and closed() does so for a held plan.
    if (bringing || (held && boxUp))
        return;
    if (held) {
        const auto [document, path] = std::move(*held);
        // Moving from an optional leaves it engaged; without the reset the next turn would take
        // this branch again.
        held.reset();
        open(document, path);
    } else if (!pending.empty()) {
        Entry entry = std::move(pending.front());
        pending.pop_front();
        if (entry.failure.isEmpty())
            read(entry.file);
        else
            fail(entry.failure, entry.files);
    }
    if (pending.empty())
        dropping = false;
    else
        schedule();
}

void FileQueue::read(const QByteArray &file)
{
    const ui::planfile::Read read = ui::planfile::readNativeFile(file);
    if (!read.document) {
        fail(read.error, 1);
        return;
    }
    const QString path = QFile::decodeName(file);
    if (boxUp)
        held.emplace(*read.document, path);
    else
        open(*read.document, path);
}

void FileQueue::open(const ui::planfile::Document &document, const QString &path)
{
    bringing = true;
    bring(document, path);
    bringing = false;
}

void FileQueue::fail(const QString &text, int files)
{
    if (boxUp) {
        // The first failure is told by its own text and not counted here: one bad file followed by
        // an entry for 6 files reads as 6 more.
        moreFailures += files;
        notice.update(firstFailure +
                      QStringLiteral("\n\n另有 %1 个文件无法打开。").arg(moreFailures));
        return;
    }
    boxUp = true;
    firstFailure = text;
    moreFailures = 0;
    // The box may outlive the queue (its window is not the queue's).
    notice.show(text, [queue = QPointer<FileQueue>(this)] {
        if (queue)
            queue->closed();
    });
}

void FileQueue::closed()
{
    boxUp = false;
    firstFailure.clear();
    schedule();
}

} // namespace app
