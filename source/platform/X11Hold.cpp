#include "platform/X11Hold.h"
#include "platform/X11Display.h"
#include "platform/X11Errors.h"

namespace orlo::platform
{
X11Hold::X11Hold()
{
    holdQueryDisplay();
    raiseErrorShield ({ juceDisplay(), queryDisplay() });
}

X11Hold::~X11Hold()
{
    // Errors come back late, when a connection next reads: what the editor's windows and watches
    // asked for last is answered while the shield is still up (closing the query connection waits
    // for its answers too).
    if (auto* own = juceDisplay())
        XSync (own, False);
    releaseQueryDisplay();
    lowerErrorShield();
}
} // namespace orlo::platform
