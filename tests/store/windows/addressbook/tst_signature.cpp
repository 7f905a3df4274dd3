#include "AdbWindowProfile.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "store/signature/SignatureFile.h"
#include "store/windows/signature/TFEditSgn.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QString Stars(47, u'*');

QStringList items(const QComboBox *b)
{
    QStringList out;
    for (int i = 0; i < b->count(); ++i)
        out << b->itemText(i);
    return out;
}

QStringList menuItems(const QMenu *m)
{
    QStringList out;
    for (const QAction *a : m->actions())
        out << a->text();
    return out;
}

QAction *menuItem(const QMenu *m, const QString &text)
{
    for (QAction *a : m->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

void edit(QPlainTextEdit *memo, const QString &text)
{
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, text);
}

} // namespace

class TestSignature : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheChosenSignature();
    void newSignature();
    void invalidNames_data();
    void invalidNames();
    void switchSavesWithoutAsking();
    void cancelAsksOnce();
    void tabInsertsBlanks_data();
    void tabInsertsBlanks();
    void eraseSignatures();
    void renameSignatures();
    void subMenusHoldAtMost51();
    void getFileAndOk();
    void fileRoundTrip();
};

void TestSignature::opensOnTheChosenSignature()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("work.sgn"), crlf({"Work", "line 2"}));
    settings().SignatureNames = {QStringLiteral("default"), QStringLiteral("work")};
    settings().DefSignature = 5; // beyond the list: becomes 0
    settings().MessageFontName = QStringLiteral("DejaVu Sans Mono");
    settings().MessageFontSize = 11;
    ScriptedDialogs dialogs;
    TFEditSgn w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Editing a signature"));
    QCOMPARE(settings().DefSignature, 0);
    QCOMPARE(w.CBSignature->currentIndex(), 0);
    QCOMPARE(w.MSignature->toPlainText(), Stars + u'\n' + QStringLiteral("tester") + u'\n' + Stars);
    QVERIFY(!w.MSignature->document()->isModified());
    QCOMPARE(w.MSignature->font().pointSize(), 11);
    QCOMPARE(menuItems(w.MIChangeSignature), (QStringList{"default", "work"}));
    menuItem(w.MIChangeSignature, QStringLiteral("work"))->trigger();
    QCOMPARE(w.CBSignature->currentText(), QStringLiteral("work"));
    QCOMPARE(w.MSignature->toPlainText(), QStringLiteral("Work\nline 2"));
    QCOMPARE(settings().DefaultSignaturePath, p.dir + QStringLiteral("/work.sgn"));
    QCOMPARE(settings().DefSignature, 1);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestSignature::newSignature()
{
    AdbWindowProfile p;
    ScriptedDialogs dialogs;
    TFEditSgn w;
    dialogs.answerCancel();
    w.MINewSignature->trigger();
    QCOMPARE(w.CBSignature->count(), 1);
    edit(w.MSignature, QStringLiteral("edited"));
    dialogs.answerText(QStringLiteral("sales"));
    w.MINewSignature->trigger();
    QVERIFY(dialogs.messages().isEmpty());
    // The shown signature was saved; the new one is listed in capitals with the default text.
    QCOMPARE(p.read(QStringLiteral("default.sgn")), crlf({Stars, QStringLiteral("tester"), Stars + QStringLiteral("edited")}));
    QCOMPARE(items(w.CBSignature), (QStringList{"default", "SALES"}));
    QCOMPARE(settings().SignatureNames, (QStringList{"default", "SALES"}));
    QCOMPARE(w.CBSignature->currentText(), QStringLiteral("SALES"));
    QCOMPARE(w.currentName(), QStringLiteral("SALES"));
    QCOMPARE(settings().DefSignature, 1);
    QCOMPARE(p.read(QStringLiteral("SALES.sgn")), crlf({Stars, QStringLiteral("tester"), Stars}));
    QCOMPARE(w.MSignature->toPlainText(), Stars + QStringLiteral("\ntester\n") + Stars);
    QVERIFY(!w.MSignature->document()->isModified());
    QCOMPARE(menuItems(w.MIEraseSignature), (QStringList{"default", "SALES"}));
}

void TestSignature::invalidNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("listed-in-other-case") << "DEFAULT";
    QTest::newRow("slash") << "../x";
    QTest::newRow("question-mark") << "a?";
}

void TestSignature::invalidNames()
{
    QFETCH(QString, name);
    AdbWindowProfile p;
    ScriptedDialogs dialogs;
    TFEditSgn w;
    dialogs.answerText(name);
    w.MINewSignature->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"Invalid name!"});
    QCOMPARE(w.CBSignature->count(), 1);
    QCOMPARE(QDir(p.dir).entryList({QStringLiteral("*.sgn")}), QStringList{"default.sgn"});
}

