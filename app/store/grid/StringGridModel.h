#pragma once
// The cells of a string grid: RowCount rows of ColCount texts, row 0 being
// the title row. Qt views see rows 1 .. RowCount-1 as data rows and row 0 as
// the horizontal header, so a view never holds a widget per cell.

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

namespace ondrel {

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);

    // Rows including the title row.
    int RowCount() const { return int(m_rows.size()); }
    int ColCount() const { return m_cols; }
    // Grows or shrinks the grid; new cells are empty. At least one row (the titles) is kept.
    void SetRowCount(int rows);
    void SetColCount(int cols);
    // The text of cell (col, row); empty outside the grid.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // All cells of a row (ColCount texts).
    const QStringList &Row(int row) const { return m_rows[size_t(row)]; }
    void SetRow(int row, const QStringList &cells);
    // Replaces every data row (row 0 is kept) in one reset.
    void SetDataRows(std::vector<QStringList> rows);
    // Removes data row (1 .. RowCount-1) and appends data rows, telling views row by row, so that the
    // selection of the other rows stays.
    void RemoveRow(int row);
    void AppendRows(std::vector<QStringList> rows);
    // Appends a data row without telling views; end with EndAppend().
    void AppendRowQuiet(QStringList cells);
    void EndAppend();
    // Row r of the grid := row order[r] of the grid as it was (order[0] must be 0).
    void Reorder(const std::vector<int> &order);
    // Tells views that every cell may have changed (after quiet edits).
    void Repaint();

    // QAbstractTableModel: data rows 1 .. RowCount-1 as rows 0 .., row 0 as the horizontal header.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList blankRow() const;
    std::vector<QStringList> m_rows;
    int m_cols = 0;
};

} // namespace ondrel
