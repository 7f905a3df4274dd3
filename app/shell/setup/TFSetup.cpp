#include "shell/setup/TFSetup.h"
#include "shell/setup/DirectoryPicker.h"
#include "shell/setup/TFField.h"

#include "platform/windows/OkCancelRow.h"
#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"
#include "core/conversation/TlsTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ondrel {

namespace {

// Ports are 16-bit numbers: the spins must hold 993, 10110 and the like.
constexpr int kMaxPort = 65535;
constexpr int kErrorWritingDialUp = 40; // "Error writing the dial-up settings to file!"

TFSetup::FontChooser &fontChooser()
{
    static TFSetup::FontChooser hook;
    return hook;
}

TFSetup::PrinterSetup &printerSetup()
{
    static TFSetup::PrinterSetup hook;
    return hook;
}

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(lo, hi);
    return s;
}

// A "Security:" combo whose choice of TLS moves its port spin to the protocol's TLS port, and back.
QComboBox *securityCombo(QWidget *parent, const char *name, QSpinBox *port)
{
    auto *c = named(new QComboBox(parent), name);
    c->addItems({Strings::text(TlsStr::SecurityNone), Strings::text(TlsStr::SecurityStartTls),
                 Strings::text(TlsStr::SecurityTls)});
    c->setProperty("shown", 0);
    QObject::connect(c, &QComboBox::activated, c, [c, port](int index) {
        const auto from = Security(c->property("shown").toInt());
        port->setValue(portForSecurity(port->value(), from, Security(index)));
        c->setProperty("shown", index);
    });
    return c;
}

void showSecurity(QComboBox *c, Security security)
{
    c->setCurrentIndex(int(security));
    c->setProperty("shown", int(security));
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    return named(new QCheckBox(text, parent), name);
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    return named(new QLineEdit(parent), name);
}

// A group box of radio buttons numbered 0.. in the button group.
QGroupBox *radios(QWidget *parent, const char *name, const QString &title, const QStringList &items,
                  QButtonGroup **group)
{
    auto *box = named(new QGroupBox(title, parent), name);
    auto *layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        (*group)->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

void choose(QButtonGroup *g, int id)
{
    if (QAbstractButton *b = g->button(id))
        b->setChecked(true);
}

int chosen(const QButtonGroup *g) { return qMax(0, g->checkedId()); }

QString fontText(const QString &name, int size) { return name + QStringLiteral(", Size:") + QString::number(size); }

void fillList(QComboBox *box, const QStringList &items, int index)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(index >= 0 && index < items.size() ? index : (items.isEmpty() ? -1 : 0));
}

} // namespace

TFSetup::TFSetup(int page, QWidget *parent) : QDialog(parent), m_requestedPage(page)
{
    setObjectName(QStringLiteral("TFSetup"));
    setWindowTitle(Strings::text(170));
    build();
}

void TFSetup::setFontChooser(FontChooser chooser) { fontChooser() = std::move(chooser); }
void TFSetup::setPrinterSetup(PrinterSetup setup) { printerSetup() = std::move(setup); }

