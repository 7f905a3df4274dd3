#pragma once
// What the news window tests share: settings pointing at the fake server in a
// temporary user folder, and a stand-in window that records the window
// messages and the arguments it was created with.

#include "NewsFixture.h"

#include "core/config/Settings.h"
#include "platform/windows/WindowRegistry.h"

#include <QTemporaryDir>
#include <QWidget>

namespace ondrel::test::news {

struct NewsSettings {
    QTemporaryDir dir;
    NewsSettings()
    {
        resetSettings();
        Settings &s = settings();
        s.UserDir = dir.path();
        s.TmpDirectory = dir.path();
        s.NewsHost = QStringLiteral("news.test");
        s.NewsPort = 119;
        s.TimeOut = 3000;
        s.UserName = QStringLiteral("anna");
        s.Password = QStringLiteral("Secret-1");
    }
};

// A window of a class the tests stand in for (a reading or composing window).
class Recorder : public QWidget, public MessageReceiver {
public:
    explicit Recorder(const QString &cls, const WindowArgs &a = {}) : args(a)
    {
        handle = WindowRegistry::instance().add(this, cls, this);
    }
    ~Recorder() override { WindowRegistry::instance().remove(handle); }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        got.append(msg);
        return 1;
    }
    int handle = 0;
    WindowArgs args;
    QList<WindowMessage> got;
};

} // namespace ondrel::test::news
