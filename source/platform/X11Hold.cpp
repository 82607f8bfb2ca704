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
    lowerErrorShield();
    releaseQueryDisplay();
}
} // namespace orlo::platform