void TFSetup::build()
{
    tndlg = named(new QTabWidget(this), "tndlg");
    tndlg->setUsesScrollButtons(false); // every tab in sight

    // 0 Mail server
    auto *p0 = new QWidget;
    RGMailClient = radios(p0, "RGMailClient", QStringLiteral("Mail client:"), {QStringLiteral("POP3"), QStringLiteral("IMAP")},
                          &mailClientGroup);
    EPOPServerAddress = edit(p0, "EPOPServerAddress");
    SEPopServerPort = spin(p0, "SEPopServerPort", 0, kMaxPort);
    CBMailSecurity = securityCombo(p0, "CBMailSecurity", SEPopServerPort);
    RGRetrieve = radios(p0, "RGRetrieve", QStringLiteral("Retrieve:"),
                        {QStringLiteral("At request"), QStringLiteral("All and keep in server"),
                         QStringLiteral("All and delete in server")},
                        &retrieveGroup);
    LabelCheckMail = named(new QLabel(QStringLiteral("Check mail every"), p0), "LabelCheckMail");
    SECheckMail = spin(p0, "SECheckMail", 5, 60);
    LabelMin = named(new QLabel(QStringLiteral("min."), p0), "LabelMin");
    CBConfirmRetrieveAll = check(p0, "CBConfirmRetrieveAll", QStringLiteral("&Confirm retrieve all mail"));
    CBFastIndexing = check(p0, "CBFastIndexing", QStringLiteral("Fast Indexing (WARNING: Not standard!)"));
    CBPassFromToSMTP = check(p0, "CBPassFromToSMTP", Strings::text(380));
    {
        auto *l = new QVBoxLayout(p0);
        l->addWidget(RGMailClient);
        auto *f = new QFormLayout;
        f->addRow(QStringLiteral("Server:"), EPOPServerAddress);
        f->addRow(QStringLiteral("Port:"), SEPopServerPort);
        f->addRow(Strings::text(TlsStr::SecurityLabel), CBMailSecurity);
        l->addLayout(f);
        l->addWidget(RGRetrieve);
        auto *c = new QHBoxLayout;
        c->addWidget(LabelCheckMail);
        c->addWidget(SECheckMail);
        c->addWidget(LabelMin);
        c->addStretch();
        l->addLayout(c);
        l->addWidget(CBConfirmRetrieveAll);
        l->addWidget(CBFastIndexing);
        l->addWidget(CBPassFromToSMTP);
        l->addStretch();
    }
    connect(mailClientGroup, &QButtonGroup::idClicked, this, &TFSetup::RGMailClientClick);
    connect(retrieveGroup, &QButtonGroup::idClicked, this, [this] { updateRetrieveControls(); });

    // 1 SMTP server
    auto *p1 = new QWidget;
    ESMTPServerAddress = edit(p1, "ESMTPServerAddress");
    SESMTPServerPort = spin(p1, "SESMTPServerPort", 0, kMaxPort);
    CBSMTPSecurity = securityCombo(p1, "CBSMTPSecurity", SESMTPServerPort);
    {
        auto *f = new QFormLayout(p1);
        f->addRow(QStringLiteral("Server:"), ESMTPServerAddress);
        f->addRow(QStringLiteral("Port:"), SESMTPServerPort);
        f->addRow(Strings::text(TlsStr::SecurityLabel), CBSMTPSecurity);
    }

    // 2 Other servers
    auto *p2 = new QWidget;
    EPopPasswordServer = edit(p2, "EPopPasswordServer");
    SEPoppasswordport = spin(p2, "SEPoppasswordport", 0, kMaxPort);
    EForwardserver = edit(p2, "EForwardserver");
    SEForwardport = spin(p2, "SEForwardport", 0, kMaxPort);
    ENewsServer = edit(p2, "ENewsServer");
    SENewsPort = spin(p2, "SENewsPort", 0, kMaxPort);
    CBPasswordSecurity = securityCombo(p2, "CBPasswordSecurity", SEPoppasswordport);
    CBForwardSecurity = securityCombo(p2, "CBForwardSecurity", SEForwardport);
    CBNewsSecurity = securityCombo(p2, "CBNewsSecurity", SENewsPort);
    {
        auto *f = new QFormLayout(p2);
        f->addRow(QStringLiteral("Password server:"), EPopPasswordServer);
        f->addRow(QStringLiteral("Port:"), SEPoppasswordport);
        f->addRow(Strings::text(TlsStr::SecurityLabel), CBPasswordSecurity);
        f->addRow(QStringLiteral("Forward server:"), EForwardserver);
        f->addRow(QStringLiteral("Port:"), SEForwardport);
        f->addRow(Strings::text(TlsStr::SecurityLabel), CBForwardSecurity);
        f->addRow(QStringLiteral("News server:"), ENewsServer);
        f->addRow(QStringLiteral("Port:"), SENewsPort);
        f->addRow(Strings::text(TlsStr::SecurityLabel), CBNewsSecurity);
    }

    // 3 General
    auto *p3 = new QWidget;
    TmpDirPicker = named(new DirectoryPicker(p3), "TmpDirPicker");
    SETimeOut = spin(p3, "SETimeOut", 0, 60);
    EUser = edit(p3, "EUser");
    EUser->setReadOnly(true);
    BChooseFont = named(new QPushButton(QStringLiteral("&Font"), p3), "BChooseFont");
    EChooseFont = edit(p3, "EChooseFont");
    EChooseFont->setReadOnly(true);
    BPrinter = named(new QPushButton(QStringLiteral("&Printer"), p3), "BPrinter");
    CBDeleteQuestion = check(p3, "CBDeleteQuestion", Strings::text(175));
    CBWrapLines = check(p3, "CBWrapLines", Strings::text(174));
    SEWrapLines = spin(p3, "SEWrapLines", 10, 80);
    CBReadMailInStartUp = check(p3, "CBReadMailInStartUp", Strings::text(176));
    SESpacesbytab = spin(p3, "SESpacesbytab", 1, 30);
    {
        auto *l = new QHBoxLayout(p3);
        auto *left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("Temporary directory:"), p3));
        left->addWidget(TmpDirPicker);
        l->addLayout(left, 1);
        auto *f = new QFormLayout;
        f->addRow(QStringLiteral("TimeOut:"), SETimeOut);
        f->addRow(QStringLiteral("User:"), EUser);
        f->addRow(BChooseFont, EChooseFont);
        f->addRow(QString(), BPrinter);
        f->addRow(QString(), CBDeleteQuestion);
        f->addRow(CBWrapLines, SEWrapLines);
        f->addRow(QString(), CBReadMailInStartUp);
        f->addRow(Strings::text(327), SESpacesbytab);
        l->addLayout(f, 1);
    }
    connect(BChooseFont, &QPushButton::clicked, this, &TFSetup::BChooseFontClick);
    connect(BPrinter, &QPushButton::clicked, this, [this] {
        if (printerSetup())
            printerSetup()(this);
        else
            showMessage(Strings::text(Str::WindowNotAvailable));
    });

    // 4 MIME options
    auto *p4 = new QWidget;
    SGMimeSetup = named(new QTableWidget(1, 3, p4), "SGMimeSetup");
    SGMimeSetup->horizontalHeader()->setVisible(false);
    SGMimeSetup->verticalHeader()->setVisible(false);
    SGMimeSetup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGMimeSetup->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGMimeSetup->setSelectionMode(QAbstractItemView::SingleSelection);
    SGMimeSetup->setMinimumWidth(480);
    SGMimeSetup->setColumnWidth(0, 480 / 3);
    SGMimeSetup->setColumnWidth(1, 480 / 5);
    SGMimeSetup->setColumnWidth(2, 480 / 2);
    Badd = named(new QPushButton(QStringLiteral("&Add"), p4), "Badd");
    BDelete = named(new QPushButton(QStringLiteral("&Delete"), p4), "BDelete");
    BClearViewer = named(new QPushButton(QStringLiteral("Clear Viewer"), p4), "BClearViewer");
    CBLookWinRegistryFirst = check(p4, "CBLookWinRegistryFirst", QStringLiteral("First, find viewer in the desktop's file associations"));
    GBSentTextCode = named(new QGroupBox(Strings::text(185), p4), "GBSentTextCode");
    CBQuotedPrintable = check(GBSentTextCode, "CBQuotedPrintable", Strings::text(180));
    CBAskBeforeCode = check(GBSentTextCode, "CBAskBeforeCode", Strings::text(181));
    {
        auto *g = new QHBoxLayout(GBSentTextCode);
        g->addWidget(CBQuotedPrintable);
        g->addWidget(CBAskBeforeCode);
        auto *l = new QVBoxLayout(p4);
        l->addWidget(SGMimeSetup);
        auto *b = new QHBoxLayout;
        b->addWidget(Badd);
        b->addWidget(BDelete);
        b->addWidget(BClearViewer);
        b->addStretch();
        l->addLayout(b);
        l->addWidget(CBLookWinRegistryFirst);
        l->addWidget(GBSentTextCode);
    }
    connect(SGMimeSetup, &QTableWidget::cellDoubleClicked, this, &TFSetup::SGMimeSetupDblClick);
    connect(Badd, &QPushButton::clicked, this, &TFSetup::BaddClick);
    connect(BDelete, &QPushButton::clicked, this, &TFSetup::BDeleteClick);
    connect(BClearViewer, &QPushButton::clicked, this, &TFSetup::BClearViewerClick);
    connect(CBQuotedPrintable, &QCheckBox::toggled, CBAskBeforeCode, &QWidget::setEnabled);

    // 5 Misc
    auto *p5 = new QWidget;
    CBDefMailBox = named(new QComboBox(p5), "CBDefMailBox");
    CBDefAddressBook = named(new QComboBox(p5), "CBDefAddressBook");
    CBDefSignature = named(new QComboBox(p5), "CBDefSignature");
    CBSaveSentMail = check(p5, "CBSaveSentMail", Strings::text(177));
    CBSignSentMails = check(p5, "CBSignSentMails", Strings::text(178));
    RGSignAsAttach = radios(p5, "RGSignAsAttach", Strings::text(376),
                            {QStringLiteral("No"), QStringLiteral("Plain"), QStringLiteral("HTML")}, &signAsAttachGroup);
    CBDST = check(p5, "CBDST", Strings::text(378));
    SEGMT = spin(p5, "SEGMT", -12, 12);
    EWebHomePage = edit(p5, "EWebHomePage");
    BHTMLBrowser = named(new QPushButton(Strings::text(382), p5), "BHTMLBrowser");
    EHTMLBrowser = edit(p5, "EHTMLBrowser");
    BSound = named(new QPushButton(QStringLiteral("Sound"), p5), "BSound");
    ESound = edit(p5, "ESound");
    {
        auto *f = new QFormLayout(p5);
        f->addRow(QStringLiteral("Default mailbox:"), CBDefMailBox);
        f->addRow(QStringLiteral("Default address book:"), CBDefAddressBook);
        f->addRow(QStringLiteral("Default signature:"), CBDefSignature);
        f->addRow(CBSaveSentMail, CBSignSentMails);
        f->addRow(RGSignAsAttach);
        f->addRow(CBDST, new QWidget(p5));
        f->addRow(Strings::text(379), SEGMT);
        f->addRow(Strings::text(381), EWebHomePage);
        f->addRow(BHTMLBrowser, EHTMLBrowser);
        f->addRow(BSound, ESound);
    }
    connect(BHTMLBrowser, &QPushButton::clicked, this, &TFSetup::BHTMLBrowserClick);
    connect(BSound, &QPushButton::clicked, this, &TFSetup::BSoundClick);

    // 6 Headers
    auto *p6 = new QWidget;
    RGHeaders = radios(p6, "RGHeaders", QStringLiteral("Show:"),
                       {QStringLiteral("All header fields"), QStringLiteral("Selected fields")}, &headersGroup);
    static const char *const boxes[14][2] = {
        {"CBFrom", "From"},           {"CBDate", "Date"},
        {"CBSubject", "Subject"},     {"CBReplyTo", "Reply-To"},
        {"CBXFace", "X-Face"},        {"CBMailer", "X-Mailer"},
        {"CBMessageID", "Message-ID"}, {"CBMimeVersion", "MIME-Version"},
        {"CBTo", "To"},               {"CBReferences", "References"},
        {"CBContentType", "Content-Type"}, {"CBCC", "Cc"},
        {"CBXURL", "X-URL"},          {"CBReturnPath", "Return-Path"}};
    {
        auto *l = new QVBoxLayout(p6);
        l->addWidget(RGHeaders);
        auto *grid = new QGridLayout;
        for (int i = 0; i < 14; ++i) {
            QCheckBox *b = check(p6, boxes[i][0], QString::fromLatin1(boxes[i][1]));
            b->setEnabled(false);
            headerBoxes << b;
            grid->addWidget(b, i / 2, i % 2);
        }
        l->addLayout(grid);
        l->addStretch();
    }
    connect(headersGroup, &QButtonGroup::idClicked, this, [this] { updateHeaderBoxes(); });

    // 7 RAS
    auto *p7 = new QWidget;
    CBModemUSeRAS = check(p7, "CBModemUSeRAS", QStringLiteral("Use RAS"));
    CBModemDefaultOptions = check(p7, "CBModemDefaultOptions", QStringLiteral("Default options"));
    EModemUser = edit(p7, "EModemUser");
    EModemPAssword = edit(p7, "EModemPAssword");
    EModemPAssword->setEchoMode(QLineEdit::Password);
    EModemPhoneNumber = edit(p7, "EModemPhoneNumber");
    EModemDomain = edit(p7, "EModemDomain");
    CBModemRASEntry = named(new QComboBox(p7), "CBModemRASEntry");
    RGModemDialMode = radios(p7, "RGModemDialMode", QStringLiteral("Dial Mode:"),
                             {QStringLiteral("Default"), QStringLiteral("Tones"), QStringLiteral("Pulses")}, &dialModeGroup);
    {
        auto *f = new QFormLayout(p7);
        f->addRow(CBModemUSeRAS, CBModemDefaultOptions);
        f->addRow(QStringLiteral("User:"), EModemUser);
        f->addRow(QStringLiteral("Password:"), EModemPAssword);
        f->addRow(QStringLiteral("Phone number:"), EModemPhoneNumber);
        f->addRow(QStringLiteral("Domain:"), EModemDomain);
        f->addRow(QStringLiteral("RAS Entry:"), CBModemRASEntry);
        f->addRow(RGModemDialMode);
    }
    connect(CBModemUSeRAS, &QCheckBox::toggled, this, [this] { updateRasControls(); });
    connect(CBModemDefaultOptions, &QCheckBox::toggled, this, [this] { updateRasControls(); });

    tndlg->addTab(p0, Strings::text(131));
    tndlg->addTab(p1, Strings::text(132));
    tndlg->addTab(p2, Strings::text(127));
    tndlg->addTab(p3, Strings::text(130));
    tndlg->addTab(p4, Strings::text(128));
    tndlg->addTab(p5, Strings::text(129));
    tndlg->addTab(p6, Strings::text(432));
    tndlg->addTab(p7, Strings::text(Str::SetupRas));

    const OkCancelRow okCancel = makeOkCancelRow(this, "OKBtn", "CancelBtn");
    OKBtn = okCancel.ok;
    CancelBtn = okCancel.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tndlg);
    layout->addLayout(okCancel.row);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (const QSpinBox *s : findChildren<QSpinBox *>())
        connect(s, &QSpinBox::valueChanged, this, [this, s] { m_touchedSpins.insert(s); });
}

void TFSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) // back from minimised: keep the edits
        return;
    FormShow();
    selectPage(m_requestedPage);
}

void TFSetup::FormShow()
{
    const Settings &s = settings();
    const SetupValues v = loadSetupValues();
    choose(mailClientGroup, v.mailClient);
    EPOPServerAddress->setText(v.mailHost);
    SEPopServerPort->setValue(v.mailPort);
    choose(retrieveGroup, v.getMailWay);
    SECheckMail->setValue(v.checkMailTime);
    CBConfirmRetrieveAll->setChecked(v.confirmRetrieveAll);
    CBFastIndexing->setChecked(v.fastIndexing);
    CBPassFromToSMTP->setChecked(v.passFromToSmtp);
    ESMTPServerAddress->setText(v.smtpHost);
    SESMTPServerPort->setValue(v.smtpPort);
    EPopPasswordServer->setText(v.passwordHost);
    SEPoppasswordport->setValue(v.passwordPort);
    EForwardserver->setText(v.forwardHost);
    SEForwardport->setValue(v.forwardPort);
    ENewsServer->setText(v.newsHost);
    SENewsPort->setValue(v.newsPort);
    showSecurity(CBMailSecurity, v.mailSecurity);
    showSecurity(CBSMTPSecurity, v.smtpSecurity);
    showSecurity(CBPasswordSecurity, v.passwordSecurity);
    showSecurity(CBForwardSecurity, v.forwardSecurity);
    showSecurity(CBNewsSecurity, v.newsSecurity);
    TmpDirPicker->setPath(v.tmpDirectory);
    m_tmpSetting = v.tmpDirectory;
    m_tmpShown = TmpDirPicker->path();
    SETimeOut->setValue(v.timeOutSeconds);
    EUser->setText(s.UserName);
    m_font = QFont(v.fontName, v.fontSize);
    EChooseFont->setText(fontText(v.fontName, v.fontSize));
    CBDeleteQuestion->setChecked(v.deleteQuestion);
    CBWrapLines->setChecked(v.wrapLines);
    SEWrapLines->setValue(v.longLines);
    CBReadMailInStartUp->setChecked(v.readMailInStartup);
    SESpacesbytab->setValue(v.spacesByTab);
    setMimeRows(v.mime);
    CBLookWinRegistryFirst->setChecked(v.seeWindowsRegistryFirst);
    CBQuotedPrintable->setChecked(v.codeQuotedPrintable);
    CBAskBeforeCode->setChecked(v.askBeforeCode);
    CBAskBeforeCode->setEnabled(v.codeQuotedPrintable);
    fillList(CBDefMailBox, s.MailboxNames, v.defMailbox);
    fillList(CBDefAddressBook, s.AddressBookNames, v.defAddressBook);
    fillList(CBDefSignature, s.SignatureNames, v.defSignature);
    CBSaveSentMail->setChecked(v.saveSentMail);
    CBSignSentMails->setChecked(v.signSentMail);
    choose(signAsAttachGroup, v.signAsAttach);
    CBDST->setChecked(v.timeDst);
    SEGMT->setValue(v.timeGmt);
    EWebHomePage->setText(v.xUrl);
    EHTMLBrowser->setText(v.httpBrowser);
    ESound->setText(v.soundFile);
    choose(headersGroup, v.headerViewMode == 1 ? 1 : 0);
    for (int i = 0; i < headerBoxes.size(); ++i)
        headerBoxes[i]->setChecked(v.headerFields[i]);
    updateHeaderBoxes();
    fillList(CBModemRASEntry, s.RasEntries, v.ras.entryNumber);
    CBModemUSeRAS->setChecked(v.ras.useRas);
    CBModemDefaultOptions->setChecked(v.ras.defaultOptions);
    EModemUser->setText(v.ras.user);
    EModemPAssword->setText(v.ras.password);
    EModemPhoneNumber->setText(v.ras.phoneNumber);
    EModemDomain->setText(v.ras.domain);
    choose(dialModeGroup, v.ras.dialMode);
    updateRasControls();
    updateRetrieveControls();
    tndlg->setCurrentIndex(3);
    m_shown = v;
    m_mailClient = v.mailClient;
    m_touchedSpins.clear();
}

