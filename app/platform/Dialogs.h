#pragma once
// Every message box, question, input box and file dialog of the program goes
// through Dialogs. The Qt implementation shows real dialogs; tests install a
// scripted one that records every text and answers from a queue.

#include <QString>
#include <memory>
#include <optional>

namespace ondrel {

class Dialogs {
public:
    enum class Kind { Information, Warning, Confirmation, Error };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Dialogs();

    // A plain message box with one OK button (results and errors).
    virtual void message(const QString &text) = 0;
    // A question box of the given kind; Cancel/No end the command at the caller.
    virtual Answer ask(Kind kind, const QString &caption, const QString &text, Buttons buttons) = 0;
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &initial, bool masked = false) = 0;
    // File and folder choosers; empty when cancelled. filter uses Qt's "Text (*.txt);;All (*)" form.
    virtual QString openFile(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &path, const QString &filter) = 0;
    virtual QString chooseDirectory(const QString &caption, const QString &dir) = 0;
    // A warning with Close (the default button) and one offer besides it (offerText on its
    // button); true only when the user picked the offer. Without a window system: declined.
    virtual bool offer(const QString &text, const QString &offerText);

    // The implementation in use: the installed one, else the default (the program sets
    // QtDialogs; without a default, messages go to standard error and questions are declined).
    static Dialogs &instance();
    // The implementation used when none is installed (main sets the Qt one).
    static void setDefault(std::unique_ptr<Dialogs> d);
    // Installs d (not owned) as the process-wide implementation; nullptr restores the default.
    static void install(Dialogs *d);
    // The installed implementation (nullptr when the default is in use).
    static Dialogs *installed();
};

// Shorthands over Dialogs::instance().
void showMessage(const QString &text);
bool confirmYesNo(Dialogs::Kind kind, const QString &caption, const QString &text);
bool confirmOkCancel(Dialogs::Kind kind, const QString &caption, const QString &text);
void showInformation(const QString &caption, const QString &text);
bool acceptOffer(const QString &text, const QString &offerText);

} // namespace ondrel
