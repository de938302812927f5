#!/bin/sh
# Writes a program's man page from its --help text, so the two never drift apart:
#   packaging/man-page.sh PROGRAM SUMMARY VERSION OUTPUT
# "Usage:" opens the synopsis, a line such as "Options:" opens a section of that name, and the
# lines in between keep their layout.
set -eu
program=$1
summary=$2
version=$3
output=$4
name=$(basename "$program")
# Run through PATH so that the usage line names the program, not the build folder.
help=$(PATH="$(dirname "$program"):$PATH" "$name" --help)
{
    printf '.TH %s 1 "" "%s %s" "User Commands"\n' "$(printf '%s' "$name" | tr a-z A-Z)" \
        "$name" "$version"
    printf '.SH NAME\n%s \\- %s\n' "$name" "$summary"
    printf '%s\n' "$help" | sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/" | awk '
        function open(title) {
            if (section != "") print ".fi"
            section = title
            print ".SH " title
            print ".nf"
        }
        /^[Uu]sage:/ { open("SYNOPSIS"); sub(/^[Uu]sage: */, ""); print; next }
        /^[A-Z][A-Za-z ]*:$/ { open(toupper(substr($0, 1, length($0) - 1))); next }
        section == "" || (section == "SYNOPSIS" && /^[^ ]/) { open("DESCRIPTION") }
        { print }
        END { if (section != "") print ".fi" }'
} >"$output.part"
mv "$output.part" "$output"
