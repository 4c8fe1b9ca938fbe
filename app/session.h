#pragma once

// The program on the session bus, as freedesktop programs are: its desktop id
// as the bus name, org.freedesktop.Application at /org/example/yuegong. The
// first program to run owns the name; a later start with files hands them
// to it through Open and ends. Without a session bus every start runs on its
// own.

#include <QObject>
#include <QByteArrayList>
#include <QStringList>

namespace app {

class WindowKeeper;
struct HandedFiles;

// The plan files of a command line (its arguments after the program's name,
// as the system gave them): options are left out, "file:" URLs turned into
// paths and relative paths made absolute against the current folder.
QByteArrayList filesOf(const QByteArrayList &arguments);
// The files of an Open request: "file:" URIs of this machine (their
// percent-encoded bytes, which need not be UTF-8) and absolute paths. Anything
// else is refused: the running program's folder is not the caller's.
HandedFiles filesOfRequest(const QStringList &uris);

class SessionService : public QObject
{
    Q_OBJECT
public:
    explicit SessionService(WindowKeeper &windows);
    ~SessionService() override;

    // Serves the bus for this program, or, when another already does and
    // `files` is not empty, hands them to it: true then, and this start ends.
    // A start without files runs beside the other, next in line for the name.
    // A start that owns the name calls nobody.
    bool handOver(const QByteArrayList &files);

    // What the bus asks for, after its call has been answered: a box the
    // windows show must not hold the caller.
    void activate();
    void open(const QStringList &uris);

private:
    WindowKeeper &windows;
    bool serving = false;
};

} // namespace app
