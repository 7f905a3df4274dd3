// The setup dialog: filling from the settings, the OK sequence and what it
// writes (user file, MIME table, dial-up keys), Cancel, the address check,
// the dependent controls and page selection.

#include "FileMode.h"
#include "ScriptedDialogs.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "platform/IniFile.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/ConfigFiles.h"
#include "core/config/PasswordCoding.h"
#include "core/config/Settings.h"
#include "shell/setup/DirectoryPicker.h"
#include "core/setup/SetupValues.h"
#include "shell/setup/SetupWindows.h"
#include "shell/setup/TFChooseDir.h"
#include "shell/setup/TFField.h"
#include "shell/setup/TFSetup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QByteArray kGlobal = "[Security]\n"
                           "[RAS]\nuseras=1\nuser=dialer\npassword=%PW%\ndomain=corp\nphonenumber=5551234\n"
                           "default=0\nentrynumber=1\ndialmode=2\n";

const QByteArray kUser = "[general]\nmailclient=0\ntimeout=30\nfontname=Arial\nfontsize=10\n"
                         "tmpdirectory=%TMP%\nwraplines=1\nlonglines=72\nspacesbytab=4\ngetmailway=2\n"
                         "checkmailtime=15\nsignasattach=1\nsoundfile=/snd/ding.wav\n"
                         "[mailserver]\nhost=pop.example.org\nport=110\n"
                         "[smtpserver]\nhost=smtp.example.org\nport=25\n"
                         "[passwordserver]\nhost=pw.example.org\nport=106\n"
                         "[forwardserver]\nhost=fw.example.org\nport=107\n"
                         "[nntpserver]\nhost=news.example.org\nport=119\n"
                         "[mime]\ncodequotedprintable=0\n"
                         "[mime_type1]\ntype=image/gif\nextensions=gif\nlauncher=/usr/bin/viewer\n"
                         "[mime_type2]\ntype=text/html\nextensions=htm html\nlauncher=/usr/bin/browser\n"
                         "[mime_type3]\ntype=audio/wav\nextensions=wav\nlauncher=/usr/bin/play\n"
                         "[mime_type4]\ntype=\nextensions=\nlauncher=\n";

// Mode 0600: read and write for the owner, nothing for anyone else.
bool isPrivate(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (p & (QFileDevice::ReadOwner | QFileDevice::WriteOwner)) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner)
           && !(p & QFileDevice::ExeOwner) && !(p & others);
}

// A logged-in user with a profile file, a global file with dial-up keys and a setup dialog.
struct Fixture {
    ScriptedDialogs dialogs;
    TempProfile profile;
    QString userIni;
    QString globalIni;
    std::unique_ptr<TFSetup> dlg;

    explicit Fixture(int page = 3)
    {
        WindowRegistry::instance().clear();
        QByteArray global = kGlobal;
        global.replace("%PW%", PasswordEncode(QStringLiteral("s3cret"), passwordCodingConstants().key).toLatin1());
        globalIni = profile.write(QStringLiteral("program/ondrel.ini"), global);
        profile.startUp();
        Settings &s = settings();
        s.UserName = QStringLiteral("bob");
        s.UserDir = profile.usersDir() + QStringLiteral("/bob");
        QByteArray user = kUser;
        user.replace("%TMP%", (profile.root() + QStringLiteral("/tmp")).toUtf8());
        userIni = profile.write(QStringLiteral("users/bob/ondrel.ini"), user);
        s.UserIniPath = userIni;
        ReadSettings(userIni);
        s.MailboxNames = {QStringLiteral("default"), QStringLiteral("work")};
        s.AddressBookNames = {QStringLiteral("default")};
        s.SignatureNames = {QStringLiteral("default"), QStringLiteral("short")};
        s.RasEntries = {QStringLiteral("Office"), QStringLiteral("Home")};
        dlg = std::make_unique<TFSetup>(page);
        dlg->show();
    }
    ~Fixture()
    {
        dlg.reset();
        TFSetup::setFontChooser({});
        TFField::setEditor({});
        WindowRegistry::instance().clear();
    }
    QByteArray userText() const { return readAll(userIni); }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void click(QButtonGroup *g, int id) { g->button(id)->click(); }
    QString cell(int r, int c) const
    {
        const QTableWidgetItem *it = dlg->SGMimeSetup->item(r, c);
        return it ? it->text() : QString();
    }
};

} // namespace

