#include "TestMain.h"
#include "ScriptedDialogs.h"

#ifdef ONDREL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace ondrel::test {

std::vector<Registration> &registrations()
{
    static std::vector<Registration> r;
    return r;
}

int runAll(int argc, char **argv)
{
    // Headless, pinned locale, and a private runtime directory so that nothing
    // of the user who runs the tests is read or written.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    home.setAutoRemove(true);
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("HOME", home.path().toUtf8());

    const char *only = nullptr;
    std::vector<char *> rest;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int appArgc = 1;
    TestApplication app(appArgc, argv);
    // No test may show a dialog it has not scripted.
    Dialogs::setDefault(ScriptedDialogs::strictDefault());
    app.setApplicationName(QStringLiteral("ondrel-test"));

    int failures = 0;
    bool ran = false;
    for (const Registration &r : registrations()) {
        if (only ? std::strcmp(only, r.name) != 0 : r.onlyWhenNamed)
            continue;
        ran = true;
        std::unique_ptr<QObject> obj(r.make());
        failures += QTest::qExec(obj.get(), int(rest.size()), rest.data());
    }
    if (!ran) {
        fprintf(stderr, "no test class named %s\n", only ? only : "(any)");
        return 2;
    }
    return failures == 0 && ScriptedDialogs::strayCount() == 0 ? 0 : 1;
}

} // namespace ondrel::test

int main(int argc, char **argv) { return ondrel::test::runAll(argc, argv); }
