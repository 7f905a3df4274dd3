#include "store/windows/addressbook/AddressBookWindows.h"
#include "store/windows/addressbook/TFAddressBook.h"
#include "store/windows/addressbook/TFAddresses.h"
#include "store/windows/addressbook/TFabentry.h"
#include "store/windows/signature/TFEditSgn.h"

#include "platform/windows/WindowRegistry.h"

namespace ondrel {

void registerAddressBookWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFAddressBook"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFAddressBook>(QStringLiteral("TFAddressBook"));
    });
    r.registerFactory(QStringLiteral("TFEditSgn"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFEditSgn>(QStringLiteral("TFEditSgn"));
    });
    r.registerFactory(QStringLiteral("TFAddresses"), [](const WindowArgs &args) -> QWidget * {
        TFAddresses *w = WindowRegistry::instance().singleOrNew<TFAddresses>(QStringLiteral("TFAddresses"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPage(args.value(QStringLiteral("page"), 0).toInt());
        return w;
    });
    r.registerFactory(QStringLiteral("TFabentry"), [](const WindowArgs &args) -> QWidget * {
        TFabentry *w = WindowRegistry::instance().singleOrNew<TFabentry>(QStringLiteral("TFabentry"));
        w->prepare(args.value(QStringLiteral("address")).toString());
        return w;
    });
}

} // namespace ondrel
