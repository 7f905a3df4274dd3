#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "mime/crypt/CryptPassword.h"
#include "mime/windows/crypt/TFPasswordCrypt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ondrel;
using namespace ondrel::test;

class TestCryptPassword : public QObject {
    Q_OBJECT
private slots:
    void windowKeepsEightCharacters();
    void closingYieldsWhatWasTyped();
    void warningWhenChosen();
};

namespace {
// Types text into the open password window and presses OK (or closes it) once it is shown.
void answerWindow(const QString &text, bool pressOk)
{
    QTimer::singleShot(0, [=] {
        auto *w = qobject_cast<TFPasswordCrypt *>(QApplication::activeModalWidget());
        QVERIFY(w);
        QCOMPARE(w->EPassword->echoMode(), QLineEdit::Password);
        QVERIFY(w->BitBtn1->isDefault());
        QTest::keyClicks(w->EPassword, text);
        if (pressOk)
            w->BitBtn1->click();
        else
            w->reject();
    });
}
} // namespace

void TestCryptPassword::windowKeepsEightCharacters()
{
    answerWindow(QStringLiteral("abcdefghijk"), true);
    QCOMPARE(TFPasswordCrypt::ask(QStringLiteral("Decrypting attachment ...")), QStringLiteral("abcdefgh"));
}

void TestCryptPassword::closingYieldsWhatWasTyped()
{
    setCryptPasswordPrompter(&TFPasswordCrypt::ask);
    answerWindow(QStringLiteral("xy"), false);
    QCOMPARE(AskCryptPassword(EncryptingAttachmentCaption()), QStringLiteral("xy"));
    setCryptPasswordPrompter({});
}

void TestCryptPassword::warningWhenChosen()
{
    ScriptedDialogs dialogs;
    ShowEncryptionWarning();
    QCOMPARE(dialogs.questionKinds, QList<Dialogs::Kind>{Dialogs::Kind::Warning});
    QVERIFY(dialogs.shown.value(0).startsWith("If you encrypt the attachment, your partner will need Ondrel"));
}

ONDREL_TEST_CLASS(TestCryptPassword)
#include "tst_cryptpassword.moc"
