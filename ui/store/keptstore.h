#pragma once

// A list the program keeps in its settings through one KeptSetting: read on
// first use, every change announced, and why the saved list is not in use
// said once.

#include "ui/store/keptsetting.h"

#include <QObject>
#include <QString>

namespace ui {

class KeptStore : public QObject
{
    Q_OBJECT
public:
    // What came of a change: whether it was made, and what to tell the user
    // (why not, or that it replaced an unreadable saved list or stays unsaved).
    struct Change {
        bool made = false;
        QString message;
    };

    // Once: why the saved list is not in use; empty when it is.
    QString takeNotice();

signals:
    void changed();

protected:
    KeptStore(const char *key, const QString &iniFile, KeptSetting::Texts texts, QObject *parent);

    // Reads the saved list once, through kept.load.
    virtual void load() = 0;
    // Writes the list through kept.save; what to tell the user.
    virtual QString save() = 0;
    // A change made: saved and announced.
    Change changeMade();

    KeptSetting kept;
};

} // namespace ui
