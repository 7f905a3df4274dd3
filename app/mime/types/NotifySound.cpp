#include "mime/types/NotifySound.h"

#include "core/config/Settings.h"

#include <QFileInfo>

namespace ondrel {

namespace {
NotifySoundSink &sink()
{
    static NotifySoundSink s;
    return s;
}
} // namespace

void setNotifySoundSink(NotifySoundSink s) { sink() = std::move(s); }

QString NotifySoundFile(const QString &soundFile)
{
    if (soundFile.isEmpty())
        return {};
    const QFileInfo fi(soundFile);
    if (!fi.isFile() || fi.suffix().toUpper() != QLatin1String("WAV"))
        return {};
    return fi.absoluteFilePath();
}

void PlayNotifySound()
{
    const QString wav = NotifySoundFile(settings().SoundFile);
    if (sink())
        sink()(wav);
}

} // namespace ondrel
