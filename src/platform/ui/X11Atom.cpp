/*
 * Turns a name into its atom by a blocking round trip to the X server, so a caller waits once for
 * each name.
 */
#include "platform/ui/X11Atom.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kivo {

xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace kivo