class TestSetupDialog : public QObject {
    Q_OBJECT
private slots:
    void fillsControlsFromSettings()
    {
        Fixture f;
        TFSetup &d = *f.dlg;
        QCOMPARE(d.windowTitle(), QStringLiteral("Setup"));
        QCOMPARE(d.tndlg->count(), 8);
        QCOMPARE(d.currentPage(), 3);
        QCOMPARE(d.EPOPServerAddress->text(), QStringLiteral("pop.example.org"));
        QCOMPARE(d.SEForwardport->value(), 107);
        QCOMPARE(d.SETimeOut->value(), 30);
        QCOMPARE(d.EUser->text(), QStringLiteral("bob"));
        QCOMPARE(d.EChooseFont->text(), QStringLiteral("Arial, Size:10"));
        QVERIFY(d.CBWrapLines->isChecked());
        QCOMPARE(d.SEWrapLines->value(), 72);
        QCOMPARE(d.SECheckMail->value(), 15);
        QCOMPARE(d.signAsAttachGroup->checkedId(), 1);
        QCOMPARE(d.ESound->text(), QStringLiteral("/snd/ding.wav"));
        // Quoted-printable off: "ask before" cannot be used.
        QVERIFY(!d.CBQuotedPrintable->isChecked());
        QVERIFY(!d.CBAskBeforeCode->isEnabled());
        QCOMPARE(d.CBLookWinRegistryFirst->text(), QStringLiteral("First, find viewer in the desktop's file associations"));
        // Three entries and the closing blank one.
        QCOMPARE(d.SGMimeSetup->rowCount(), 4);
        QCOMPARE(f.cell(1, 0), QStringLiteral("TEXT/HTML"));
        QCOMPARE(f.cell(1, 2), QStringLiteral("/usr/bin/browser"));
        QCOMPARE(f.cell(3, 0).trimmed(), QString());
        QCOMPARE(d.CBDefSignature->count(), 2);
        // Dial-up page: the stored password shows decoded; details enabled without default options.
        QCOMPARE(d.EModemPAssword->text(), QStringLiteral("s3cret"));
        QCOMPARE(d.EModemPAssword->echoMode(), QLineEdit::Password);
        QCOMPARE(d.CBModemRASEntry->currentText(), QStringLiteral("Home"));
        QCOMPARE(d.dialModeGroup->checkedId(), 2);
        QVERIFY(d.EModemUser->isEnabled());
        // Header switches start off and disabled (mode "all header fields").
        QCOMPARE(d.headerBoxes.size(), 14);
        QVERIFY(!d.headerBoxes.first()->isEnabled());
        // Every control of the dialog is found by its component name.
        for (const char *name : {"RGMailClient", "SEPopServerPort", "RGRetrieve", "LabelCheckMail", "CBConfirmRetrieveAll",
                                 "CBFastIndexing", "CBPassFromToSMTP", "ESMTPServerAddress", "SESMTPServerPort",
                                 "EPopPasswordServer", "SEPoppasswordport", "EForwardserver", "ENewsServer", "SENewsPort",
                                 "DriveComboBox1", "DirectoryListBox1", "BChooseFont", "BPrinter", "CBDeleteQuestion",
                                 "CBReadMailInStartUp", "SESpacesbytab", "Badd", "BDelete", "BClearViewer",
                                 "CBLookWinRegistryFirst", "GBSentTextCode", "CBDefMailBox", "CBDefAddressBook",
                                 "CBSaveSentMail", "CBSignSentMails", "CBDST", "SEGMT", "EWebHomePage", "BHTMLBrowser",
                                 "EHTMLBrowser", "BSound", "RGHeaders", "CBReturnPath", "CBModemUSeRAS",
                                 "CBModemDefaultOptions", "EModemPhoneNumber", "EModemDomain", "RGModemDialMode"})
            QVERIFY2(d.findChild<QWidget *>(QString::fromLatin1(name)), name);
    }

