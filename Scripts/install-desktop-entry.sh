#!/usr/bin/env bash
# Registers the built program as this user's handler of tarvonel:// links, so that a link in the browser starts
# it with DeepLink=<link> (a running instance then receives the link from the new start). Safe to run before
# every start: the entry is only rewritten when it changes, and missing desktop tools are skipped. It never
# fails the caller; problems are reported on stderr.
set -u

say() { echo "install-desktop-entry: $*" >&2; }

if [ $# -ne 1 ]; then
	say "usage: $0 PATH_TO_PROGRAM"
	exit 0
fi
Program=$(realpath -e -- "$1" 2>/dev/null) || { say "no program at $1; nothing registered"; exit 0; }
case "$Program" in
	*$'\n'* | *$'\r'*) say "the program's path holds a line break; nothing registered"; exit 0 ;;
esac

DataHome=${XDG_DATA_HOME:-}
case "$DataHome" in
	/*) ;;
	*) DataHome=${HOME:+$HOME/.local/share} ;;
esac
if [ -z "$DataHome" ]; then
	say "no home folder; nothing registered"
	exit 0
fi
Applications="$DataHome/applications"
# Named apart from the installed application's halvorin.desktop, which an entry of the same name here would hide.
Entry="$Applications/halvorin-build.desktop"

# Exec quoting of desktop entries: the path in double quotes with \ " ` $ escaped, then every \ doubled for the
# file's string syntax, and % doubled so it is no field code.
Quoted=$(printf '%s' "$Program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')

Contents="[Desktop Entry]
Type=Application
Name=Halvorin (build)
Comment=Opens tarvonel:// links in Halvorin
Exec=\"$Quoted\" DeepLink=%u
Terminal=false
NoDisplay=true
MimeType=x-scheme-handler/tarvonel;
"

if ! mkdir -p -- "$Applications" 2>/dev/null; then
	say "$Applications could not be made; nothing registered"
	exit 0
fi
# Earlier runs wrote the entry as halvorin.desktop; only such an entry (hidden, with this comment) is removed.
Earlier="$Applications/halvorin.desktop"
if [ -f "$Earlier" ] && grep -qxF 'NoDisplay=true' -- "$Earlier" 2>/dev/null && grep -qxF 'Comment=Opens tarvonel:// links in Halvorin' -- "$Earlier" 2>/dev/null; then
	rm -f -- "$Earlier" || say "$Earlier could not be removed"
fi
if [ ! -f "$Entry" ] || [ "$(cat -- "$Entry" 2>/dev/null)" != "$(printf '%s' "$Contents")" ]; then
	Temporary=$(mktemp "$Applications/.halvorin-build.desktop.XXXXXX" 2>/dev/null) || { say "$Applications is not writable; nothing registered"; exit 0; }
	if printf '%s' "$Contents" > "$Temporary" && chmod 0644 -- "$Temporary" && mv -f -- "$Temporary" "$Entry"; then
		say "registered $Program for tarvonel:// links"
	else
		rm -f -- "$Temporary"
		say "$Entry could not be written"
		exit 0
	fi
fi

if command -v update-desktop-database >/dev/null 2>&1; then
	update-desktop-database -q -- "$Applications" >/dev/null 2>&1 || say "update-desktop-database failed"
fi
if command -v xdg-mime >/dev/null 2>&1; then
	xdg-mime default halvorin-build.desktop x-scheme-handler/tarvonel >/dev/null 2>&1 || say "xdg-mime could not make it the default"
fi
exit 0
