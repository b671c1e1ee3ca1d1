#pragma once

#include <xcb/xproto.h>

namespace kivo {

// The X server's atom of that name, made when none is; XCB_ATOM_NONE when the server does
// not answer.
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);

} // namespace kivo
