#pragma once
// The progress window: caption "Progress:", one gauge Indicador from 0 to 100,
// no system buttons.

#include "platform/Progress.h"

#include <QDialog>

class QProgressBar;

namespace ondrel {

class TFProgress : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit TFProgress(QWidget *parent = nullptr);

    void begin() override;
    void setPercent(int percent) override;
    void end() override;
    int percent() const;

    QProgressBar *Indicador;
};

} // namespace ondrel
