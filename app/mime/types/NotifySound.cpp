#include "mime/types/NotifySound.h"

#include "shell/Settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#ifdef ONDREL_MIME_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace ondrel {

namespace {
NotifySoundSink &sink()
{
    static NotifySoundSink s;
    return s;
}

void play(const QString &wav)
{
#ifdef ONDREL_MIME_MULTIMEDIA
    if (!wav.isEmpty()) {
        // One effect for the program's life: it plays on after this call returns.
        static QSoundEffect *effect = new QSoundEffect;
        effect->stop();
        effect->setSource(QUrl::fromLocalFile(wav));
        effect->play();
        return;
    }
#else
    Q_UNUSED(wav);
#endif
    QApplication::beep();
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
    else
        play(wav);
}

} // namespace ondrel
