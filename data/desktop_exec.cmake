# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT

# orvanta_desktop_exec(<out> <prefix> <binary>): the desktop entry's Exec value for a program
# installed at <binary> under <prefix>. By name under /usr and /usr/local; otherwise the
# absolute path, quoted as the desktop entry format asks when it holds anything but plain
# path characters, and with the key-file layer's escapes on top.
function(orvanta_desktop_exec out prefix binary)
    # A line break would end the Exec line and start a key of the prefix's making.
    if(binary MATCHES "[\n\r\t]")
        message(FATAL_ERROR "The install prefix holds a line break or tab: ${prefix}")
    endif()
    get_filename_component(prefix "${prefix}" ABSOLUTE)
    if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
        set(${out} "orvanta" PARENT_SCOPE)
        return()
    endif()
    set(exec "${binary}")
    if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
        # Inside double quotes, \ " ` $ are escaped with a backslash.
        string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    # A literal % is %% in Exec; then the key-file escape doubles every backslash.
    string(REPLACE "%" "%%" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(${out} "${exec}" PARENT_SCOPE)
endfunction()
