#pragma once
// The start-up picture: a borderless window the size of its picture, centred on the screen.

#include <QPixmap>
#include <QWidget>

namespace ondrel {

class TFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFSplash(QWidget *parent = nullptr);

    // False when a file "nosplash" lies in programDir.
    static bool wanted(const QString &programDir);
    // The picture, drawn for the program.
    static QPixmap picture();
    // Centres the window, shows it and paints it at once.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace ondrel