    void okWritesUserFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *sec, const char *key, const char *value) {
            QTest::addRow("%s/%s", sec, key) << QString::fromLatin1(sec) << QString::fromLatin1(key)
                                             << QString::fromLatin1(value);
        };
        row("general", "mailclient", "1");
        row("nntpserver", "host", "nntp.example.net");
        row("nntpserver", "port", "563");
        row("mailserver", "host", "imap.example.net");
        row("mailserver", "port", "993");
        row("smtpserver", "host", "relay.example.net");
        row("smtpserver", "port", "587");
        row("passwordserver", "host", "poppass.example.net");
        row("passwordserver", "port", "2106");
        row("forwardserver", "host", "fwd.example.net");
        row("forwardserver", "port", "10110");
        row("general", "x-url", "http://bob.example.org/");
        row("general", "httpbrowser", "/usr/bin/firefox");
        row("general", "deletequestion", "0");
        row("general", "fontname", "DejaVu Sans Mono");
        row("general", "fontsize", "12");
        row("general", "timeout", "45");
        row("general", "wraplines", "0");
        row("general", "spacesbytab", "6");
        row("general", "longlines", "64");
        row("mime", "seewindowsregistryfirst", "0");
        row("mime", "askbeforecode", "1");
        row("mime", "codequotedprintable", "1");
        row("general", "savesentmail", "1");
        row("general", "signsentmail", "0");
        row("general", "getmailway", "1");
        row("general", "checkmailtime", "30");
        row("general", "defmailbox", "1");
        row("general", "defaddressbook", "0");
        row("general", "defsignature", "1");
        row("general", "confirmretrieveall", "1");
        row("general", "readmailinstartup", "1");
        row("general", "fastindexing", "0");
        row("general", "signasattach", "2");
        row("timeserver", "DST", "1");
        row("timeserver", "GMT", "-5");
        row("general", "PassFromToSMTP", "0");
        row("general", "soundfile", "/snd/bell.wav");
    }
    void okWritesUserFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Every control is changed: each row expects a value the fixture file does not hold.
        Fixture f(0);
        TFSetup &d = *f.dlg;
        Fixture::click(d.retrieveGroup, 1);
        d.SECheckMail->setValue(30);
        Fixture::click(d.mailClientGroup, 1);
        QCOMPARE(d.SEPopServerPort->value(), 143);
        d.EPOPServerAddress->setText(QStringLiteral("imap.example.net"));
        d.SEPopServerPort->setValue(993);
        d.ENewsServer->setText(QStringLiteral("nntp.example.net"));
        d.SENewsPort->setValue(563);
        d.ESMTPServerAddress->setText(QStringLiteral("relay.example.net"));
        d.SESMTPServerPort->setValue(587);
        d.EPopPasswordServer->setText(QStringLiteral("poppass.example.net"));
        d.SEPoppasswordport->setValue(2106);
        d.EForwardserver->setText(QStringLiteral("fwd.example.net"));
        d.SEForwardport->setValue(10110);
        d.CBWrapLines->setChecked(false);
        d.SESpacesbytab->setValue(6);
        d.SEWrapLines->setValue(64);
        d.ESound->setText(QStringLiteral("/snd/bell.wav"));
        d.EWebHomePage->setText(QStringLiteral("http://bob.example.org/"));
        d.EHTMLBrowser->setText(QStringLiteral("/usr/bin/firefox"));
        d.CBDeleteQuestion->setChecked(false);
        d.TmpDirPicker->setPath(f.profile.usersDir());
        TFSetup::setFontChooser([](const QFont &, QWidget *) { return QFont(QStringLiteral("DejaVu Sans Mono"), 12); });
        d.BChooseFont->click();
        QCOMPARE(d.EChooseFont->text(), QStringLiteral("DejaVu Sans Mono, Size:12"));
        d.SETimeOut->setValue(45);
        d.CBLookWinRegistryFirst->setChecked(false);
        d.CBQuotedPrintable->click();
        QVERIFY(d.CBAskBeforeCode->isEnabled());
        d.CBSignSentMails->setChecked(false);
        d.CBDefMailBox->setCurrentIndex(1);
        d.CBDefSignature->setCurrentIndex(1);
        Fixture::click(d.signAsAttachGroup, 2);
        d.CBDST->setChecked(true);
        d.SEGMT->setValue(-5);
        d.CBPassFromToSMTP->setChecked(false);
        Fixture::click(d.headersGroup, 1);
        d.headerBoxes.at(2)->setChecked(true);

        QVERIFY(d.OKBtnClick());
        QVERIFY(f.dialogs.messages().isEmpty());
        QVERIFY(!d.isVisible());

        const IniFile written(f.userIni);
        QCOMPARE(written.value(section, key, QStringLiteral("<missing>")), expected);
        QCOMPARE(written.value(QStringLiteral("general"), QStringLiteral("tmpdirectory")), f.profile.usersDir());
        // The record follows; times in milliseconds, header view only in memory.
        const Settings &s = settings();
        QCOMPARE(s.TimeOut, 45000);
        QCOMPARE(s.MailPort, 993);
        QCOMPARE(s.DefaultMailboxPath, s.UserDir + QStringLiteral("/work.mbx"));
        QCOMPARE(s.DefaultSignaturePath, s.UserDir + QStringLiteral("/short.sgn"));
        QCOMPARE(s.HeaderViewMode, 1);
        QVERIFY(s.HeaderFields[2] && !s.HeaderFields[0]);
        QVERIFY(!f.userText().contains("Subject"));
    }

    void spinValueOutsideItsRangeStaysUntilTouched_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("check mail never") << "checkmailtime" << 0 << false << 0 << "0";
        QTest::newRow("time-out of two minutes") << "timeout" << 120 << false << 0 << "120";
        QTest::newRow("wide lines") << "longlines" << 132 << false << 0 << "132";
        QTest::newRow("no tab expansion") << "spacesbytab" << 0 << false << 0 << "0";
        QTest::newRow("GMT+13") << "GMT" << 13 << false << 0 << "13";
        QTest::newRow("check mail set by the user") << "checkmailtime" << 0 << true << 10 << "10";
        QTest::newRow("time-out set by the user") << "timeout" << 120 << true << 50 << "50";
    }
    void spinValueOutsideItsRangeStaysUntilTouched()
    {
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(bool, touched);
        QFETCH(int, typed);
        QFETCH(QString, written);
        const struct {
            const char *section, *key;
            QSpinBox *TFSetup::*spin;
            int Settings::*field;
            int scale;
        } spins[] = {{"general", "checkmailtime", &TFSetup::SECheckMail, &Settings::CheckMailTime, 1},
                     {"general", "timeout", &TFSetup::SETimeOut, &Settings::TimeOut, 1000},
                     {"general", "longlines", &TFSetup::SEWrapLines, &Settings::LongLines, 1},
                     {"general", "spacesbytab", &TFSetup::SESpacesbytab, &Settings::SpacesByTab, 1},
                     {"timeserver", "GMT", &TFSetup::SEGMT, &Settings::TimeGMT, 1}};
        const auto *it = std::find_if(std::begin(spins), std::end(spins),
                                      [&](const auto &sp) { return key == QLatin1String(sp.key); });
        QVERIFY(it != std::end(spins));
        Fixture f;
        settings().*it->field = stored * it->scale;
        f.dlg->hide();
        f.dlg->show();
        QSpinBox *spin = (*f.dlg).*it->spin;
        QVERIFY(spin->value() != stored); // the spin cannot show it
        if (touched)
            spin->setValue(typed);
        QVERIFY(f.dlg->OKBtnClick());
        QCOMPARE(IniFile(f.userIni).value(QString::fromLatin1(it->section), key), written);
        QCOMPARE(settings().*it->field, written.toInt() * it->scale);
    }

    void minusIWritesNoUserFile()
    {
        Fixture f;
        settings().IniOverridePath = f.userIni;
        const QByteArray before = f.userText();
        f.dlg->SETimeOut->setValue(50);
        f.dlg->BDeleteClick(); // no row selected: nothing happens
        f.dlg->SGMimeSetup->setCurrentCell(0, 0);
        f.dlg->BDeleteClick();
        f.dlg->EModemUser->setText(QStringLiteral("other"));
        QVERIFY(f.dlg->OKBtnClick());
        QCOMPARE(f.userText(), before);
        QCOMPARE(settings().TimeOut, 50000);
        QCOMPARE(settings().MimeTypes, (QStringList{QStringLiteral("TEXT/HTML"), QStringLiteral("AUDIO/WAV"), QStringLiteral(" ")}));
        // The dial-up keys live in the global file and are written all the same.
        QCOMPARE(IniFile(f.globalIni).value(QStringLiteral("RAS"), QStringLiteral("user")), QStringLiteral("other"));
    }

    void missingTmpDirectoryIsKept()
    {
        Fixture f;
        const QString missing = f.profile.root() + QStringLiteral("/gone/tmp");
        settings().TmpDirectory = missing;
        f.dlg->hide();
        f.dlg->show();
        QVERIFY(f.dlg->OKBtnClick());
        QCOMPARE(settings().TmpDirectory, missing);
        QCOMPARE(IniFile(f.userIni).value(QStringLiteral("general"), QStringLiteral("tmpdirectory")), missing);
        QVERIFY(QFileInfo(missing).isDir());
    }

    // The default temporary folder replaced by a link: OK uses a fresh private folder and says so.
    void plantedTmpDirectoryIsNotUsed()
    {
        Fixture f;
        const QString def = defaultTmpDirectory();
        const QString elsewhere = f.profile.root() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QDir(def).removeRecursively();
        QVERIFY(QFile::link(elsewhere, def));
        settings().TmpDirectory = def;
        f.dlg->hide();
        f.dlg->show();
        QVERIFY(f.dlg->OKBtnClick());
        QVERIFY(QFileInfo(def).isSymLink());
        QFile::remove(def);
        const QString tmp = settings().TmpDirectory;
        QVERIFY(tmp != def && QFileInfo(tmp).isDir() && !QFileInfo(tmp).isSymLink());
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.messages().first().contains(tmp));
        QDir(tmp).removeRecursively();
    }

    void cancelChangesNothing()
    {
        Fixture f;
        const QByteArray user = f.userText();
        const QByteArray global = Fixture::readAll(f.globalIni);
        f.dlg->EPOPServerAddress->setText(QStringLiteral("elsewhere.example.org"));
        f.dlg->SETimeOut->setValue(5);
        f.dlg->EModemPAssword->setText(QStringLiteral("changed"));
        f.dlg->CancelBtn->click();
        QVERIFY(!f.dlg->isVisible());
        QCOMPARE(settings().MailHost, QStringLiteral("pop.example.org"));
        QCOMPARE(settings().TimeOut, 30000);
        QCOMPARE(f.userText(), user);
        QCOMPARE(Fixture::readAll(f.globalIni), global);
        // Shown again, the dialog starts from the settings, not from the dropped edits.
        f.dlg->show();
        QCOMPARE(f.dlg->EPOPServerAddress->text(), QStringLiteral("pop.example.org"));
        QCOMPARE(f.dlg->EModemPAssword->text(), QStringLiteral("s3cret"));
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("smtp");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        const QString ok = QStringLiteral("host.example.org");
        QTest::newRow("names") << ok << QStringLiteral("smtp1") << QStringLiteral("pw-2") << true;
        QTest::newRow("name with a final dot") << QStringLiteral("pop.example.org.") << ok << ok << true;
        QTest::newRow("unset placeholder") << QStringLiteral("xx.xx.xx.xx") << ok << ok << true;
        QTest::newRow("IPv4 mail server on the LAN") << QStringLiteral("192.168.1.10") << ok << ok << true;
        QTest::newRow("IPv4 smtp") << ok << QStringLiteral("10.0.0.25") << ok << true;
        QTest::newRow("IPv6 mail") << QStringLiteral("2001:db8::110") << ok << ok << true;
        QTest::newRow("IPv6 loopback password") << ok << ok << QStringLiteral("::1") << true;
        QTest::newRow("no password server") << ok << ok << QString() << true;
        QTest::newRow("no smtp server") << ok << QStringLiteral("  ") << ok << true;
        QTest::newRow("digits password") << ok << ok << QStringLiteral("106") << false;
        QTest::newRow("three-part number") << QStringLiteral("192.168.1") << ok << ok << false;
        QTest::newRow("IPv4 part above 255") << QStringLiteral("192.168.1.300") << ok << ok << false;
        QTest::newRow("dots only") << QStringLiteral("...") << ok << ok << false;
        QTest::newRow("blank inside") << ok << QStringLiteral("smtp example.org") << ok << false;
        QTest::newRow("port in the host") << QStringLiteral("pop.example.org:110") << ok << ok << false;
        QTest::newRow("empty label") << QStringLiteral("pop..example.org") << ok << ok << false;
    }
    void addressCheck()
    {
        QFETCH(QString, mail);
        QFETCH(QString, smtp);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        Fixture f;
        const QByteArray before = f.userText();
        const QByteArray global = Fixture::readAll(f.globalIni);
        f.dlg->EPOPServerAddress->setText(mail);
        f.dlg->ESMTPServerAddress->setText(smtp);
        f.dlg->EPopPasswordServer->setText(password);
        f.dlg->SETimeOut->setValue(9);
        QCOMPARE(f.dlg->OKBtnClick(), accepted);
        if (accepted) {
            QVERIFY(f.dialogs.messages().isEmpty());
            QCOMPARE(settings().MailHost, mail);
            QCOMPARE(settings().SmtpHost, smtp.trimmed());
            QCOMPARE(settings().PasswordHost, password);
            // A server left empty is refused when its command is used (the main window then
            // says "You have to run setup first!").
            if (password.isEmpty())
                QVERIFY(ServerNotConfigured(settings().PasswordHost, settings().PasswordPort));
            return;
        }
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("Invalid addresses!")});
        QVERIFY(f.dlg->isVisible());
        QCOMPARE(settings().MailHost, QStringLiteral("pop.example.org"));
        QCOMPARE(settings().TimeOut, 30000);
        QCOMPARE(f.userText(), before);
        QCOMPARE(Fixture::readAll(f.globalIni), global);
    }

    void mimeTableKeepsRowsAfterAnEmptiedOne()
    {
        Fixture f;
        TFSetup &d = *f.dlg;
        QStringList prompts;
        TFField::setEditor([&](const QString &label, const QString &text) -> std::optional<QString> {
            prompts << label + u'|' + text;
            return label.startsWith(u'T') ? QStringLiteral("image/png") : QStringLiteral("png");
        });
        d.SGMimeSetupDblClick(0, 0);
        d.SGMimeSetupDblClick(0, 1);
        f.dialogs.answerText(QStringLiteral("/opt/view/pngview"));
        d.SGMimeSetupDblClick(0, 2);
        QCOMPARE(prompts, (QStringList{QStringLiteral("Type/Subtype:|IMAGE/GIF"), QStringLiteral("Extensions:|GIF")}));
        // A cancelled editor keeps the cell.
        TFField::setEditor([](const QString &, const QString &) { return std::optional<QString>(); });
        d.SGMimeSetupDblClick(2, 0);
        QCOMPARE(f.cell(2, 0), QStringLiteral("AUDIO/WAV"));
        // Emptying the middle row leaves an empty row in the grid; the rows below it stay in the table.
        d.SGMimeSetup->setCurrentCell(1, 0);
        d.BDeleteClick();
        QCOMPARE(d.SGMimeSetup->rowCount(), 4);
        QCOMPARE(f.cell(1, 0), QString());
        d.SGMimeSetup->setCurrentCell(2, 0);
        d.BClearViewerClick();
        d.BaddClick();
        QCOMPARE(d.SGMimeSetup->rowCount(), 5);
        QVERIFY(d.OKBtnClick());

        // Written without a gap: the reader stops at the first empty type.
        const IniFile ini(f.userIni);
        QCOMPARE(ini.value(QStringLiteral("mime_type1"), QStringLiteral("type")), QStringLiteral("image/png"));
        QCOMPARE(ini.value(QStringLiteral("mime_type1"), QStringLiteral("extensions")), QStringLiteral("png"));
        QCOMPARE(ini.value(QStringLiteral("mime_type1"), QStringLiteral("launcher")), QStringLiteral("/opt/view/pngview"));
        QCOMPARE(ini.value(QStringLiteral("mime_type2"), QStringLiteral("type")).toUpper(), QStringLiteral("AUDIO/WAV"));
        QCOMPARE(ini.value(QStringLiteral("mime_type2"), QStringLiteral("launcher"), QStringLiteral("x")), QString());
        QVERIFY(ini.hasKey(QStringLiteral("mime_type3"), QStringLiteral("type")));
        QCOMPARE(ini.value(QStringLiteral("mime_type3"), QStringLiteral("type"), QStringLiteral("x")), QString());
        // The older, longer table leaves nothing behind.
        QVERIFY(ini.keys(QStringLiteral("mime_type4")).isEmpty());
        QVERIFY(!f.userText().contains("text/html"));
        // In memory the table is what a restart reads back: two entries and the closing blank.
        const Settings &s = settings();
        const QStringList types{QStringLiteral("IMAGE/PNG"), QStringLiteral("AUDIO/WAV"), QStringLiteral(" ")};
        const QStringList extensions{QStringLiteral("PNG"), QStringLiteral("WAV"), QStringLiteral(" ")};
        const QStringList launchers{QStringLiteral("/opt/view/pngview"), QStringLiteral(" "), QStringLiteral(" ")};
        QCOMPARE(s.MimeTypes, types);
        QCOMPARE(s.MimeExtensions, extensions);
        QCOMPARE(s.MimeLaunchers, launchers);
        ReadSettings(f.userIni);
        QCOMPARE(settings().MimeTypes, types);
        QCOMPARE(settings().MimeExtensions, extensions);
        QCOMPARE(settings().MimeLaunchers, launchers);
    }

    void reselectingTheClientKeepsThePort()
    {
        Fixture f(0);
        TFSetup &d = *f.dlg;
        d.SEPopServerPort->setValue(995);
        Fixture::click(d.mailClientGroup, 0); // POP3 is chosen already
        QCOMPARE(d.SEPopServerPort->value(), 995);
        Fixture::click(d.mailClientGroup, 1);
        QCOMPARE(d.SEPopServerPort->value(), 143);
        d.SEPopServerPort->setValue(993);
        Fixture::click(d.mailClientGroup, 1);
        QCOMPARE(d.SEPopServerPort->value(), 993);
        Fixture::click(d.mailClientGroup, 0);
        QCOMPARE(d.SEPopServerPort->value(), 110);
        d.SEPopServerPort->setValue(995);
        QVERIFY(d.OKBtnClick());
        QCOMPARE(settings().MailPort, 995);
        // Shown again, a click on the stored client keeps the stored port.
        d.show();
        Fixture::click(d.mailClientGroup, 0);
        QCOMPARE(d.SEPopServerPort->value(), 995);
    }

    void rasKeysGoToPrivateGlobalFile()
    {
        Fixture f;
        QFile::setPermissions(f.globalIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
        TFSetup &d = *f.dlg;
        d.EModemPAssword->setText(QStringLiteral("n3w pass"));
        d.EModemPhoneNumber->setText(QStringLiteral("0800\n[general]"));
        d.CBModemRASEntry->setCurrentIndex(0);
        Fixture::click(d.dialModeGroup, 1);
        d.CBModemDefaultOptions->setChecked(true);
        QVERIFY(d.OKBtnClick());

        const QByteArray text = Fixture::readAll(f.globalIni);
        QVERIFY(!text.contains("n3w pass"));
        const IniFile ini(f.globalIni);
        const QString ras = QStringLiteral("RAS");
        QCOMPARE(ini.value(ras, QStringLiteral("password")),
                 PasswordEncode(QStringLiteral("n3w pass"), passwordCodingConstants().key));
        QCOMPARE(ini.value(ras, QStringLiteral("useras")), QStringLiteral("1"));
        QCOMPARE(ini.value(ras, QStringLiteral("default")), QStringLiteral("1"));
        QCOMPARE(ini.value(ras, QStringLiteral("entrynumber")), QStringLiteral("0"));
        QCOMPARE(ini.value(ras, QStringLiteral("dialmode")), QStringLiteral("1"));
        QCOMPARE(ini.value(ras, QStringLiteral("user")), QStringLiteral("dialer"));
        QCOMPARE(ini.value(ras, QStringLiteral("domain")), QStringLiteral("corp"));
        // A line break in a value cannot open a new section.
        for (const QString &sec : ini.sections())
            QVERIFY(sec.compare(QStringLiteral("general"), Qt::CaseInsensitive) != 0);
        QVERIFY(isPrivate(f.globalIni));
        // Nothing of the dial-up page reaches the user file.
        QVERIFY(!f.userText().contains("phonenumber"));
        QCOMPARE(readRasValues(f.globalIni).password, QStringLiteral("n3w pass"));
    }

    void dialUpKeysWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<bool>("unwritable");
        QTest::addColumn<bool>("changeDialUp");
        QTest::newRow("shared global file, dial-up untouched") << false << false;
        QTest::newRow("unwritable global file, dial-up untouched") << true << false;
        QTest::newRow("unwritable global file, dial-up changed") << true << true;
    }
    void dialUpKeysWrittenOnlyWhenChanged()
    {
        // A system-wide global file: readable by all, not writable by the user.
        QFETCH(bool, unwritable);
        QFETCH(bool, changeDialUp);
        Fixture f;
        QFile::setPermissions(f.globalIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
        const QByteArray global = Fixture::readAll(f.globalIni);
        if (unwritable) {
            // No file can be saved where a folder stands (the tests may run with every right).
            settings().GlobalIniPath = f.profile.root() + QStringLiteral("/readonly");
            QDir().mkpath(settings().GlobalIniPath);
            f.dlg->hide();
            f.dlg->show();
        }
        f.dlg->SETimeOut->setValue(12);
        if (changeDialUp)
            f.dlg->EModemUser->setText(QStringLiteral("other"));
        QVERIFY(f.dlg->OKBtnClick());
        QVERIFY(!f.dlg->isVisible());
        // Only the part that could not be written is reported; the user file is saved all the same.
        const QStringList failure{QStringLiteral("Error writing the dial-up settings to file!\n")
                                  + settings().GlobalIniPath};
        QCOMPARE(f.dialogs.messages(), changeDialUp ? failure : QStringList{});
        QCOMPARE(IniFile(f.userIni).value(QStringLiteral("general"), QStringLiteral("timeout")), QStringLiteral("12"));
        QCOMPARE(settings().TimeOut, 12000);
        QCOMPARE(Fixture::readAll(f.globalIni), global);
        QCOMPARE(fileMode(f.globalIni), 0644);
    }

    // The global file's old mode (readable by others) is never the mode of a file holding the new password.
    void rasPasswordNeverWrittenReadable()
    {
        Fixture f;
        QFile::setPermissions(f.globalIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
        f.dlg->EModemPAssword->setText(QStringLiteral("n3w pass"));
        {
            test::ModesWhileWritten written(f.globalIni);
            QVERIFY(f.dlg->OKBtnClick());
            QCOMPARE(written.modes, QList<int>{0600});
        }
        QVERIFY(isPrivate(f.globalIni));
    }

    void newGlobalFileIsPrivate()
    {
        Fixture f;
        QFile::remove(f.globalIni);
        settings().GlobalIniPath = f.profile.root() + QStringLiteral("/etc/ondrel.ini");
        QDir().mkpath(f.profile.root() + QStringLiteral("/etc"));
        f.dlg->EModemPAssword->setText(QStringLiteral("n3wpass"));
        QVERIFY(f.dlg->OKBtnClick());
        QVERIFY(isPrivate(settings().GlobalIniPath));
        QCOMPARE(IniFile(settings().GlobalIniPath).value(QStringLiteral("RAS"), QStringLiteral("password")),
                 PasswordEncode(QStringLiteral("n3wpass"), passwordCodingConstants().key));
    }

    void writeFailureIsReportedAndDialogCloses()
    {
        Fixture f;
        settings().UserIni = std::make_unique<IniFile>(f.profile.root() + QStringLiteral("/missing/dir/ondrel.ini"));
        f.dlg->SETimeOut->setValue(12);
        QVERIFY(f.dlg->OKBtnClick());
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("Error writing to file!")});
        QCOMPARE(settings().TimeOut, 12000);
        QVERIFY(!f.dlg->isVisible());
    }

    void retrievalControls_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("retrieve");
        QTest::addColumn<bool>("checkMail");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("pop3 at request") << 0 << 0 << true << false << false;
        QTest::newRow("pop3 keep") << 0 << 1 << true << false << true;
        QTest::newRow("pop3 delete") << 0 << 2 << true << true << true;
        QTest::newRow("imap") << 1 << 0 << false << true << false;
        QTest::newRow("imap any way") << 1 << 2 << false << true << false;
    }
    void retrievalControls()
    {
        QFETCH(int, client);
        QFETCH(int, way);
        QFETCH(bool, retrieve);
        QFETCH(bool, checkMail);
        QFETCH(bool, confirm);
        Fixture f(0);
        TFSetup &d = *f.dlg;
        Fixture::click(d.retrieveGroup, way);
        Fixture::click(d.mailClientGroup, client);
        QCOMPARE(d.SEPopServerPort->value(), client == 1 ? 143 : 110);
        QCOMPARE(d.RGRetrieve->isVisible(), retrieve);
        QCOMPARE(d.CBFastIndexing->isVisible(), retrieve);
        QCOMPARE(d.SECheckMail->isVisible(), checkMail);
        QCOMPARE(d.LabelCheckMail->isVisible(), checkMail);
        QCOMPARE(d.CBConfirmRetrieveAll->isVisible(), confirm);
    }

    void rasEnabling_data()
    {
        QTest::addColumn<bool>("useRas");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("defaultsEnabled");
        QTest::addColumn<bool>("detailsEnabled");
        QTest::newRow("off") << false << false << false << false;
        QTest::newRow("off, defaults ticked") << false << true << false << false;
        QTest::newRow("on, own entry") << true << false << true << true;
        QTest::newRow("on, default options") << true << true << true << false;
    }
    void rasEnabling()
    {
        QFETCH(bool, useRas);
        QFETCH(bool, defaults);
        QFETCH(bool, defaultsEnabled);
        QFETCH(bool, detailsEnabled);
        Fixture f(7);
        TFSetup &d = *f.dlg;
        d.CBModemUSeRAS->setChecked(useRas);
        d.CBModemDefaultOptions->setChecked(defaults);
        QCOMPARE(d.CBModemDefaultOptions->isEnabled(), defaultsEnabled);
        const QList<QWidget *> details{d.EModemUser, d.EModemPAssword, d.EModemPhoneNumber,
                                       d.EModemDomain, d.CBModemRASEntry, d.RGModemDialMode};
        for (QWidget *w : details)
            QCOMPARE(w->isEnabled(), detailsEnabled);
    }

    void limits()
    {
        Fixture f;
        TFSetup &d = *f.dlg;
        // Ports hold any TCP port (993, 10110), and no more.
        for (QSpinBox *port : {d.SEPopServerPort, d.SESMTPServerPort, d.SEPoppasswordport, d.SEForwardport, d.SENewsPort}) {
            port->setValue(10110);
            QCOMPARE(port->value(), 10110);
            port->setValue(70000);
            QCOMPARE(port->value(), 65535);
        }
        const struct {
            QSpinBox *spin;
            int lo, hi;
        } spins[] = {{d.SECheckMail, 5, 60}, {d.SETimeOut, 0, 60}, {d.SEWrapLines, 10, 80},
                     {d.SESpacesbytab, 1, 30}, {d.SEGMT, -12, 12}};
        for (const auto &s : spins) {
            QCOMPARE(s.spin->minimum(), s.lo);
            QCOMPARE(s.spin->maximum(), s.hi);
        }
        Fixture::click(d.headersGroup, 1);
        QVERIFY(d.headerBoxes.last()->isEnabled());
        Fixture::click(d.headersGroup, 0);
        QVERIFY(!d.headerBoxes.last()->isEnabled());
    }

    void pageSelection()
    {
        Fixture f;
        f.dlg.reset();
        registerSetupWindows();
        WindowRegistry &reg = WindowRegistry::instance();
        QVERIFY(reg.hasFactory(QStringLiteral("TFField")));
        QVERIFY(reg.hasFactory(QStringLiteral("TFChooseDir")));
        std::unique_ptr<QWidget> w(reg.create(QStringLiteral("TFSetup"), {{QStringLiteral("page"), 5}}));
        auto *setup = qobject_cast<TFSetup *>(w.get());
        QVERIFY(setup);
        reg.add(setup, QStringLiteral("TFSetup"), nullptr);
        setup->show();
        QCOMPARE(setup->currentPage(), 5);
        // The main window selects the page of an open dialog through the meta-object.
        QVERIFY(setup->metaObject()->indexOfMethod("selectPage(int)") >= 0);
        QVERIFY(QMetaObject::invokeMethod(setup, "selectPage", Qt::DirectConnection, Q_ARG(int, 7)));
        QCOMPARE(setup->currentPage(), 7);
        setup->selectPage(8);
        setup->selectPage(-1);
        QCOMPARE(setup->currentPage(), 7);
        // A second create finds the open dialog and moves it to the page asked for.
        QCOMPARE(reg.create(QStringLiteral("TFSetup"), {{QStringLiteral("page"), 2}}), setup);
        QCOMPARE(setup->currentPage(), 2);
    }

    void smallEditors()
    {
        ScriptedDialogs dialogs;
        TFField field;
        QCOMPARE(field.windowTitle(), QStringLiteral("Editing the field:"));
        field.prepare(QStringLiteral("Extensions:"), QStringLiteral("gif"));
        field.show();
        QCOMPARE(field.EField->text(), QStringLiteral("gif"));
        field.BOk->click();
        QCOMPARE(field.resultFlag(), 1);
        field.prepare(QStringLiteral("Extensions:"), QStringLiteral("gif"));
        field.show();
        field.BCAncel->click();
        QCOMPARE(field.resultFlag(), 0);

        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("inner"));
        TFChooseDir chooser;
        chooser.prepare(dir.path() + QStringLiteral("/inner/missing"));
        QCOMPARE(chooser.directory(), dir.path() + QStringLiteral("/inner"));
        auto *list = chooser.findChild<QListWidget *>(QStringLiteral("DirectoryListBox1"));
        QVERIFY(list && chooser.findChild<QComboBox *>(QStringLiteral("DriveComboBox1")));
        emit list->itemDoubleClicked(list->item(0)); // ".."
        QCOMPARE(chooser.directory(), dir.path());
        const QList<QListWidgetItem *> inner = list->findItems(QStringLiteral("inner"), Qt::MatchExactly);
        QCOMPARE(inner.size(), 1);
        emit list->itemDoubleClicked(inner.first());
        QCOMPARE(chooser.directory(), dir.path() + QStringLiteral("/inner"));
    }
};
ONDREL_TEST_CLASS(TestSetupDialog)

#include "tst_setup.moc"
