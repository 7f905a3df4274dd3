#include "ModalDriver.h"
#include "TestMain.h"

#include "platform/windows/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::Dialogs::Kind)
Q_DECLARE_METATYPE(ondrel::Dialogs::Buttons)
Q_DECLARE_METATYPE(ondrel::Dialogs::Answer)

namespace {

const QString kProgramTitle = QStringLiteral("Ondrel dialog test");

// What the user does with a dialog: a button's text, or "Esc", "Enter", "close box".
void answerAs(QWidget *dialog, const QString &how)
{
    if (how == QLatin1String("Esc"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("Enter"))
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    else if (how == QLatin1String("close box"))
        dialog->close();
    else
        QVERIFY2(ModalDriver::clickButton(dialog, how), qPrintable(QStringLiteral("no button ") + how));
}

QStringList buttonTexts(QWidget *dialog)
{
    QStringList out;
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        for (QAbstractButton *b : box->buttons())
            out << QString(b->text()).remove(u'&');
    out.sort();
    return out;
}

} // namespace

// The Qt dialogs users see, answered by clicking and typing into the real modal boxes (offscreen).
class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(kProgramTitle); }
    void cleanupTestCase() { QApplication::setApplicationDisplayName(QString()); }
    void message_data();
    void message();
    void ask_data();
    void ask();
    void input_data();
    void input();
    void files_data();
    void files();
};

void TestQtDialogs::message_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
}

void TestQtDialogs::message()
{
    QFETCH(QString, how);
    QString text;
    QStringList buttons;
    int icon = -1;
    ModalDriver driver([&](QWidget *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        QVERIFY(box);
        text = box->text();
        icon = box->icon();
        buttons = buttonTexts(box);
        answerAs(box, how);
    });
    QtDialogs().message(QStringLiteral("Message sent successfully."));
    QVERIFY(driver.acted());
    QVERIFY(!driver.timedOut());
    QCOMPARE(driver.title(), kProgramTitle);
    QCOMPARE(text, QStringLiteral("Message sent successfully."));
    QCOMPARE(icon, int(QMessageBox::NoIcon));
    QCOMPARE(buttons, QStringList{"OK"});
}

void TestQtDialogs::ask_data()
{
    using K = Dialogs::Kind;
    using B = Dialogs::Buttons;
    using A = Dialogs::Answer;
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<B>("buttons");
    QTest::addColumn<QString>("how");
    QTest::addColumn<A>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("shown");
    const QStringList ok{"OK"}, okCancel{"Cancel", "OK"}, yesNo{"No", "Yes"};
    QTest::newRow("information, OK") << K::Information << "Ondrel" << B::Ok << "OK" << A::Ok
                                     << int(QMessageBox::Information) << ok;
    QTest::newRow("error, Esc") << K::Error << "" << B::Ok << "Esc" << A::Ok << int(QMessageBox::Critical) << ok;
    QTest::newRow("OK/Cancel, OK") << K::Information << "" << B::OkCancel << "OK" << A::Ok
                                   << int(QMessageBox::Information) << okCancel;
    QTest::newRow("OK/Cancel, Enter") << K::Warning << "" << B::OkCancel << "Enter" << A::Ok
                                      << int(QMessageBox::Warning) << okCancel;
    QTest::newRow("OK/Cancel, Cancel") << K::Confirmation << "Ondrel" << B::OkCancel << "Cancel" << A::Cancel
                                       << int(QMessageBox::Question) << okCancel;
    QTest::newRow("OK/Cancel, Esc") << K::Information << "" << B::OkCancel << "Esc" << A::Cancel
                                    << int(QMessageBox::Information) << okCancel;
    QTest::newRow("OK/Cancel, close box") << K::Information << "" << B::OkCancel << "close box" << A::Cancel
                                          << int(QMessageBox::Information) << okCancel;
    QTest::newRow("Yes/No, Yes") << K::Warning << "Ondrel" << B::YesNo << "Yes" << A::Yes
                                 << int(QMessageBox::Warning) << yesNo;
    QTest::newRow("Yes/No, No") << K::Confirmation << "" << B::YesNo << "No" << A::No
                                << int(QMessageBox::Question) << yesNo;
    QTest::newRow("Yes/No, Esc") << K::Information << "" << B::YesNo << "Esc" << A::No
                                 << int(QMessageBox::Information) << yesNo;
    QTest::newRow("Yes/No, close box") << K::Error << "" << B::YesNo << "close box" << A::No
                                       << int(QMessageBox::Critical) << yesNo;
}

