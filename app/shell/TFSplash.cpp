#include "shell/TFSplash.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace ondrel {

TFSplash::TFSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picture())
{
    setObjectName(QStringLiteral("TFSplash"));
    setFixedSize(m_picture.size());
}

bool TFSplash::wanted(const QString &programDir)
{
    return !QFileInfo::exists(programDir + QStringLiteral("/nosplash"));
}

QPixmap TFSplash::picture()
{
    QPixmap pm(400, 220);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, pm.height());
    sky.setColorAt(0, QColor(0x1d, 0x3c, 0x6e));
    sky.setColorAt(1, QColor(0x4f, 0x86, 0xc6));
    p.fillRect(pm.rect(), sky);

    // An envelope.
    const QRectF env(40, 60, 130, 90);
    p.setPen(QPen(QColor(0x20, 0x20, 0x30), 2));
    p.setBrush(QColor(0xfa, 0xf6, 0xe8));
    p.drawRect(env);
    QPainterPath flap;
    flap.moveTo(env.topLeft());
    flap.lineTo(env.center().x(), env.top() + 52);
    flap.lineTo(env.topRight());
    p.setBrush(QColor(0xe9, 0xdf, 0xc4));
    p.drawPath(flap);
    // A stamp.
    p.setBrush(QColor(0xc8, 0x3a, 0x2e));
    p.drawRect(QRectF(env.right() - 28, env.top() + 8, 20, 24));

    p.setPen(Qt::white);
    QFont big(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(big);
    p.drawText(QRectF(190, 55, 200, 50), Qt::AlignLeft | Qt::AlignVCenter, Strings::text(Str::ProgramName));
    QFont small(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(small);
    p.drawText(QRectF(192, 105, 200, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Mail and news"));
    p.drawText(QRectF(0, pm.height() - 30, pm.width() - 12, 24), Qt::AlignRight | Qt::AlignVCenter,
               Strings::text(Str::ApplicationTitle));
    p.end();
    return pm;
}

void TFSplash::showNow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    repaint();
    QApplication::processEvents();
}

void TFSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

} // namespace ondrel
