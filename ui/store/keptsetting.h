#pragma once

// One value a store keeps in the program's settings, read on first use.
// What cannot be read is said once and not written over until the user
// changes what it holds; a settings file that does not read is never written
// at all, so that none of its other settings is lost.

#include <QString>
#include <QVariant>
#include <functional>

namespace ui {

class KeptSetting
{
public:
    // What the user is told, in the store's own words.
    struct Texts {
        QString badFile;  // the file does not read: nothing saved is in use
        QString badValue; // the value does not read
        QString unsaved;  // a change stays unsaved: the file does not read
        QString notSaved; // writing the file failed
        QString replaced; // an unreadable value was written over by a change
    };
    // Over the program's own settings when `iniFile` is empty.
    KeptSetting(const char *key, QString iniFile, Texts texts);

    // Once: hands the saved value to `read`, which takes it and says whether
    // it reads; absent, nothing is handed over.
    void load(const std::function<bool(const QVariant &)> &read);
    // Writes `value` (an invalid one removes the key); what to tell the user,
    // empty when all is well.
    QString save(const QVariant &value);
    // Once: why the saved value is not in use; empty when it is.
    QString takeNotice() { return std::exchange(notice, QString()); }

private:
    enum class Saved { readable, badValue, badFile };
    const char *key;
    QString iniFile;
    Texts texts;
    bool loaded = false;
    Saved saved = Saved::readable;
    QString notice;
};

} // namespace ui
