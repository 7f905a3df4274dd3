#include "store/grid/StringGridModel.h"

namespace ondrel {

StringGridModel::StringGridModel(QObject *parent) : QAbstractTableModel(parent) { m_rows.resize(1); }

QStringList StringGridModel::blankRow() const
{
    QStringList r;
    r.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        r.append(QString());
    return r;
}

void StringGridModel::SetRowCount(int rows)
{
    rows = qMax(1, rows);
    if (rows == RowCount())
        return;
    beginResetModel();
    const size_t old = m_rows.size();
    m_rows.resize(size_t(rows));
    for (size_t r = old; r < m_rows.size(); ++r)
        m_rows[r] = blankRow();
    endResetModel();
}

void StringGridModel::SetColCount(int cols)
{
    cols = qMax(0, cols);
    if (cols == m_cols)
        return;
    beginResetModel();
    m_cols = cols;
    for (QStringList &r : m_rows) {
        while (r.size() < cols)
            r.append(QString());
        while (r.size() > cols)
            r.removeLast();
    }
    endResetModel();
}

QString StringGridModel::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_cols)
        return QString();
    return m_rows[size_t(row)].at(col);
}

void StringGridModel::SetCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_cols)
        return;
    m_rows[size_t(row)][col] = text;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

void StringGridModel::SetRow(int row, const QStringList &cells)
{
    if (row < 0 || row >= RowCount())
        return;
    QStringList r = cells.mid(0, m_cols);
    while (r.size() < m_cols)
        r.append(QString());
    m_rows[size_t(row)] = r;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    else if (m_cols > 0)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1));
}

void StringGridModel::SetDataRows(std::vector<QStringList> rows)
{
    beginResetModel();
    m_rows.resize(1);
    m_rows.reserve(rows.size() + 1);
    for (QStringList &r : rows) {
        while (r.size() < m_cols)
            r.append(QString());
        m_rows.push_back(std::move(r));
    }
    endResetModel();
}

void StringGridModel::RemoveRow(int row)
{
    if (row < 1 || row >= RowCount())
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void StringGridModel::AppendRows(std::vector<QStringList> rows)
{
    if (rows.empty())
        return;
    const int first = RowCount() - 1;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (QStringList &r : rows) {
        while (r.size() < m_cols)
            r.append(QString());
        m_rows.push_back(std::move(r));
    }
    endInsertRows();
}

void StringGridModel::AppendRowQuiet(QStringList cells)
{
    while (cells.size() < m_cols)
        cells.append(QString());
    m_rows.push_back(std::move(cells));
}

void StringGridModel::EndAppend()
{
    beginResetModel();
    endResetModel();
}

void StringGridModel::Reorder(const std::vector<int> &order)
{
    if (order.size() != m_rows.size())
        return;
    emit layoutAboutToBeChanged();
    std::vector<QStringList> sorted;
    sorted.reserve(m_rows.size());
    for (int from : order)
        sorted.push_back(std::move(m_rows[size_t(from)]));
    m_rows = std::move(sorted);
    emit layoutChanged();
}

void StringGridModel::Repaint()
{
    if (RowCount() > 1 && m_cols > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 2, m_cols - 1));
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount() - 1;
}

int StringGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return Cell(index.column(), index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return Cell(section, 0);
    return section + 1;
}

} // namespace ondrel
