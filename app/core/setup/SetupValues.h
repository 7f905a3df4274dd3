#pragma once
// The values the setup dialog edits, apart from its widgets: filled from
// settings(), checked, copied back and written to the configuration files.

#include "core/conversation/Security.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ondrel {

struct MimeRow {
    QString type;
    QString extensions;
    QString launcher;
};

// The dial-up keys of section RAS of the global file (password in plain text).
struct RasValues {
    bool useRas = false;
    bool defaultOptions = false;
    QString user;
    QString password;
    QString phoneNumber;
    QString domain;
    int entryNumber = 0;
    int dialMode = 0;
};

struct SetupValues {
    int mailClient = 0;
    QString mailHost;
    int mailPort = 110;
    int getMailWay = 0;
    int checkMailTime = 5;
    bool confirmRetrieveAll = true;
    bool fastIndexing = false;
    bool passFromToSmtp = true;
    QString smtpHost;
    int smtpPort = 25;
    QString passwordHost;
    int passwordPort = 106;
    QString forwardHost;
    int forwardPort = 106;
    QString newsHost;
    int newsPort = 119;
    Security mailSecurity = Security::None;
    Security smtpSecurity = Security::None;
    Security passwordSecurity = Security::None;
    Security forwardSecurity = Security::None;
    Security newsSecurity = Security::None;
    QString tmpDirectory;
    int timeOutSeconds = 20;
    QString fontName;
    int fontSize = 8;
    bool deleteQuestion = true;
    bool wrapLines = false;
    int longLines = 60;
    bool readMailInStartup = true;
    int spacesByTab = 8;
    QList<MimeRow> mime;
    bool seeWindowsRegistryFirst = true;
    bool codeQuotedPrintable = true;
    bool askBeforeCode = true;
    int defMailbox = 0;
    int defAddressBook = 0;
    int defSignature = 0;
    bool saveSentMail = true;
    bool signSentMail = true;
    int signAsAttach = 0;
    bool timeDst = false;
    int timeGmt = 0;
    QString xUrl;
    QString httpBrowser;
    QString soundFile;
    int headerViewMode = 0;
    std::array<bool, 14> headerFields{};
    RasValues ras;
};

// What OK achieved; each file counts on its own.
struct SetupResult {
    bool addressesValid = true;
    bool userFileSaved = true;   // also when nothing was to be written ("-i")
    bool dialUpSaved = true;     // also when no dial-up value changed
};

// The current values of settings(), the MIME table and the RAS section of the global file.
SetupValues loadSetupValues();
// The RAS section of the global ini at path (password decoded).
RasValues readRasValues(const QString &globalIniPath);
// True when host (blanks around it aside) is a host name, an IPv4 literal in
// dotted form or an IPv6 literal.
bool isHostAddress(const QString &host);
// The mail, SMTP and password server addresses are each empty (a server not
// used, refused by its command) or pass isHostAddress.
bool validAddresses(const SetupValues &v);
// The OK sequence: checks the addresses (nothing changes when they fail), copies
// v into settings(), writes the MIME table and the user file (not with "-i") and,
// when they differ from shownRas (the values the dialog started from), the RAS
// keys of the global file. A failed write leaves settings() changed.
SetupResult commitSetup(const SetupValues &v, const RasValues &shownRas);

// Which retrieval controls the mail server page shows.
struct RetrieveControls {
    bool retrieve = false;      // RGRetrieve and CBFastIndexing
    bool checkMail = false;     // the check-mail label, spin and "min."
    bool confirmAll = false;    // CBConfirmRetrieveAll
};
RetrieveControls retrieveControls(int mailClient, int getMailWay);

// Which RAS controls are enabled.
struct RasControls {
    bool defaultOptions = false;
    bool details = false;       // user, password, phone, domain, entry, dial mode
};
RasControls rasControls(bool useRas, bool defaultOptions);

} // namespace ondrel