int TFSetup::spinValue(const QSpinBox *spin, int stored) const
{
    const bool showsStored = spin->value() == qBound(spin->minimum(), stored, spin->maximum());
    return m_touchedSpins.contains(spin) || !showsStored ? spin->value() : stored;
}

SetupValues TFSetup::values() const
{
    SetupValues v;
    v.mailClient = chosen(mailClientGroup);
    v.mailHost = EPOPServerAddress->text();
    v.mailPort = spinValue(SEPopServerPort, m_shown.mailPort);
    v.getMailWay = chosen(retrieveGroup);
    v.checkMailTime = spinValue(SECheckMail, m_shown.checkMailTime);
    v.confirmRetrieveAll = CBConfirmRetrieveAll->isChecked();
    v.fastIndexing = CBFastIndexing->isChecked();
    v.passFromToSmtp = CBPassFromToSMTP->isChecked();
    v.smtpHost = ESMTPServerAddress->text();
    v.smtpPort = spinValue(SESMTPServerPort, m_shown.smtpPort);
    v.passwordHost = EPopPasswordServer->text();
    v.passwordPort = spinValue(SEPoppasswordport, m_shown.passwordPort);
    v.forwardHost = EForwardserver->text();
    v.forwardPort = spinValue(SEForwardport, m_shown.forwardPort);
    v.newsHost = ENewsServer->text();
    v.newsPort = spinValue(SENewsPort, m_shown.newsPort);
    v.mailSecurity = Security(CBMailSecurity->currentIndex());
    v.smtpSecurity = Security(CBSMTPSecurity->currentIndex());
    v.passwordSecurity = Security(CBPasswordSecurity->currentIndex());
    v.forwardSecurity = Security(CBForwardSecurity->currentIndex());
    v.newsSecurity = Security(CBNewsSecurity->currentIndex());
    // A missing folder shows as its nearest parent: untouched, the setting stays as it was.
    v.tmpDirectory = TmpDirPicker->path() == m_tmpShown ? m_tmpSetting : TmpDirPicker->path();
    v.timeOutSeconds = spinValue(SETimeOut, m_shown.timeOutSeconds);
    v.fontName = m_font.family();
    v.fontSize = m_font.pointSize() > 0 ? m_font.pointSize() : settings().MessageFontSize;
    v.deleteQuestion = CBDeleteQuestion->isChecked();
    v.wrapLines = CBWrapLines->isChecked();
    v.longLines = spinValue(SEWrapLines, m_shown.longLines);
    v.readMailInStartup = CBReadMailInStartUp->isChecked();
    v.spacesByTab = spinValue(SESpacesbytab, m_shown.spacesByTab);
    v.mime = mimeRows();
    v.seeWindowsRegistryFirst = CBLookWinRegistryFirst->isChecked();
    v.codeQuotedPrintable = CBQuotedPrintable->isChecked();
    v.askBeforeCode = CBAskBeforeCode->isChecked();
    v.defMailbox = CBDefMailBox->currentIndex();
    v.defAddressBook = CBDefAddressBook->currentIndex();
    v.defSignature = CBDefSignature->currentIndex();
    v.saveSentMail = CBSaveSentMail->isChecked();
    v.signSentMail = CBSignSentMails->isChecked();
    v.signAsAttach = chosen(signAsAttachGroup);
    v.timeDst = CBDST->isChecked();
    v.timeGmt = spinValue(SEGMT, m_shown.timeGmt);
    v.xUrl = EWebHomePage->text();
    v.httpBrowser = EHTMLBrowser->text();
    v.soundFile = ESound->text();
    v.headerViewMode = chosen(headersGroup);
    for (int i = 0; i < headerBoxes.size(); ++i)
        v.headerFields[i] = headerBoxes[i]->isChecked();
    v.ras.useRas = CBModemUSeRAS->isChecked();
    v.ras.defaultOptions = CBModemDefaultOptions->isChecked();
    v.ras.user = EModemUser->text();
    v.ras.password = EModemPAssword->text();
    v.ras.phoneNumber = EModemPhoneNumber->text();
    v.ras.domain = EModemDomain->text();
    v.ras.entryNumber = qMax(0, CBModemRASEntry->currentIndex());
    v.ras.dialMode = chosen(dialModeGroup);
    return v;
}

