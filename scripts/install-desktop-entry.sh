#!/usr/bin/env bash
# Installs the application's desktop entry for this user and makes it the handler of the
# WeChat return scheme, so that the desktop hands "wx...://" addresses to the application:
#   scripts/install-desktop-entry.sh /path/to/parvela wx0000000000000000
# The entry goes to $XDG_DATA_HOME/applications (~/.local/share/applications), the default
# handler to $XDG_CONFIG_HOME/mimeapps.list, where GIO and xdg-open look, the icon to
# $XDG_DATA_HOME/icons/hicolor.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 EXECUTABLE SCHEME" >&2
  exit 2
fi
executable="$(realpath "$1")"
scheme="$2"
if ! [[ "$scheme" =~ ^[a-z][a-z0-9+.-]*$ ]]; then
  echo "$0: not a URL scheme: $scheme" >&2
  exit 2
fi
case "$executable" in
  *[[:space:]\"\'\\\`\$%]*) echo "$0: the executable's path must hold no blanks, quotes or %: $executable" >&2; exit 2 ;;
esac

here="$(cd "$(dirname "$0")/.." && pwd)"
entry_id="com.parvela.Parvela.desktop"
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
sed -e "s|@PARVELA_EXECUTABLE@|$executable|" -e "s|@PARVELA_WECHAT_APP_ID@|$scheme|" \
  "$here/resources/desktop/parvela.desktop.in" > "$applications/$entry_id.tmp"
mv "$applications/$entry_id.tmp" "$applications/$entry_id"
gio mime "x-scheme-handler/$scheme" "$entry_id" >/dev/null
# The icon, where the entry's and the window's icon name "parvela" is looked for.
icons="${XDG_DATA_HOME:-$HOME/.local/share}/icons"
(cd "$here/resources/icons" && find hicolor -name parvela.png) | while read -r icon; do
  install -D -m 644 "$here/resources/icons/$icon" "$icons/$icon"
done
echo "desktop entry: $applications/$entry_id (handles $scheme://)"
