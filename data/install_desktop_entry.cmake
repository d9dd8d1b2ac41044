# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT

# Runs at install time: writes the desktop entry with an Exec for the prefix being installed
# to and installs it (into the install manifest, under DESTDIR when one is given).
include(${CMAKE_CURRENT_LIST_DIR}/desktop_exec.cmake)

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(binary "${prefix}/${ORVANTA_BINDIR}/orvanta")
orvanta_desktop_exec(exec "${prefix}" "${binary}")
file(READ "${ORVANTA_DESKTOP_ENTRY}" entry)
# The replacement's own backslashes are escapes of REGEX REPLACE: double them.
string(REPLACE "\\" "\\\\" replacement "${exec}")
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${replacement}" entry "${entry}")
get_filename_component(name "${ORVANTA_DESKTOP_ENTRY}" NAME)
file(WRITE "${ORVANTA_DESKTOP_STAGING}/${name}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${ORVANTA_DATADIR}/applications" TYPE FILE
     FILES "${ORVANTA_DESKTOP_STAGING}/${name}")
