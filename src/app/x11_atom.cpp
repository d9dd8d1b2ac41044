// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "x11_atom.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace orvanta {

// Looks up an X atom by name, waiting for the server's reply on each call.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb allocates the reply with malloc and leaves it to the caller; free accepts null.
    std::free(reply);
    return atom;
}

} // namespace orvanta
