#include "platform/windows/QtDialogs.h"
#include "platform/windows/DriverNotes.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ondrel {

namespace {
QWidget *activeParent() { return QApplication::activeWindow(); }
QString appTitle() { return QApplication::applicationDisplayName(); }

// With ONDREL_DIALOG_LOG set (the end-to-end tests), every box notes what it shows
// (DriverNotes) before it is shown: what a user reads, never what is typed.
void note(const char *kind, const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    noteForDriver(QByteArray(kind) + '\t' + line.toUtf8());
}
} // namespace

void QtDialogs::message(const QString &text)
{
    note("message", text);
    QMessageBox box(QMessageBox::NoIcon, appTitle(), text, QMessageBox::Ok, activeParent());
    ButtonNotes notes(box);
    box.exec();
}

Dialogs::Answer QtDialogs::ask(Kind kind, const QString &caption, const QString &text, Buttons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Information: icon = QMessageBox::Information; break;
    case Kind::Warning: icon = QMessageBox::Warning; break;
    case Kind::Confirmation: icon = QMessageBox::Question; break;
    case Kind::Error: icon = QMessageBox::Critical; break;
    }
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    if (buttons == Buttons::OkCancel)
        std = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == Buttons::YesNo)
        std = QMessageBox::Yes | QMessageBox::No;
    note("ask", text);
    QMessageBox box(icon, caption.isEmpty() ? appTitle() : caption, text, std, activeParent());
    ButtonNotes notes(box);
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: // closed without a button: the safe answer
        return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    }
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt,
                                        const QString &initial, bool masked)
{
    note("input", prompt);
    QInputDialog box(activeParent());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(initial);
    ButtonNotes notes(box);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString QtDialogs::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(activeParent(), caption, dir, filter);
}

QString QtDialogs::saveFile(const QString &caption, const QString &path, const QString &filter)
{
    return QFileDialog::getSaveFileName(activeParent(), caption, path, filter);
}

QString QtDialogs::chooseDirectory(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(activeParent(), caption, dir);
}

bool QtDialogs::offer(const QString &text, const QString &offerText)
{
    note("offer", text);
    QMessageBox box(QMessageBox::Warning, appTitle(), text, QMessageBox::Close, activeParent());
    // Alt and the first letter take the offer from the keyboard; Enter and Esc close.
    QPushButton *take = box.addButton(u'&' + offerText, QMessageBox::AcceptRole);
    take->setAutoDefault(false);
    box.setDefaultButton(QMessageBox::Close);
    box.setEscapeButton(QMessageBox::Close);
    box.exec();
    return box.clickedButton() == take;
}

} // namespace ondrel
