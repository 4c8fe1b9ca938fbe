#pragma once

// The questions of the plan's windows answered from a script: each answer a
// test sets, or a default that never blocks (replace: yes; close: don't
// save; paths: cancel), and every warning and notice kept to be looked at.

#include "ui/common/questions.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace uitest {

class ScriptedQuestions final : public ui::Questions
{
public:
    struct Warning {
        QString title, text;
    };
    std::function<bool()> replace = [] { return true; };
    std::function<Unsaved()> unsaved = [] { return Unsaved::discard; };
    std::function<QString(FileKind kind, const QString &suggested)> savePath = [](FileKind, const QString &) {
        return QString();
    };
    std::function<QString(const QString &directory)> openPath = [](const QString &) { return QString(); };
    std::function<QString(const QString &directory)> statementPath = [](const QString &) { return QString(); };
    QList<Warning> warnings;
    // The notices up, by name: what each says now, and what runs when the
    // test closes it (close()).
    struct Notice {
        QString title, text;
        std::function<void()> closed;
    };
    QMap<QString, Notice> notices;
    QStringList asked; // "replace", "unsaved", "save", "open", "statement", in order

    bool askReplace(QWidget *) override { return asked << "replace", replace(); }
    Unsaved askUnsaved(QWidget *) override { return asked << "unsaved", unsaved(); }
    QString askSavePath(QWidget *, FileKind kind, const QString &suggested) override
    {
        return asked << "save", savePath(kind, suggested);
    }
    QString askOpenPath(QWidget *, const QString &directory) override
    {
        return asked << "open", openPath(directory);
    }
    QString askStatementPath(QWidget *, const QString &directory) override
    {
        return asked << "statement", statementPath(directory);
    }
    void warn(QWidget *, const QString &title, const QString &text) override { warnings.append({title, text}); }
    void notify(QWidget *, const QString &name, const QString &title, const QString &text,
                std::function<void()> closed) override
    {
        if (auto up = notices.find(name); up != notices.end())
            up->text = text;
        else
            notices.insert(name, {title, text, std::move(closed)});
    }
    void close(const QString &name)
    {
        if (const std::function<void()> closed = notices.take(name).closed)
            closed();
    }
};

} // namespace uitest
