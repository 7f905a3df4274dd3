#include "TestMain.h"
#include "mime/coders/CharTranslation.h"
#include "mime/coders/HtmlCharRef.h"
#include "platform/IniFile.h"
#include "core/config/Settings.h"

#include <QTest>

#include <memory>

using namespace ondrel;

using Lines = QList<QByteArray>;

class TestCharTranslation : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void translateReadsTheUserFile();
    void highCharacters_data();
    void highCharacters();
    void htmlCharRef_data();
    void htmlCharRef();
};

void TestCharTranslation::translate_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<Lines>("in");
    QTest::addColumn<Lines>("out");
    const QByteArray t = "[Character_Translations]\r\n233=e'\r\n241=n~\r\n252=ue\r\n191=\r\n200=abcdefgh\r\nelse=<?>\r\n";
    QTest::newRow("empty table: every high character is ?")
        << QByteArray() << Lines{"caf\xe9 \x7f\xff~"} << Lines{"caf? ??~"};
    QTest::newRow("own keys, else, characters below 127 untouched")
        << t << Lines{"\xe9t\xe9", "\xf1\xfc", "plain ~}", "\xa0"} << Lines{"e'te'", "n~ue", "plain ~}", "<?>"};
    QTest::newRow("an empty value deletes the character") << t << Lines{"\xbfQu\xe9?"} << Lines{"Que'?"};
    QTest::newRow("values cut at 5, else at 4")
        << QByteArray("[character_translations]\r\n200=abcdefgh\r\nELSE=123456\r\n") << Lines{"\xc8\xc9"}
        << Lines{"abcde1234"};
    QTest::newRow("empty else deletes") << QByteArray("[Character_Translations]\r\nelse=\r\n") << Lines{"a\xe9\xe9z"}
                                        << Lines{"az"};
}

void TestCharTranslation::translate()
{
    QFETCH(QByteArray, table);
    QFETCH(Lines, in);
    QFETCH(Lines, out);
    IniFile ini;
    ini.parse(table);
    TranslateHighCharacters(in, &ini);
    QCOMPARE(in, out);
}

void TestCharTranslation::translateReadsTheUserFile()
{
    resetSettings();
    Lines lines{"\xe9"};
    TranslateHighCharacters(lines); // no user file yet
    QCOMPARE(lines, Lines{"?"});
    settings().UserIni = std::make_unique<IniFile>();
    settings().UserIni->parse("[Character_Translations]\r\n233=e\r\n");
    lines = Lines{"\xe9"};
    TranslateHighCharacters(lines);
    QCOMPARE(lines, Lines{"e"});
    resetSettings();
}

void TestCharTranslation::highCharacters_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("high");
    QTest::newRow("7-bit, tilde included") << Lines{"abc~", ""} << QByteArray("subject") << false;
    QTest::newRow("127 counts") << Lines{"a\x7f"} << QByteArray() << true;
    QTest::newRow("in a later line") << Lines{"a", "b\xe9"} << QByteArray() << true;
    QTest::newRow("only in the extra text") << Lines{"a"} << QByteArray("Re: caf\xe9") << true;
    QTest::newRow("nothing") << Lines{} << QByteArray() << false;
}

void TestCharTranslation::highCharacters()
{
    QFETCH(Lines, lines);
    QFETCH(QByteArray, extra);
    QFETCH(bool, high);
    QCOMPARE(HasHighCharacters(lines, extra), high);
}

void TestCharTranslation::htmlCharRef_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("ref");
    QTest::newRow("space") << 32 << QByteArray("&#32;");
    QTest::newRow("slash") << 47 << QByteArray("&#47;");
    QTest::newRow("digit") << 48 << QByteArray("0");
    QTest::newRow("colon") << 58 << QByteArray("&#58;");
    QTest::newRow("at") << 64 << QByteArray("&#64;");
    QTest::newRow("letter") << 65 << QByteArray("A");
    QTest::newRow("left bracket") << 91 << QByteArray("&#91;");
    QTest::newRow("grave") << 96 << QByteArray("&#96;");
    QTest::newRow("tilde") << 126 << QByteArray("&#126;");
    QTest::newRow("control") << 10 << QByteArray("\n");
    QTest::newRow("127 unchanged") << 127 << QByteArray("\x7f");
    QTest::newRow("159 unchanged") << 159 << QByteArray("\x9f");
    QTest::newRow("nbsp") << 160 << QByteArray("&#160;");
    QTest::newRow("e acute") << 233 << QByteArray("&#233;");
    QTest::newRow("255") << 255 << QByteArray("&#255;");
}

void TestCharTranslation::htmlCharRef()
{
    QFETCH(int, code);
    QFETCH(QByteArray, ref);
    QCOMPARE(HtmlCharRef(char(code)), ref);
    QCOMPARE(HtmlCharRef(QChar(code)), QString::fromLatin1(ref));
    QCOMPARE(HtmlCharRef(QChar(0x20AC)), QString(QChar(0x20AC))); // above 255: unchanged
}

ONDREL_TEST_CLASS(TestCharTranslation)
#include "tst_chartranslation.moc"
