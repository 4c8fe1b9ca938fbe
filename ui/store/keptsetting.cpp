/*
 * Keeps one settings value under a key and lets what load() found decide what save() may do. A bad
 * file blocks writing for the life of the object, while a bad value gives way to the next
 * successful save. QSettings is opened afresh for each operation.
 */
#include "ui/store/keptsetting.h"

#include <QSettings>
#include <memory>
#include <utility>

namespace ui {

namespace {

std::unique_ptr<QSettings> openSettings(const QString &iniFile)
{
    if (iniFile.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}

} // namespace

KeptSetting::KeptSetting(const char *key, QString iniFile, Texts texts)
    : key(key), iniFile(std::move(iniFile)), texts(std::move(texts))
{
}

void KeptSetting::load(const std::function<bool(const QVariant &)> &read)
{
    if (loaded)
        return;
    // Set before reading, so a failed load is not tried again and its notice is not raised twice.
    loaded = true;
    const std::unique_ptr<QSettings> settings = openSettings(iniFile);
    if (settings->status() != QSettings::NoError) {
        saved = Saved::badFile;
        notice = texts.badFile;
        return;
    }
    const QVariant value = settings->value(QString::fromLatin1(key));
    if (value.isValid() && !read(value)) {
        saved = Saved::badValue;
        notice = texts.badValue;
    }
}

QString KeptSetting::save(const QVariant &value)
{
    if (saved == Saved::badFile)
        return texts.unsaved;
    const std::unique_ptr<QSettings> settings = openSettings(iniFile);
    if (settings->status() != QSettings::NoError) {
        saved = Saved::badFile; // it stopped reading since it was loaded
        return texts.unsaved;
    }
    if (value.isValid())
        settings->setValue(QString::fromLatin1(key), value);
    else
        settings->remove(QString::fromLatin1(key));
    // setValue() and remove() may only change memory; sync() forces the write, so that status()
    // can report its failure.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return texts.notSaved;
    // Reached only after a successful write, so the replacement is reported once.
    if (saved == Saved::badValue) {
        saved = Saved::readable;
        return texts.replaced;
    }
    return {};
}

} // namespace ui