void TestQtDialogs::ask()
{
    QFETCH(Dialogs::Kind, kind);
    QFETCH(QString, caption);
    QFETCH(Dialogs::Buttons, buttons);
    QFETCH(QString, how);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(int, icon);
    QFETCH(QStringList, shown);
    QString text;
    QStringList seen;
    int seenIcon = -1;
    ModalDriver driver([&](QWidget *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        QVERIFY(box);
        text = box->text();
        seenIcon = box->icon();
        seen = buttonTexts(box);
        answerAs(box, how);
    });
    const Dialogs::Answer got = QtDialogs().ask(kind, caption, QStringLiteral("Are you sure?"), buttons);
    QVERIFY(driver.acted());
    QVERIFY(!driver.timedOut());
    QCOMPARE(got, answer);
    QCOMPARE(driver.title(), caption.isEmpty() ? kProgramTitle : caption);
    QCOMPARE(text, QStringLiteral("Are you sure?"));
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seen, shown);
}

void TestQtDialogs::input_data()
{
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed"); // replaces the initial text when not empty
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("result"); // invalid: cancelled
    QTest::newRow("typed, OK") << false << "" << "news.example" << "OK" << QVariant(QStringLiteral("news.example"));
    QTest::newRow("initial kept, Enter") << false << "misc" << "" << "Enter" << QVariant(QStringLiteral("misc"));
    QTest::newRow("password, OK") << true << "" << "s3cret" << "OK" << QVariant(QStringLiteral("s3cret"));
    QTest::newRow("typed, Cancel") << false << "misc" << "other" << "Cancel" << QVariant();
    QTest::newRow("password, Esc") << true << "" << "s3cret" << "Esc" << QVariant();
    QTest::newRow("close box") << false << "" << "x" << "close box" << QVariant();
}

void TestQtDialogs::input()
{
    QFETCH(bool, masked);
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QVariant, result);
    QString label, shownText;
    int echo = -1;
    ModalDriver driver([&](QWidget *d) {
        QVERIFY(qobject_cast<QInputDialog *>(d));
        auto *edit = d->findChild<QLineEdit *>();
        QVERIFY(edit);
        if (auto *l = d->findChild<QLabel *>())
            label = l->text();
        shownText = edit->text();
        echo = edit->echoMode();
        if (!typed.isEmpty()) {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        answerAs(d, how);
    });
    const std::optional<QString> got =
        QtDialogs().input(QStringLiteral("Group"), QStringLiteral("Name of the group:"), initial, masked);
    QVERIFY(driver.acted());
    QVERIFY(!driver.timedOut());
    QCOMPARE(driver.title(), QStringLiteral("Group"));
    QCOMPARE(label, QStringLiteral("Name of the group:"));
    QCOMPARE(shownText, initial);
    QCOMPARE(echo, int(masked ? QLineEdit::Password : QLineEdit::Normal));
    QCOMPARE(got.has_value(), result.isValid());
    if (got)
        QCOMPARE(*got, result.toString());
}

void TestQtDialogs::files_data()
{
    QTest::addColumn<QString>("which"); // open, save, directory
    QTest::addColumn<QString>("choose"); // name inside the folder; empty: cancel
    QTest::newRow("open a file") << "open" << "letter.txt";
    QTest::newRow("open cancelled") << "open" << "";
    QTest::newRow("save as a new file") << "save" << "copy.mbx";
    QTest::newRow("save cancelled") << "save" << "";
    QTest::newRow("choose a folder") << "directory" << "users";
    QTest::newRow("folder cancelled") << "directory" << "";
}

void TestQtDialogs::files()
{
    QFETCH(QString, which);
    QFETCH(QString, choose);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(root).mkdir(QStringLiteral("users")));
    QFile f(root + QStringLiteral("/letter.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QString shownDir;
    ModalDriver driver([&](QWidget *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        QVERIFY2(fd, "not Qt's file dialog");
        shownDir = QDir(fd->directory().absolutePath()).canonicalPath();
        if (choose.isEmpty()) {
            answerAs(fd, QStringLiteral("Cancel"));
            return;
        }
        if (which == QLatin1String("directory"))
            fd->setDirectory(root + u'/' + choose);
        else {
            // Typed into the name field, as a user does: selectFile() leaves the field alone once
            // it has the focus, which on a busy machine it already has when the driver acts.
            auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(choose);
        }
        auto *box = fd->findChild<QDialogButtonBox *>();
        QVERIFY(box);
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                b->click();
                return;
            }
        QFAIL("no accept button");
    });
    QString got;
    QtDialogs d;
    if (which == QLatin1String("open"))
        got = d.openFile(QStringLiteral("Open"), root, QStringLiteral("Text (*.txt);;All (*)"));
    else if (which == QLatin1String("save"))
        got = d.saveFile(QStringLiteral("Save as"), root + QStringLiteral("/x.mbx"), QStringLiteral("Mailboxes (*.mbx)"));
    else
        got = d.chooseDirectory(QStringLiteral("Users directory"), root);
    QVERIFY(driver.acted());
    QVERIFY(!driver.timedOut());
    QCOMPARE(shownDir, root);
    QCOMPARE(got, choose.isEmpty() ? QString() : root + u'/' + choose);
}

ONDREL_TEST_CLASS(TestQtDialogs)
#include "tst_qtdialogs.moc"
