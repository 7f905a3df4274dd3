#pragma once
// Choosing the program that opens a decoded part and starting it without a shell.

#include <QString>
#include <QStringList>

#include <functional>

namespace ondrel {

// Starts program with arguments detached; true when it started.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

// Installs the starter (tests record instead of starting); an empty function restores QProcess::startDetached.
void setProgramStarter(ProgramStarter starter);
// The viewer for a part: with SeeWindowsRegistryFirst the desktop's application, else the table's, else the other;
// "_O_" means "show as text"; empty when neither knows one.
QString ChooseViewer(const QString &type, const QString &ext);
// The program and arguments that open file with viewer: a viewer naming an existing file is the program,
// otherwise it is split into words as a command line; file is the last argument.
QStringList ViewerCommand(const QString &viewer, const QString &file);
// Starts viewer on file; false when it could not be started (the caller shows ViewerOutcomeText(Failed)).
bool LaunchViewer(const QString &viewer, const QString &file);

enum class ViewerOutcome { Launched, ShowAsText, NoViewer, Failed };

// Opens a decoded part with the viewer ChooseViewer finds: "_O_" asks the caller to show it as text.
// Nothing is shown here; the caller shows ViewerOutcomeText of the outcome.
ViewerOutcome OpenWithViewer(const QString &type, const QString &ext, const QString &file);
// What the user is told: "I do not know how to display it!" (NoViewer), "Error launching the application!"
// (Failed); empty for Launched and ShowAsText.
QString ViewerOutcomeText(ViewerOutcome outcome);

} // namespace ondrel
