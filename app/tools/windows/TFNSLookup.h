#pragma once
// The name-server lookup window: an address or name in, its name or address out.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ondrel {

class NameLookup;

class TFNSLookup : public QWidget {
    Q_OBJECT
public:
    explicit TFNSLookup(QWidget *parent = nullptr);

    QLineEdit *EIP;
    QLineEdit *EResult;
    QPushButton *BOk;
    QPushButton *BCancel;
    NameLookup *CSNSLookup;

    // Starts the lookup of EIP.
    void BOkClick();
};

} // namespace ondrel