void TestSignature::switchSavesWithoutAsking()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("b.sgn"), crlf({"B"}));
    settings().SignatureNames = {QStringLiteral("default"), QStringLiteral("b")};
    ScriptedDialogs dialogs;
    TFEditSgn w;
    w.MSignature->setPlainText(QStringLiteral("new text\n\nend"));
    w.MSignature->document()->setModified(true);
    w.CBSignature->setCurrentIndex(1);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(p.read(QStringLiteral("default.sgn")), QByteArray("new text\r\n\r\nend\r\n"));
    QCOMPARE(w.MSignature->toPlainText(), QStringLiteral("B"));
    QVERIFY(!w.MSignature->document()->isModified());
    // Save writes the memo at once.
    w.MSignature->setPlainText(QString());
    w.MISave->trigger();
    QCOMPARE(p.read(QStringLiteral("b.sgn")), QByteArray());
}

void TestSignature::cancelAsksOnce()
{
    AdbWindowProfile p;
    const QByteArray before = p.read(QStringLiteral("default.sgn"));
    ScriptedDialogs dialogs;
    QPointer<TFEditSgn> w = new TFEditSgn;
    w->show();
    edit(w->MSignature, QStringLiteral("x"));
    dialogs.answer(Dialogs::Answer::No);
    w->BCancel->click();
    QVERIFY(w->isVisible());
    dialogs.answer(Dialogs::Answer::Yes);
    w->BCancel->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(dialogs.questions(),
             (QStringList{"There are modifications. Are you sure?", "There are modifications. Are you sure?"}));
    QCOMPARE(dialogs.questionKinds.value(1), Dialogs::Kind::Warning);
    QCOMPARE(p.read(QStringLiteral("default.sgn")), before);
    // Unmodified: closes without a question.
    dialogs.clear();
    w = new TFEditSgn;
    w->show();
    w->BCancel->click();
    QTRY_VERIFY(w.isNull());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestSignature::tabInsertsBlanks_data()
{
    QTest::addColumn<int>("spaces");
    QTest::newRow("8") << 8;
    QTest::newRow("3") << 3;
    QTest::newRow("0") << 0;
}

void TestSignature::tabInsertsBlanks()
{
    QFETCH(int, spaces);
    AdbWindowProfile p;
    settings().SpacesByTab = spaces;
    ScriptedDialogs dialogs;
    TFEditSgn w;
    w.MSignature->setPlainText(QStringLiteral("ab"));
    QTextCursor c = w.MSignature->textCursor();
    c.setPosition(1);
    w.MSignature->setTextCursor(c);
    QTest::keyClick(w.MSignature, Qt::Key_Tab);
    QCOMPARE(w.MSignature->toPlainText(), u'a' + QString(spaces, u' ') + u'b');
    QVERIFY(!w.MSignature->toPlainText().contains(u'\t'));
}

void TestSignature::eraseSignatures()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("other.sgn"), crlf({"Other"}));
    settings().SignatureNames = {QStringLiteral("default"), QStringLiteral("other")};
    settings().DefSignature = 1;
    settings().DefaultSignaturePath = p.dir + QStringLiteral("/other.sgn");
    ScriptedDialogs dialogs;
    TFEditSgn w;
    QCOMPARE(w.MSignature->toPlainText(), QStringLiteral("Other"));
    menuItem(w.MIEraseSignature, QStringLiteral("default"))->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"You can not delete the default one!"});
    QVERIFY(dialogs.questions().isEmpty());
    dialogs.answer(Dialogs::Answer::No);
    menuItem(w.MIEraseSignature, QStringLiteral("other"))->trigger();
    QVERIFY(p.exists(QStringLiteral("other.sgn")));
    // Erasing the shown, edited signature: the edits do not bring the file back.
    edit(w.MSignature, QStringLiteral(" edited"));
    dialogs.answer(Dialogs::Answer::Yes);
    menuItem(w.MIEraseSignature, QStringLiteral("other"))->trigger();
    QCOMPARE(dialogs.questions(), (QStringList{"Are you sure?", "Are you sure?"}));
    QVERIFY(!p.exists(QStringLiteral("other.sgn")));
    QCOMPARE(items(w.CBSignature), QStringList{"default"});
    QCOMPARE(settings().SignatureNames, QStringList{"default"});
    QCOMPARE(w.CBSignature->currentIndex(), 0);
    QCOMPARE(w.MSignature->toPlainText(), Stars + QStringLiteral("\ntester\n") + Stars);
    QCOMPARE(menuItems(w.MIRenameSignature), QStringList{"default"});
}

