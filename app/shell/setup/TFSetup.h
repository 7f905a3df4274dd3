#pragma once
// The setup dialog: eight pages of settings with OK and Cancel.

#include "core/setup/SetupValues.h"

#include <QDialog>
#include <QFont>
#include <QSet>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace ondrel {

class DirectoryPicker;

class TFSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFSetup(int page = 3, QWidget *parent = nullptr);

    // Fills every control from settings() and the global file (done on each show).
    void FormShow();
    // Checks, stores and writes; true when the dialog closed.
    bool OKBtnClick();
    // The values the controls hold now.
    SetupValues values() const;
    int currentPage() const;

    // Chooses a font (QFontDialog unless replaced); nullopt when cancelled.
    using FontChooser = std::function<std::optional<QFont>(const QFont &current, QWidget *parent)>;
    static void setFontChooser(FontChooser chooser);
    // Runs the printer set-up (unless replaced: "not available", the shell has no print support).
    using PrinterSetup = std::function<void(QWidget *parent)>;
    static void setPrinterSetup(PrinterSetup setup);

    // Edits a grid cell: the field editor for type and extensions, a file chooser for the viewer.
    void SGMimeSetupDblClick(int row, int column);
    // Appends an empty grid row.
    void BaddClick();
    // Empties the three cells of the selected row (the row stays).
    void BDeleteClick();
    // Sets the viewer of the selected row to a single blank.
    void BClearViewerClick();
    // Chooses the message font through the font chooser.
    void BChooseFontClick();
    // Chooses the HTML browser program.
    void BHTMLBrowserClick();
    // Chooses the notification sound file.
    void BSoundClick();

public slots:
    // Shows page n (0-7); other numbers are ignored.
    void selectPage(int page);

public:
    QTabWidget *tndlg;
    QPushButton *OKBtn, *CancelBtn;
    // Mail server
    QGroupBox *RGMailClient, *RGRetrieve;
    QButtonGroup *mailClientGroup, *retrieveGroup;
    QLineEdit *EPOPServerAddress;
    QSpinBox *SEPopServerPort, *SECheckMail;
    QLabel *LabelCheckMail, *LabelMin;
    QCheckBox *CBConfirmRetrieveAll, *CBFastIndexing, *CBPassFromToSMTP;
    // SMTP and other servers
    QLineEdit *ESMTPServerAddress, *EPopPasswordServer, *EForwardserver, *ENewsServer;
    QSpinBox *SESMTPServerPort, *SEPoppasswordport, *SEForwardport, *SENewsPort;
    // Security of each server: none, STARTTLS, TLS (the item's index is the Security value)
    QComboBox *CBMailSecurity, *CBSMTPSecurity, *CBPasswordSecurity, *CBForwardSecurity, *CBNewsSecurity;
    // General
    DirectoryPicker *TmpDirPicker;
    QSpinBox *SETimeOut, *SEWrapLines, *SESpacesbytab;
    QLineEdit *EUser, *EChooseFont;
    QPushButton *BChooseFont, *BPrinter;
    QCheckBox *CBDeleteQuestion, *CBWrapLines, *CBReadMailInStartUp;
    // MIME options
    QTableWidget *SGMimeSetup;
    QPushButton *Badd, *BDelete, *BClearViewer;
    QCheckBox *CBLookWinRegistryFirst, *CBQuotedPrintable, *CBAskBeforeCode;
    QGroupBox *GBSentTextCode;
    // Misc
    QComboBox *CBDefMailBox, *CBDefAddressBook, *CBDefSignature;
    QCheckBox *CBSaveSentMail, *CBSignSentMails, *CBDST;
    QGroupBox *RGSignAsAttach;
    QButtonGroup *signAsAttachGroup;
    QSpinBox *SEGMT;
    QLineEdit *EWebHomePage, *EHTMLBrowser, *ESound;
    QPushButton *BHTMLBrowser, *BSound;
    // Headers
    QGroupBox *RGHeaders;
    QButtonGroup *headersGroup;
    QList<QCheckBox *> headerBoxes;   // in the order of Settings::HeaderFields
    // RAS
    QCheckBox *CBModemUSeRAS, *CBModemDefaultOptions;
    QLineEdit *EModemUser, *EModemPAssword, *EModemPhoneNumber, *EModemDomain;
    QComboBox *CBModemRASEntry;
    QGroupBox *RGModemDialMode;
    QButtonGroup *dialModeGroup;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void RGMailClientClick(int client);
    void updateRetrieveControls();
    void updateHeaderBoxes();
    void updateRasControls();
    void setMimeRows(const QList<MimeRow> &rows);
    QList<MimeRow> mimeRows() const;
    // The spin's value once the user changed it; until then the stored value, which may lie outside its range.
    int spinValue(const QSpinBox *spin, int stored) const;

    int m_requestedPage = 3;
    SetupValues m_shown;                   // the values the controls were filled from
    QSet<const QSpinBox *> m_touchedSpins; // spins changed since then
    int m_mailClient = 0;                  // the client chosen in RGMailClient
    QFont m_font;
    QString m_tmpSetting;   // TmpDirectory as shown, and the folder the picker could show for it
    QString m_tmpShown;
};

} // namespace ondrel
