#pragma once
// Notes for the end-to-end tests: with ONDREL_DIALOG_LOG set, the program
// writes what it shows into that file, a line each (never what is typed), so
// that a test on a real X server can wait for a box and click a control.

#include <QByteArray>

class QDialog;

namespace ondrel {

// True when the notes are wanted (ONDREL_DIALOG_LOG is set).
bool driverNotesWanted();

// Appends one line to the notes file (0600).
void noteForDriver(const QByteArray &line);

// Once the dialog is on the screen, notes each visible button as
// "button<TAB>text<TAB>x<TAB>y<TAB>serial" (text without "&", centre in screen
// coordinates); the destructor notes "closed<TAB>serial".
class ButtonNotes
{
public:
    explicit ButtonNotes(QDialog &box);
    ~ButtonNotes();
    ButtonNotes(const ButtonNotes &) = delete;
    ButtonNotes &operator=(const ButtonNotes &) = delete;

private:
    int m_serial;
    bool m_active = false;
};

// Installs an application-wide filter: whenever a window or a page of it is
// shown, its visible named controls and tabs are noted a moment later as
// "widget<TAB>objectName<TAB>x<TAB>y" and "tab<TAB>text<TAB>x<TAB>y".
void installWidgetNotes();

} // namespace ondrel
