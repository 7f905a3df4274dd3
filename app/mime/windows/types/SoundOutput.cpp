#include "mime/windows/types/SoundOutput.h"

#include <QApplication>
#include <QUrl>

#ifdef ONDREL_MIME_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace ondrel {

void PlaySoundOutput(const QString &wav)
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

} // namespace ondrel
