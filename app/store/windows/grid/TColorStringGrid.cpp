#include "store/windows/grid/TColorStringGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ondrel {

namespace {

// Draws each cell with what the grid's OnGetCellColor left in the paint record.
class ColorDelegate : public QStyledItemDelegate {
public:
    explicit ColorDelegate(TColorStringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TColorStringGrid::CellState state;
        state.selected = option->state & QStyle::State_Selected;
        state.focused = option->state & QStyle::State_HasFocus;
        const TColorStringGrid::CellPaint p = m_grid->PaintOf(index.row() + 1, index.column(), state);
        option->font = p.font;
        if (p.brush.style() != Qt::NoBrush)
            option->backgroundBrush = p.brush;
        option->palette.setColor(QPalette::Text, p.fontColor);
        option->palette.setColor(QPalette::HighlightedText, p.fontColor);
    }

private:
    TColorStringGrid *m_grid;
};

} // namespace

TColorStringGrid::TColorStringGrid(QWidget *parent) : QTableView(parent), m_model(new StringGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new ColorDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->viewport()->installEventFilter(this);
    SetDefaultRowHeight(16);
}

int TColorStringGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void TColorStringGrid::SetDefaultRowHeight(int height) { verticalHeader()->setDefaultSectionSize(height); }

int TColorStringGrid::TitleHeight() const { return horizontalHeader()->height(); }

int TColorStringGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void TColorStringGrid::SelectRow(int row) { SelectRows(row, row); }

void TColorStringGrid::SelectRows(int top, int bottom)
{
    if (top < 1 || bottom < top || bottom >= RowCount() || ColCount() == 0)
        return;
    const QItemSelection range(m_model->index(top - 1, 0), m_model->index(bottom - 1, ColCount() - 1));
    selectionModel()->setCurrentIndex(m_model->index(top - 1, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    scrollTo(m_model->index(top - 1, 0));
}

int TColorStringGrid::SelectionTop() const
{
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty())
        return Row();
    int top = sel.first().top();
    for (const QItemSelectionRange &r : sel)
        top = qMin(top, r.top());
    return top + 1;
}

int TColorStringGrid::SelectionBottom() const
{
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty())
        return Row();
    int bottom = sel.first().bottom();
    for (const QItemSelectionRange &r : sel)
        bottom = qMax(bottom, r.bottom());
    return bottom + 1;
}

int TColorStringGrid::ColumnAtX(int x) const
{
    int right = 0;
    for (int c = 0; c < ColCount(); ++c) {
        right += columnWidth(c);
        if (right >= x)
            return c;
    }
    return -1;
}

TColorStringGrid::CellPaint TColorStringGrid::PaintOf(int row, int col, const CellState &state) const
{
    CellPaint p;
    p.font = font();
    p.fontColor = palette().color(QPalette::Text);
    if (OnGetCellColor)
        OnGetCellColor(const_cast<TColorStringGrid *>(this), row, col, state, p);
    return p;
}

bool TColorStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        emit titlePressed(int(me->position().x()) + horizontalHeader()->offset(), me->modifiers());
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace ondrel
