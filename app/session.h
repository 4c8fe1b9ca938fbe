#pragma once

// The program on the session bus, as freedesktop programs are: its desktop id
// as the bus name, org.freedesktop.Application at /org/example/yuegong. The
// first program to run owns the name; a later start with files hands them
// to it through Open and ends. Without a session bus every start runs on its
// own.

#include <QObject>
#include <QStringList>

namespace app {

class WindowKeeper;

// The plan files of a command line (its arguments after the program's name):
// options are left out, "file:" URLs and relative paths made absolute paths.
QStringList filesOf(const QStringList &arguments);

class SessionService : public QObject
{
    Q_OBJECT
public:
    explicit SessionService(WindowKeeper &windows);

    // Serves the bus for this program, or, when another already does and
    // `files` is not empty, hands them to it: true then, and this start ends.
    // A start without files runs beside the other, next in line for the name.
    bool handOver(const QStringList &files);

    // What the bus asks for, after its call has been answered: a box the
    // windows show must not hold the caller.
    void activate();
    void open(const QStringList &uris);

private:
    WindowKeeper &windows;
};

} // namespace app
