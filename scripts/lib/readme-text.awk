# The user's part of README.md as plain text, for the packages' README.txt:
# everything above the marker comment, headings underlined, code marks,
# emphasis and link brackets dropped. Fails when the marker is missing, so
# that a README edit cannot quietly put the developers' part in a package.
BEGIN { marker = "<!-- The part above is the user's" }
index($0, marker) == 1 { found = 1; exit }
/^```/ { fenced = !fenced; next }
{
    line = $0
    if (fenced) { lines[++n] = "    " line; next }
    gsub(/`/, "", line)
    gsub(/\*\*/, "", line)
    # [text](address) -> text (address)
    while (match(line, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(line, RSTART, RLENGTH)
        split(link, parts, /\]\(/)
        line = substr(line, 1, RSTART - 1) substr(parts[1], 2) " (" parts[2] \
               substr(line, RSTART + RLENGTH)
    }
    if (line ~ /^#+ /) {
        level = index(line, " ") - 1
        title = substr(line, level + 2)
        lines[++n] = title
        if (level <= 2) {
            rule = ""
            for (i = 0; i < length(title); i++) rule = rule (level == 1 ? "=" : "-")
            lines[++n] = rule
        }
        next
    }
    lines[++n] = line
}
END {
    if (!found) {
        print "README.md has no line beginning \"" marker "\": where does the user's part end?" > "/dev/stderr"
        exit 1
    }
    while (n > 0 && lines[n] == "") n--
    for (i = 1; i <= n; i++) print lines[i]
}