bool TFSetup::OKBtnClick()
{
    const SetupResult result = commitSetup(values(), m_shown.ras);
    if (!result.addressesValid) {
        showMessage(Strings::text(295));
        return false;
    }
    if (!result.userFileSaved)
        showMessage(Strings::text(Str::ErrorWriting));
    if (!result.dialUpSaved)
        showMessage(Strings::text(kErrorWritingDialUp) + u'\n' + settings().GlobalIniPath);
    if (const QString notice = TakeTmpDirectoryNotice(); !notice.isEmpty())
        showMessage(notice);
    accept();
    return true;
}

int TFSetup::currentPage() const { return tndlg->currentIndex(); }

void TFSetup::selectPage(int page)
{
    if (page < 0 || page >= tndlg->count())
        return;
    m_requestedPage = page;
    tndlg->setCurrentIndex(page);
}

void TFSetup::RGMailClientClick(int client)
{
    // A click on the client already chosen keeps the port the user set.
    if (client != m_mailClient) {
        m_mailClient = client;
        SEPopServerPort->setValue(
            portForSecurity(client == 1 ? 143 : 110, Security::None, Security(CBMailSecurity->currentIndex())));
    }
    updateRetrieveControls();
}

void TFSetup::updateRetrieveControls()
{
    const RetrieveControls c = retrieveControls(chosen(mailClientGroup), chosen(retrieveGroup));
    RGRetrieve->setVisible(c.retrieve);
    CBFastIndexing->setVisible(c.retrieve);
    LabelCheckMail->setVisible(c.checkMail);
    SECheckMail->setVisible(c.checkMail);
    LabelMin->setVisible(c.checkMail);
    CBConfirmRetrieveAll->setVisible(c.confirmAll);
}

