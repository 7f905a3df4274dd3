// The login dialog, its user list and the pause window.

#include "ScriptedDialogs.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "core/config/LoginUsers.h"
#include "core/config/Settings.h"
#include "shell/TFPause.h"
#include "shell/TPasswordDlg.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void userNames();
    void dialogOkAndCancel_data();
    void dialogOkAndCancel();
    void closeBoxCancels();
    void diskNotReady();
    void pause();
};

void TestLogin::userNames()
{
    TempProfile p;
    p.write(QStringLiteral("program/users.ini"),
            "[users]\nmargaretha=12345678.901\nbob=bob\n");
    for (const char *d : {"Anne", "bob", "12345678.901", "Carl"})
        QDir(p.usersDir()).mkpath(QString::fromLatin1(d));
    p.startUp();
    QCOMPARE(loginUserNames(settings().UserList, settings().UsersDir),
             (QStringList{"margaretha", "bob", "anne", "bob", "carl"}));

    TPasswordDlg dlg;
    settings().UserName = QStringLiteral("bob");
    dlg.open();
    QCOMPARE(dlg.CBUser->count(), 5);
    QCOMPARE(dlg.CBUser->currentText(), QStringLiteral("bob"));
    QCOMPARE(dlg.EPassword->echoMode(), QLineEdit::Password);
    dlg.reject();
}

void TestLogin::dialogOkAndCancel_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("both filled") << "anne" << "secret42" << false << true << false;
    QTest::newRow("no password") << "anne" << "" << false << false << false;
    QTest::newRow("no user") << "" << "secret42" << false << false << false;
    QTest::newRow("cancel") << "anne" << "secret42" << true << true << true;
}

void TestLogin::dialogOkAndCancel()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, cancel);
    QFETCH(bool, closes);
    QFETCH(bool, cancelled);
    ScriptedDialogs d;
    TempProfile p;
    p.startUp();
    TPasswordDlg dlg;
    dlg.open();
    dlg.CBUser->setEditText(user);
    dlg.EPassword->setText(password);
    QTest::mouseClick(cancel ? dlg.CancelBtn : dlg.OKBtn, Qt::LeftButton);
    QCOMPARE(dlg.isVisible(), !closes);
    QCOMPARE(settings().LoginCancelled, cancelled);
    if (closes)
        QVERIFY(dlg.EPassword->text().isEmpty()); // cleared on close
    const bool taken = closes && !cancel;
    QCOMPARE(settings().UserName, taken ? user : QString());
    QCOMPARE(settings().Password, taken ? password : QString());
    QVERIFY(d.messages().isEmpty());
}

void TestLogin::closeBoxCancels()
{
    TempProfile p;
    p.startUp();
    TPasswordDlg dlg;
    dlg.open();
    settings().LoginCancelled = false;
    dlg.close();
    QVERIFY(settings().LoginCancelled);
}

void TestLogin::diskNotReady()
{
    ScriptedDialogs d;
    TempProfile p;
    p.startUp();
    settings().UsersDir.clear(); // nothing to probe
    TPasswordDlg dlg;
    dlg.open();
    QCOMPARE(d.messages(), QStringList{"Disk is not ready!"});
    QCOMPARE(dlg.CBUser->count(), 0);
    dlg.CBUser->setEditText(QStringLiteral("anne"));
    dlg.EPassword->setText(QStringLiteral("pw"));
    QVERIFY(dlg.okClicked());
    QVERIFY(settings().LoginCancelled);
    QCOMPARE(d.messages().size(), 2);
    QVERIFY(usersDirReady(p.usersDir()));
    QVERIFY(usersDirReady(p.usersDir() + QStringLiteral("/not/made/yet")));
}

void TestLogin::pause()
{
    resetSettings();
    settings().Password = QStringLiteral("secret42");
    TFPause w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Ondrel"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Enter your password to continue:"));
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    w.open();
    w.EPassword->setText(QStringLiteral("wrong"));
    QVERIFY(!w.okClicked());
    QVERIFY(w.isVisible());
    QVERIFY(w.EPassword->text().isEmpty());
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    QVERIFY(w.isVisible()); // neither Escape nor closing unlocks it
    w.EPassword->setText(QStringLiteral("secret42"));
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    w.open();
    QVERIFY(w.EPassword->text().isEmpty()); // cleared on every showing
    w.EPassword->setText(QStringLiteral("secret42"));
    QVERIFY(w.okClicked());
    resetSettings();
}

ONDREL_TEST_CLASS(TestLogin)

#include "tst_login.moc"
