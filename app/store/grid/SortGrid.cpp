#include "store/grid/SortGrid.h"
#include "store/grid/StringGridModel.h"

#include "mime/headers/IndexDate.h"

#include <QDate>

#include <algorithm>
#include <new>
#include <limits>
#include <numeric>
#include <vector>

namespace ondrel {

namespace {

// Texts compare without regard to case, the same in every locale.
QString textKey(const QString &cell) { return cell.toCaseFolded(); }

// A blank number cell (a news article without a Lines header) reads as smaller than any number.
std::optional<qint64> numberOf(const QString &cell)
{
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return std::numeric_limits<qint64>::min();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

int sign(qint64 d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
int compare(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

SortColumn SortColumnOf(int field, int layout)
{
    static const SortColumn layout0[] = {{0, SortKind::Number}, {3, SortKind::Date}, {4, SortKind::Text},
                                         {5, SortKind::Text},   {1, SortKind::Number}};
    static const SortColumn layout1[] = {{0, SortKind::Number}, {2, SortKind::Date}, {4, SortKind::Text},
                                         {5, SortKind::Text},   {3, SortKind::Number}};
    if (field < 0 || field > 4)
        return {};
    return layout == 1 ? layout1[field] : layout0[field];
}

int SortFieldOfColumn(int column)
{
    switch (column) {
    case 0: return SortByNumber;
    case 1: return SortBySize;
    case 3: return SortByDate;
    case 4: return SortByFrom;
    case 5: return SortBySubject;
    default: return -1;
    }
}

std::optional<qint64> IndexDateDay(const QString &cell)
{
    if (cell.size() < 9)
        return std::nullopt;
    bool okDay = false, okYear = false;
    const int day = cell.mid(0, 2).trimmed().toInt(&okDay);
    const int month = MonthNumber(cell.mid(3, 3));
    const QString yy = cell.mid(7, 2);
    int year = yy.trimmed().toInt(&okYear);
    if (!okDay || !okYear || yy.trimmed().size() != 2)
        return std::nullopt;
    year += year < 70 ? 2000 : 1900;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d.toJulianDay();
}

int CompareRows(const StringGridModel &grid, int a, int b, const SortSettings &settings, int layout, bool *ok)
{
    if (ok)
        *ok = true;
    const SortColumn sc = SortColumnOf(settings.Field, layout);
    if (sc.column < 0)
        return 0;
    const QString ca = grid.Cell(sc.column, a);
    const QString cb = grid.Cell(sc.column, b);
    int r = 0;
    switch (sc.kind) {
    case SortKind::Number: {
        const auto na = numberOf(ca);
        const auto nb = numberOf(cb);
        if (!na || !nb) {
            if (ok)
                *ok = false;
            return 0;
        }
        r = compare(*na, *nb);
        break;
    }
    case SortKind::Text:
        r = sign(textKey(ca).compare(textKey(cb)));
        break;
    case SortKind::Date: {
        const auto da = IndexDateDay(ca);
        const auto db = IndexDateDay(cb);
        if (!da || !db)
            return 0;
        r = sign(*da - *db);
        break;
    }
    }
    return settings.Order == 1 ? -r : r;
}

SortOutcome SortGrid(StringGridModel &grid, const SortSettings &settings, int layout)
{
    const int n = grid.RowCount();
    const SortColumn sc = SortColumnOf(settings.Field, layout);
    if (n <= 2 || sc.column < 0)
        return SortOutcome::Sorted;
    const bool descending = settings.Order == 1;
    try {
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        switch (sc.kind) {
        case SortKind::Number: {
            std::vector<qint64> key(static_cast<size_t>(n), 0);
            for (int r = 1; r < n; ++r) {
                const auto v = numberOf(grid.Cell(sc.column, r));
                if (!v)
                    return SortOutcome::NotNumeric;
                key[size_t(r)] = *v;
            }
            std::stable_sort(order.begin() + 1, order.end(), [&](int a, int b) {
                return descending ? key[size_t(b)] < key[size_t(a)] : key[size_t(a)] < key[size_t(b)];
            });
            break;
        }
        case SortKind::Text: {
            std::vector<QString> key(static_cast<size_t>(n));
            for (int r = 1; r < n; ++r)
                key[size_t(r)] = textKey(grid.Cell(sc.column, r));
            std::stable_sort(order.begin() + 1, order.end(), [&](int a, int b) {
                return descending ? key[size_t(b)] < key[size_t(a)] : key[size_t(a)] < key[size_t(b)];
            });
            break;
        }
        case SortKind::Date: {
            // Undated rows keep their places; the dated rows are ordered into the remaining places.
            std::vector<qint64> key(static_cast<size_t>(n), 0);
            std::vector<int> dated;
            dated.reserve(size_t(n));
            for (int r = 1; r < n; ++r) {
                if (const auto d = IndexDateDay(grid.Cell(sc.column, r))) {
                    key[size_t(r)] = *d;
                    dated.push_back(r);
                }
            }
            std::vector<int> places = dated;
            std::stable_sort(dated.begin(), dated.end(), [&](int a, int b) {
                return descending ? key[size_t(b)] < key[size_t(a)] : key[size_t(a)] < key[size_t(b)];
            });
            for (size_t i = 0; i < places.size(); ++i)
                order[size_t(places[i])] = dated[i];
            break;
        }
        }
        grid.Reorder(order);
    } catch (const std::bad_alloc &) {
        return SortOutcome::NoMemory;
    }
    return SortOutcome::Sorted;
}

} // namespace ondrel
