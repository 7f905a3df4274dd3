#include "TestMain.h"
#include "platform/IniFile.h"

#include <QTest>

using namespace ondrel;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};
ONDREL_TEST_CLASS(TestIniFile)
#include "tst_inifile.moc"
