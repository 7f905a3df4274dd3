#pragma once
// Command-line options "-d<dir>", "-i<file>", "-u<file>" among the first three parameters.

#include <QString>
#include <QStringList>

namespace ondrel {

struct StartOptions {
    QString usersDir;   // "-d": users directory
    QString iniFile;    // "-i": one configuration file for every user
    QString usersIni;   // "-u": users file
};

// Parses the parameters after the program name; only the first three count,
// each at least three characters beginning with "-"; a later letter replaces an earlier one.
StartOptions parseStartOptions(const QStringList &arguments);

} // namespace ondrel
