#include "TestMain.h"

#include "servers/windows/imap/TFSearchIMAP.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ondrel;

class TestSearchDialog : public QObject {
    Q_OBJECT
private slots:
    void groupsAndCaptions()
    {
        TFSearchIMAP dlg;
        QStringList fields, flags;
        for (QAbstractButton *b : dlg.fields->buttons())
            fields << b->text().remove(QLatin1Char('&'));
        for (QAbstractButton *b : dlg.flags->buttons())
            flags << b->text();
        QCOMPARE(fields, (QStringList{"From", "Subject", "Body", "All"}));
        QCOMPARE(flags, (QStringList{"Don't use", "Answered", "Deleted", "Seen", "Flagged", "Unanswered", "Undeleted",
                                     "Unseen", "Unflagged"}));
    }

    // Each showing starts afresh; OK builds the criteria, Cancel clears them.
    void okCancelAndFreshStart()
    {
        TFSearchIMAP dlg;
        dlg.show();
        QCOMPARE(dlg.fieldIndex(), 0);
        QCOMPARE(dlg.flagIndex(), 0);
        dlg.setFieldIndex(1);
        QTest::mouseClick(dlg.flags->button(3), Qt::LeftButton);
        QTest::keyClicks(dlg.ESearchText, QStringLiteral("hello"));
        QTest::mouseClick(dlg.BOK, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.criteria().display(), QStringLiteral("SEEN SUBJECT \"hello\""));

        dlg.show();
        QCOMPARE(dlg.fieldIndex(), 0);
        QCOMPARE(dlg.flagIndex(), 0);
        QVERIFY(dlg.ESearchText->text().isEmpty());
        QVERIFY(dlg.criteria().isEmpty());
        dlg.setFlagIndex(7);
        QTest::mouseClick(dlg.BOK, Qt::LeftButton);
        QCOMPARE(dlg.criteria().display(), QStringLiteral("UNSEEN "));

        dlg.show();
        QTest::keyClicks(dlg.ESearchText, QStringLiteral("x"));
        QTest::mouseClick(dlg.BCancel, Qt::LeftButton);
        QVERIFY(dlg.criteria().isEmpty());
        QVERIFY(dlg.ESearchText->text().isEmpty());

        dlg.show();
        QTest::mouseClick(dlg.BOK, Qt::LeftButton); // nothing chosen: no criteria
        QVERIFY(dlg.criteria().isEmpty());
    }
};
ONDREL_TEST_CLASS(TestSearchDialog)

#include "tst_searchdialog.moc"