void TFSetup::updateHeaderBoxes()
{
    const bool selected = chosen(headersGroup) == 1;
    for (QCheckBox *b : headerBoxes)
        b->setEnabled(selected);
}

void TFSetup::updateRasControls()
{
    const RasControls c = rasControls(CBModemUSeRAS->isChecked(), CBModemDefaultOptions->isChecked());
    CBModemDefaultOptions->setEnabled(c.defaultOptions);
    for (QWidget *w : std::initializer_list<QWidget *>{EModemUser, EModemPAssword, EModemPhoneNumber, EModemDomain,
                                                      CBModemRASEntry, RGModemDialMode})
        w->setEnabled(c.details);
}

void TFSetup::setMimeRows(const QList<MimeRow> &rows)
{
    SGMimeSetup->setRowCount(qMax<int>(1, rows.size()));
    for (int r = 0; r < SGMimeSetup->rowCount(); ++r) {
        const MimeRow row = r < rows.size() ? rows.at(r) : MimeRow{};
        SGMimeSetup->setItem(r, 0, new QTableWidgetItem(row.type));
        SGMimeSetup->setItem(r, 1, new QTableWidgetItem(row.extensions));
        SGMimeSetup->setItem(r, 2, new QTableWidgetItem(row.launcher));
    }
}

