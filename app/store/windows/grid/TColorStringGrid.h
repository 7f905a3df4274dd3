#pragma once
// The index windows' grid: a string grid whose cell texts the window may
// colour. Row 0 is the fixed title row (shown as the header), rows 1 ..
// RowCount-1 are data rows. Before a cell is drawn, OnGetCellColor (when set)
// may change the brush, font and text colour it is drawn with.

#include "store/grid/StringGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTableView>

#include <functional>

namespace ondrel {

class TColorStringGrid : public QTableView {
    Q_OBJECT
public:
    // How a cell is about to be drawn.
    struct CellState {
        bool selected = false;
        bool focused = false;
        bool fixed = false; // the title row
    };
    // What a cell is drawn with; the handler changes what it wants.
    struct CellPaint {
        QBrush brush;
        QFont font;
        QColor fontColor;
    };
    using GetCellColor = std::function<void(TColorStringGrid *sender, int aRow, int aCol, const CellState &state,
                                            CellPaint &paint)>;

    explicit TColorStringGrid(QWidget *parent = nullptr);

    // The cells behind the grid.
    StringGridModel &Cells() { return *m_model; }
    const StringGridModel &Cells() const { return *m_model; }
    // Rows including the title row, and columns.
    int RowCount() const { return m_model->RowCount(); }
    void SetRowCount(int rows) { m_model->SetRowCount(rows); }
    int ColCount() const { return m_model->ColCount(); }
    void SetColCount(int cols) { m_model->SetColCount(cols); }
    // Text of cell (col, row); row 0 is the title row.
    QString Cell(int col, int row) const { return m_model->Cell(col, row); }
    void SetCell(int col, int row, const QString &text) { m_model->SetCell(col, row, text); }

    // Width of a column in pixels.
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    // Height of every data row in pixels.
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    // Height of the title row.
    int TitleHeight() const;

    // The current row (1 .. RowCount-1), or 0 when none.
    int Row() const;
    // Makes row the current row and the whole selection.
    void SelectRow(int row);
    // Selects rows top .. bottom (data rows), making top current.
    void SelectRows(int top, int bottom);
    // The selected range's top and bottom rows; both 0 when nothing is selected.
    int SelectionTop() const;
    int SelectionBottom() const;
    // The first column whose right edge (sum of the widths up to it) is not left of x; -1 right of the last.
    int ColumnAtX(int x) const;

    // The brush, font and text colour cell (row, col) is drawn with, after OnGetCellColor.
    CellPaint PaintOf(int row, int col, const CellState &state) const;
    // The same for a cell neither selected nor focused.
    CellPaint PaintOf(int row, int col) const { return PaintOf(row, col, CellState()); }
    // Redraws every cell (after flags changed).
    void Repaint() { m_model->Repaint(); viewport()->update(); }

    // Called before each cell is drawn (may be empty).
    GetCellColor OnGetCellColor;

signals:
    // A mouse button went down on the title row at x (content coordinates).
    void titlePressed(int x, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StringGridModel *m_model;
};

} // namespace ondrel
