#include "core/conversation/ShowFailure.h"

#include "core/conversation/TlsTexts.h"
#include "core/conversation/TrustStore.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"

namespace ondrel {

bool showFailure(const Failure &failure)
{
    if (!failure.certificateFingerprint.isEmpty()) {
        if (!acceptOffer(failure.text, Strings::text(TlsStr::TrustOffer)))
            return false;
        TrustStore store = TrustStore::forProfile();
        if (!store.trust(failure.certificateHost, failure.certificatePort, failure.certificateFingerprint)) {
            showMessage(Strings::text(TlsStr::TrustNotKept).arg(store.path()));
            return false;
        }
        return true;
    }
    if (!failure.text.isEmpty())
        showMessage(failure.text);
    return false;
}

} // namespace ondrel