QList<MimeRow> TFSetup::mimeRows() const
{
    QList<MimeRow> rows;
    auto text = [this](int r, int c) {
        const QTableWidgetItem *it = SGMimeSetup->item(r, c);
        return it ? it->text() : QString();
    };
    for (int r = 0; r < SGMimeSetup->rowCount(); ++r)
        rows << MimeRow{text(r, 0), text(r, 1), text(r, 2)};
    return rows;
}

void TFSetup::SGMimeSetupDblClick(int row, int column)
{
    if (row < 0 || row >= SGMimeSetup->rowCount())
        return;
    QTableWidgetItem *it = SGMimeSetup->item(row, column);
    if (!it)
        SGMimeSetup->setItem(row, column, it = new QTableWidgetItem);
    if (column == 2) {
        const QString file = Dialogs::instance().openFile(
            QString(), QString(), QStringLiteral("Exe files (*.exe);;Com files (*.com);;All files (*)"));
        if (!file.isEmpty())
            it->setText(file);
        return;
    }
    const QString label = column == 0 ? QStringLiteral("Type/Subtype:") : QStringLiteral("Extensions:");
    if (const std::optional<QString> text = TFField::edit(this, label, it->text()))
        it->setText(*text);
}

void TFSetup::BaddClick()
{
    const int r = SGMimeSetup->rowCount();
    SGMimeSetup->setRowCount(r + 1);
    for (int c = 0; c < 3; ++c)
        SGMimeSetup->setItem(r, c, new QTableWidgetItem);
}

