// The setup dialog's "Security:" combos: the port spins follow a choice of TLS
// on a standard port and go back when TLS is left; a port the user chose stays;
// OK writes the security keys only where one is set or was there.

#include "ScriptedDialogs.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/IniFile.h"
#include "platform/windows/WindowRegistry.h"
#include "shell/setup/TFSetup.h"

#include <QButtonGroup>
#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {
// What a user's pick in the combo does.
void pick(QComboBox *c, Security security)
{
    c->setCurrentIndex(int(security));
    emit c->activated(int(security));
}
} // namespace

class TestSetupSecurity : public QObject {
    Q_OBJECT
private slots:
    void portsFollowTls();
};

void TestSetupSecurity::portsFollowTls()
{
    ScriptedDialogs dialogs;
    TempProfile profile;
    WindowRegistry::instance().clear();
    profile.startUp();
    Settings &s = settings();
    s.UserName = QStringLiteral("bob");
    s.UserDir = profile.usersDir() + QStringLiteral("/bob");
    s.UserIniPath = profile.write(QStringLiteral("users/bob/ondrel.ini"),
                                  "[general]\nmailclient=0\n[mailserver]\nhost=pop.example.org\nport=110\n"
                                  "[smtpserver]\nhost=smtp.example.org\nport=25\n"
                                  "[passwordserver]\nhost=pw.example.org\nport=106\n"
                                  "[forwardserver]\nhost=fw.example.org\nport=107\n"
                                  "[nntpserver]\nhost=news.example.org\nport=10119\nsecurity=none\n");
    ReadSettings(s.UserIniPath);
    {
        TFSetup d(0);
        d.show();
        QCOMPARE(d.CBMailSecurity->currentIndex(), 0);
        pick(d.CBMailSecurity, Security::Tls);
        QCOMPARE(d.SEPopServerPort->value(), 995);
        pick(d.CBMailSecurity, Security::StartTls);
        QCOMPARE(d.SEPopServerPort->value(), 110);
        pick(d.CBMailSecurity, Security::Tls);
        d.mailClientGroup->button(1)->click(); // IMAP over TLS
        QCOMPARE(d.SEPopServerPort->value(), 993);
        pick(d.CBSMTPSecurity, Security::Tls);
        QCOMPARE(d.SESMTPServerPort->value(), 465);
        pick(d.CBSMTPSecurity, Security::None);
        QCOMPARE(d.SESMTPServerPort->value(), 25);
        pick(d.CBSMTPSecurity, Security::StartTls);
        QCOMPARE(d.SESMTPServerPort->value(), 25);
        pick(d.CBNewsSecurity, Security::Tls); // 10119 is the user's: it stays
        QCOMPARE(d.SENewsPort->value(), 10119);
        pick(d.CBForwardSecurity, Security::Tls);
        QCOMPARE(d.SEForwardport->value(), 107);
        QVERIFY(d.OKBtnClick());
    }
    const IniFile written(s.UserIniPath);
    const auto security = [&](const char *section) {
        return written.value(QString::fromLatin1(section), QStringLiteral("security"), QStringLiteral("<missing>"));
    };
    QCOMPARE(security("mailserver"), QStringLiteral("tls"));
    QCOMPARE(written.intValue(QStringLiteral("mailserver"), QStringLiteral("port"), 0), 993);
    QCOMPARE(security("smtpserver"), QStringLiteral("starttls"));
    QCOMPARE(security("nntpserver"), QStringLiteral("tls"));
    QCOMPARE(security("forwardserver"), QStringLiteral("tls"));
    QCOMPARE(security("passwordserver"), QStringLiteral("<missing>"));
    QCOMPARE(s.MailSecurity, Security::Tls);
    QCOMPARE(s.SmtpSecurity, Security::StartTls);
    WindowRegistry::instance().clear();
    resetSettings();
}

ONDREL_TEST_CLASS(TestSetupSecurity)
#include "tst_setup_security.moc"
