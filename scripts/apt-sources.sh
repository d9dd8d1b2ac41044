# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
#
# Reading the Debian mirror out of a machine's apt sources, in both of apt's forms: the
# one-line form (sources.list, sources.list.d/*.list), which Debian 12's installer and
# debootstrap write, and the deb822 form (sources.list.d/*.sources). Sourced, not run.

# debian_archive_uri APT_DIR SUITE: the URI of the first enabled binary ("deb") entry that
# carries SUITE with the component main, in the order apt reads the files; entries whose path
# ends in a folder named debian* (the archive's own layout: debian, debian-security) come
# before other repositories that happen to name the same suite. Prints nothing if none does.
debian_archive_uri() {
  local dir=$1 suite=$2 files=() f
  [ -f "$dir/sources.list" ] && files+=("$dir/sources.list")
  for f in "$dir"/sources.list.d/*.list "$dir"/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  ((${#files[@]})) || return 0
  # Both forms become one line per (uri, suites, components) here, then one choice is made.
  awk -v suite="$suite" '
    function emit(types, uris, suites, comps, enabled,   t, u, n, i) {
      if (tolower(enabled) ~ /^(no|false|off|without|disable)$/) return
      if (!index(" " types " ", " deb ")) return
      n = split(uris, u, " ")
      for (i = 1; i <= n; i++) print u[i] "\t" suites "\t" comps
    }
    function flush() {
      if (have) emit(f["types"], f["uris"], f["suites"], f["components"], f["enabled"])
      have = 0; delete f; field = ""
    }
    FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
    # The one-line form: "deb [options] uri suite component...", "#" starting a comment.
    !deb822 {
      sub(/#.*/, "")
      if ($1 != "deb") next
      line = $0
      sub(/^[ \t]*deb[ \t]+/, "", line)
      if (line ~ /^\[/) { if (!sub(/^\[[^]]*\][ \t]*/, "", line)) next }
      n = split(line, w, /[ \t]+/)
      if (n < 2) next
      comps = ""
      for (i = 3; i <= n; i++) comps = comps " " w[i]
      emit("deb", w[1], w[2], comps, "")
      next
    }
    # deb822: stanzas apart by blank lines, "Field: value", continuation lines start with
    # a space (a Signed-By key block among them), "#" lines are comments.
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { next }
    {
      i = index($0, ":")
      if (!i) next
      field = tolower(substr($0, 1, i - 1))
      value = substr($0, i + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", value)
      f[field] = value
      have = 1
    }
    END { flush() }
  ' "${files[@]}" |
    awk -F '\t' -v suite="$suite" '
      index(" " $2 " ", " " suite " ") && index(" " $3 " ", " main ") {
        uri = $1
        sub(/\/+$/, "", uri)
        rank = (uri ~ /\/debian[^\/]*$/) ? 0 : 1
        if (!(rank in best)) best[rank] = uri
      }
      END { if (0 in best) print best[0]; else if (1 in best) print best[1] }
    '
}
