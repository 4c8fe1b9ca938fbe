/*
 * Joins loading, saving and signalling for a list kept in the settings; a subclass edits its list
 * and then ends with changeMade().
 */
#include "ui/store/keptstore.h"

#include <utility>

namespace ui {

KeptStore::KeptStore(const char *key, const QString &iniFile, KeptSetting::Texts texts, QObject *parent)
    : QObject(parent), kept(key, iniFile, std::move(texts))
{
}

QString KeptStore::takeNotice()
{
    load();
    return kept.takeNotice();
}

KeptStore::Change KeptStore::changeMade()
{
    // Saving comes before the signal, and a failed save still counts as a change made: only the
    // message tells of it.
    const QString message = save();
    emit changed();
    return {true, message};
}

} // namespace ui
