// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

namespace orvanta {

// The X server's atom for `name`, made if the server has none yet; XCB_ATOM_NONE when the
// server does not answer.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

} // namespace orvanta
