#pragma once
// Dialogs shown with Qt's standard boxes and file dialogs.

#include "platform/Dialogs.h"

namespace ondrel {

class QtDialogs : public Dialogs {
public:
    void message(const QString &text) override;
    Answer ask(Kind kind, const QString &caption, const QString &text, Buttons buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial, bool masked) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &path, const QString &filter) override;
    QString chooseDirectory(const QString &caption, const QString &dir) override;
    bool offer(const QString &text, const QString &offerText) override;
};

} // namespace ondrel
