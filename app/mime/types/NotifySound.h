#pragma once
// The program's one notification signal: the user's WAV file, or a beep.

#include <QString>

#include <functional>

namespace ondrel {

// Receives the WAV file to play, or an empty name for the beep.
using NotifySoundSink = std::function<void(const QString &wavFile)>;

// Installs the sink (tests record instead of sounding); an empty function restores the real output.
void setNotifySoundSink(NotifySoundSink sink);
// The WAV file PlayNotifySound plays for SoundFile, or empty when it beeps instead.
QString NotifySoundFile(const QString &soundFile);
// Plays SoundFile asynchronously when it is an existing ".wav" file, else beeps.
void PlayNotifySound();

} // namespace ondrel
