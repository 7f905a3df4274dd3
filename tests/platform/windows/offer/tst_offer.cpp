// The offer box of the Qt dialogs: Enter and Esc close it (Close is the
// default), only the offer's own button or its access key takes it.

#include "ModalDriver.h"
#include "TestMain.h"

#include "platform/windows/QtDialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestOffer : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void TestOffer::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Enter") << "Enter" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("the offer's button") << "button" << true;
    QTest::newRow("its access key") << "alt+t" << true;
}

void TestOffer::answers()
{
    QFETCH(QString, how);
    QFETCH(bool, taken);
    QString shown;
    ModalDriver driver([&](QWidget *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        QVERIFY2(box, "not a message box");
        shown = box->text();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Close));
        if (how == QLatin1String("Enter"))
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("alt+t"))
            QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
        else
            QVERIFY(ModalDriver::clickButton(box, QStringLiteral("Trust this certificate for this server")));
    });
    const bool got = QtDialogs().offer(QStringLiteral("The certificate is refused."),
                                       QStringLiteral("Trust this certificate for this server"));
    QVERIFY(driver.acted());
    QCOMPARE(shown, QStringLiteral("The certificate is refused."));
    QCOMPARE(got, taken);
}

ONDREL_TEST_CLASS(TestOffer)
#include "tst_offer.moc"
