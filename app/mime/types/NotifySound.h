#pragma once
// The program's one notification signal: the user's WAV file, or a beep.
// The sound itself is made by the output the program installs at start
// (SoundOutput of the windows library); without one nothing sounds.

#include <QString>

#include <functional>

namespace ondrel {

// Receives the WAV file to play, or an empty name for the beep.
using NotifySoundSink = std::function<void(const QString &wavFile)>;

// Installs the output (the program's sound output, or a test's recorder); an empty function silences it.
void setNotifySoundSink(NotifySoundSink sink);
// The WAV file PlayNotifySound plays for SoundFile, or empty when it beeps instead.
QString NotifySoundFile(const QString &soundFile);
// Hands SoundFile to the output when it is an existing ".wav" file, else asks for the beep.
void PlayNotifySound();

} // namespace ondrel