void TestSignature::renameSignatures()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("old.sgn"), crlf({"Old"}));
    settings().SignatureNames = {QStringLiteral("default"), QStringLiteral("old")};
    settings().DefSignature = 1;
    settings().DefaultSignaturePath = p.dir + QStringLiteral("/old.sgn");
    ScriptedDialogs dialogs;
    TFEditSgn w;
    // Nothing for the default one, nor for an empty, listed or invalid name.
    menuItem(w.MIRenameSignature, QStringLiteral("default"))->trigger();
    QVERIFY(dialogs.shown.isEmpty());
    for (const char *bad : {"", "DEFAULT", "a/b"}) {
        dialogs.answerText(QString::fromLatin1(bad));
        menuItem(w.MIRenameSignature, QStringLiteral("old"))->trigger();
    }
    QVERIFY(dialogs.messages().isEmpty());
    QVERIFY(p.exists(QStringLiteral("old.sgn")));
    // The edits of the renamed signature are kept under its new name.
    edit(w.MSignature, QStringLiteral(" and new"));
    dialogs.answerText(QStringLiteral("Fresh"));
    menuItem(w.MIRenameSignature, QStringLiteral("old"))->trigger();
    QVERIFY(!p.exists(QStringLiteral("old.sgn")));
    QCOMPARE(p.read(QStringLiteral("Fresh.sgn")), QByteArray("Old and new\r\n"));
    QCOMPARE(settings().SignatureNames, (QStringList{"default", "Fresh"}));
    QCOMPARE(items(w.CBSignature), (QStringList{"default", "Fresh"}));
    QCOMPARE(w.CBSignature->currentIndex(), 0);
    QCOMPARE(settings().DefaultSignaturePath, p.dir + QStringLiteral("/default.sgn"));
    QCOMPARE(menuItems(w.MIChangeSignature), (QStringList{"default", "Fresh"}));
}

void TestSignature::subMenusHoldAtMost51()
{
    AdbWindowProfile p;
    QStringList names{QStringLiteral("default")};
    for (int i = 1; i < 60; ++i)
        names << QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0'));
    settings().SignatureNames = names;
    ScriptedDialogs dialogs;
    TFEditSgn w;
    QCOMPARE(w.CBSignature->count(), 60);
    for (const QMenu *m : {w.MIChangeSignature, w.MIEraseSignature, w.MIRenameSignature}) {
        QCOMPARE(m->actions().size(), TFEditSgn::MaxMenuItems);
        QCOMPARE(m->actions().last()->text(), names.at(50));
    }
}

void TestSignature::getFileAndOk()
{
    AdbWindowProfile p;
    const QString txt = p.write(QStringLiteral("plain.txt"), "first\r\nsecond\n");
    ScriptedDialogs dialogs;
    QPointer<TFEditSgn> w = new TFEditSgn;
    w->show();
    dialogs.answerText(QString()); // cancelled
    w->MIGetFile->trigger();
    QVERIFY(!w->MSignature->document()->isModified());
    dialogs.answerText(txt);
    w->MIGetFile->trigger();
    QVERIFY(w->MSignature->document()->isModified());
    QVERIFY(w->MSignature->toPlainText().endsWith(Stars + QStringLiteral("\nfirst\nsecond")));
    dialogs.answerText(p.dir + QStringLiteral("/none.txt"));
    w->MIGetFile->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"Error reading from file!"});
    // Escape in the memo is OK: saved and closed.
    settings().DefSignature = 7;
    QTest::keyClick(w->MSignature, Qt::Key_Escape);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(settings().DefSignature, 0);
    QCOMPARE(p.read(QStringLiteral("default.sgn")), crlf({Stars, "tester", Stars, "first", "second"}));
}

void TestSignature::fileRoundTrip()
{
    AdbWindowProfile p;
    for (const QByteArray &bytes : {QByteArray("a\r\n\r\nb\r\n"), QByteArray(), QByteArray("x\r\n\r\n"),
                                    QByteArray("caf\xc3\xa9\r\n")}) {
        const QString path = p.write(QStringLiteral("r.sgn"), bytes);
        QString text;
        QVERIFY(loadSignatureText(path, text));
        QVERIFY(saveSignatureText(path, text));
        QCOMPARE(p.read(QStringLiteral("r.sgn")), bytes);
    }
    QString text;
    QVERIFY(!loadSignatureText(p.dir + QStringLiteral("/none.sgn"), text));
    QVERIFY(!saveSignatureText(p.dir + QStringLiteral("/no/dir.sgn"), QStringLiteral("x")));
    QVERIFY(isDefaultSignature(QStringLiteral("DeFault")));
}

ONDREL_TEST_CLASS(TestSignature)
#include "tst_signature.moc"
