#pragma once
// The real output of the notification sound: a WAV file through Qt
// Multimedia, or the desktop's beep. The program installs it at start with
// setNotifySoundSink(PlaySoundOutput).

#include <QString>

namespace ondrel {

// Plays wav asynchronously, or beeps when wav is empty.
void PlaySoundOutput(const QString &wav);

} // namespace ondrel
