#include "platform/X11Display.h"

namespace orlo::platform
{
Display* queryDisplay()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}
} // namespace orlo::platform