void TFSetup::BDeleteClick()
{
    const int r = SGMimeSetup->currentRow();
    if (r < 0)
        return;
    for (int c = 0; c < 3; ++c)
        SGMimeSetup->setItem(r, c, new QTableWidgetItem);
}

void TFSetup::BClearViewerClick()
{
    const int r = SGMimeSetup->currentRow();
    if (r >= 0)
        SGMimeSetup->setItem(r, 2, new QTableWidgetItem(QStringLiteral(" ")));
}

void TFSetup::BChooseFontClick()
{
    std::optional<QFont> f;
    if (fontChooser()) {
        f = fontChooser()(m_font, this);
    } else {
        bool ok = false;
        const QFont chosenFont = QFontDialog::getFont(&ok, m_font, this);
        if (ok)
            f = chosenFont;
    }
    if (!f)
        return;
    m_font = *f;
    EChooseFont->setText(fontText(m_font.family(), m_font.pointSize()));
}

void TFSetup::BHTMLBrowserClick()
{
    const QString file =
        Dialogs::instance().openFile(QString(), EHTMLBrowser->text(), QStringLiteral("All programs (*)"));
    if (!file.isEmpty())
        EHTMLBrowser->setText(file);
}

void TFSetup::BSoundClick()
{
    const QString file = Dialogs::instance().openFile(QString(), ESound->text(), QStringLiteral("Wav files (*.wav *.WAV)"));
    if (!file.isEmpty())
        ESound->setText(file);
}

} // namespace ondrel
