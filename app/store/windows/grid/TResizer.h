#pragma once
// Keeps a window's controls at the same proportions of its client area: on
// creation it records each child widget's bounds as fractions of the
// window's size, and on every resize it sets them to those fractions of the
// new size. For windows laid out by hand; windows with Qt layouts need none.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace ondrel {

class TResizer : public QObject {
    Q_OBJECT
public:
    // Records the children of owner (descending into containers) and follows its resizes.
    explicit TResizer(QWidget *owner);
    // Sets every recorded control's bounds for the owner's current size.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRectF fraction; // of the owner's client width and height
    };
    void record(QWidget *parent);
    QWidget *m_owner;
    QList<Entry> m_entries;
};

} // namespace ondrel
