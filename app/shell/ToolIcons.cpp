#include "shell/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ondrel {

namespace {
constexpr int S = 20; // drawn on a 20 x 20 grid

void envelope(QPainter &p, const QRectF &r, const QColor &paper)
{
    p.setBrush(paper);
    p.drawRect(r);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.6);
    flap.lineTo(r.topRight());
    p.drawPath(flap);
}

void book(QPainter &p, const QColor &cover)
{
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4, 2, 12, 16), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 5, 8, 3));
}
} // namespace

QIcon toolIcon(const QString &name)
{
    QPixmap pm(S, S);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x22, 0x22, 0x33), 1.2));
    if (name == QLatin1String("BReadMessages")) {
        envelope(p, QRectF(2, 5, 16, 11), QColor(0xff, 0xf4, 0xc8));
        p.setBrush(QColor(0x2e, 0x8b, 0x3e));
        p.drawEllipse(QRectF(12, 1, 7, 7));
    } else if (name == QLatin1String("BComposeMessage")) {
        envelope(p, QRectF(1, 7, 13, 10), Qt::white);
        p.setPen(QPen(QColor(0x1f, 0x4e, 0xa8), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 13), QPointF(18, 3));
    } else if (name == QLatin1String("BOpenMailbox")) {
        p.setBrush(QColor(0xd9, 0xa4, 0x41));
        p.drawRect(QRectF(2, 8, 16, 9));
        p.setBrush(QColor(0xf0, 0xc8, 0x6a));
        p.drawPolygon(QPolygonF{QPointF(2, 8), QPointF(6, 3), QPointF(14, 3), QPointF(18, 8)});
    } else if (name == QLatin1String("BOpenAddressBook")) {
        book(p, QColor(0x8b, 0x2e, 0x2e));
    } else if (name == QLatin1String("BOpenSignature")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 2, 14, 16));
        p.setPen(QPen(QColor(0x1f, 0x4e, 0xa8), 1.5));
        QPainterPath sig;
        sig.moveTo(5, 14);
        sig.cubicTo(7, 8, 9, 18, 11, 12);
        sig.cubicTo(12, 9, 14, 16, 15, 13);
        p.setBrush(Qt::NoBrush);
        p.drawPath(sig);
    } else if (name == QLatin1String("BNetNews")) {
        p.setBrush(QColor(0xee, 0xee, 0xe6));
        p.drawRect(QRectF(2, 3, 16, 14));
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
        for (int y = 7; y <= 14; y += 3)
            p.drawLine(QPointF(5, y), QPointF(15, y));
    } else if (name == QLatin1String("BChangePassword")) {
        p.setBrush(QColor(0xd4, 0xaf, 0x37));
        p.drawEllipse(QRectF(2, 5, 9, 9));
        p.drawRect(QRectF(10, 8.5, 8, 2.5));
        p.drawRect(QRectF(15, 10, 2, 4));
    } else if (name == QLatin1String("BForward")) {
        envelope(p, QRectF(1, 6, 12, 9), Qt::white);
        p.setBrush(QColor(0x2e, 0x8b, 0x3e));
        p.drawPolygon(QPolygonF{QPointF(12, 7), QPointF(19, 11), QPointF(12, 15)});
    } else if (name == QLatin1String("BSetup")) {
        p.setBrush(QColor(0x70, 0x78, 0x84));
        QPainterPath gear;
        gear.addEllipse(QRectF(4, 4, 12, 12));
        p.drawPath(gear);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(10, 10);
            p.rotate(45 * i);
            p.drawRect(QRectF(-1.5, -9, 3, 4));
            p.restore();
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7.5, 7.5, 5, 5));
    } else if (name == QLatin1String("BExit")) {
        p.setBrush(QColor(0x8b, 0x5a, 0x2b));
        p.drawRect(QRectF(4, 2, 10, 16));
        p.setBrush(QColor(0xc8, 0x3a, 0x2e));
        p.drawPolygon(QPolygonF{QPointF(11, 10), QPointF(19, 5), QPointF(19, 15)});
    } else {
        p.setBrush(QColor(0xcc, 0xcc, 0xcc));
        p.drawRect(QRectF(3, 3, 14, 14));
    }
    p.end();
    return QIcon(pm);
}

} // namespace ondrel
