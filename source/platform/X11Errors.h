#pragma once

#include <X11/Xlib.h>
#include <initializer_list>

// X errors that a window someone else destroyed leaves behind. A host that closes a plug-in's
// window unmaps or destroys it; the window manager destroys its frame; JUCE then meets the dead
// window in a late event (a focus change makes it walk up the window tree) and the server answers
// BadWindow. Inside a plug-in JUCE installs no X error handler, so the error would reach the host's
// (GDK's aborts, Xlib's default exits). While a shield is raised (one per editor) such errors on the
// plug-in's own connections are survived; any other error, and every error on a connection of the
// host's, goes on untouched to the handler that was there before. Raised and lowered on the message
// thread; the handler itself runs on whichever thread meets the error.
namespace orlo::platform
{
// Errors about a window or drawable that no longer exists: BadWindow, BadDrawable, BadPixmap,
// BadMatch from a focus given to a window that was unmapped meanwhile, and BadGC from freeing a
// graphics context that was made for a window already destroyed (and so never made).
bool isVanishedWindowError (const XErrorEvent&) noexcept;

// The first raise puts our handler in front of the one installed now. The last lowering puts that
// one back only if ours is still in front: when the host or another plug-in installed a handler
// since (which may call ours as its previous one), ours stays in the chain, passing everything on,
// and our code stays loaded for it. No other handler is ever put in front, not even for a moment.
void raiseErrorShield (std::initializer_list<Display*> ownConnections);
void lowerErrorShield();
// While the shield is up, puts ours in front again if it is not (a host that opened the editor
// inside an error trap put back the handler it had saved, dropping ours from the chain).
void keepErrorShieldInFront();
} // namespace orlo::platform
