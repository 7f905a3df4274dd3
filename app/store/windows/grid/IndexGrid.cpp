#include "store/windows/grid/IndexGrid.h"

#include "store/grid/IndexColors.h"
#include "store/windows/grid/TColorStringGrid.h"

#include <QKeyEvent>

namespace ondrel {

void SetUpIndexGrid(TColorStringGrid &grid)
{
    constexpr int FlagsColumn = 2;
    grid.SetColCount(6);
    grid.SetRowCount(2);
    grid.SetDefaultRowHeight(16);
    grid.Cells().SetRow(0, {QStringLiteral("Num:"), QStringLiteral("Size:"), QStringLiteral("Flags:"),
                            QStringLiteral("Date:"), QStringLiteral("From:"), QStringLiteral("Subject:")});
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    grid.OnGetCellColor = [](TColorStringGrid *g, int row, int col, const TColorStringGrid::CellState &,
                             TColorStringGrid::CellPaint &paint) {
        paint.fontColor = IndexCellColor(row, col, g->Cell(FlagsColumn, row));
    };
}

void SetIndexColumnWidths(TColorStringGrid &grid)
{
    const int hundredths[] = {5, 8, 8, 10, 20, 49};
    const int u = int(grid.width() * 0.01);
    for (int c = 0; c < 6; ++c)
        grid.SetColWidth(c, hundredths[c] * u);
}

bool HandleIndexGridKey(const QKeyEvent &key, const IndexGridKeys &commands)
{
    const auto run = [](const std::function<void()> &f) {
        if (f)
            f();
        return true;
    };
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return run(commands.read);
    case Qt::Key_Escape: return run(commands.close);
    case Qt::Key_Delete: return run(commands.remove);
    case Qt::Key_Insert: return run(commands.restore);
    default: break;
    }
    const QString text = key.text();
    if (text.size() == 1 && QStringLiteral("RrDdAaFf").contains(text.at(0))
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (commands.flag)
            commands.flag(text.at(0));
        return true;
    }
    return false;
}

} // namespace ondrel
