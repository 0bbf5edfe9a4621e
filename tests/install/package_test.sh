#!/usr/bin/env bash
# Builds the Debian package of the build folder $1 with cpack ($2), unpacks it
# into a scratch root and checks it as a user would meet it: the files in their
# places (and no development tools), the package's dependencies, the desktop
# entry and metainfo accepted by the desktop's own validators, and the
# installed program starting from an unrelated folder, finding its shipped
# data beside the installation and keeping the user's data in the user's data
# folder. Needs a display (tools/test runs the tests under Xvfb).
set -euo pipefail
build=$1
cpack=$2
app_id=eu.veyrant.CordaZOR

scratch=$(mktemp -d /tmp/corda-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package, built into the scratch folder.
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = corda-zor ] || fail "the package is not named corda-zor"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libwxgtk3.2-1 libwxgtk-media3.2-1 libftdi1-2 libusb-1.0-0 libnettle8 libcurl4 wx3.2-i18n; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/corda-zor \
         usr/bin/corda-zor-cli \
         usr/share/man/man1/corda-zor-cli.1.gz \
         usr/share/corda-zor/VeyOptions/en_veyoptions.conf \
         usr/share/corda-zor/VeyOptions/de_veyoptions.conf \
         usr/share/corda-zor/CordaImages/Splash/brenlow.bmp \
         usr/share/corda-zor/Settings/installation.ini \
         usr/share/corda-zor/Languages/pad_de_DE_std.mem \
         usr/share/locale/de/LC_MESSAGES/zormsgs.mo \
         usr/share/locale/fr/LC_MESSAGES/zormsgs.mo \
         usr/share/applications/$app_id.desktop \
         usr/share/icons/hicolor/scalable/apps/$app_id.svg \
         usr/share/metainfo/$app_id.metainfo.xml \
         usr/lib/udev/rules.d/99-veyrant-pad.rules; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
# Only the program and its command-line tool are in bin; the emulator and test tools stay out.
[ "$(ls "$root/usr/bin" | tr '\n' ' ')" = "corda-zor corda-zor-cli " ] ||
  fail "unexpected programs: $(ls "$root/usr/bin")"
# The command-line tool runs without a display, in the same data folder.
mkdir -p "$scratch/cli-elsewhere"
(cd "$scratch/cli-elsewhere" &&
 env -u DISPLAY -u WAYLAND_DISPLAY -u CORDA_WORKDIR -u CORDA_PAD_LINK HOME="$scratch/cli-home" \
   XDG_DATA_HOME="$scratch/cli-xdg" "$root/usr/bin/corda-zor-cli" records list --json >"$scratch/cli.out") ||
  fail "the installed command-line tool did not list the records"
[ "$(cat "$scratch/cli.out")" = "[]" ] || fail "unexpected record list: $(cat "$scratch/cli.out")"
[ -d "$scratch/cli-xdg/corda-zor" ] || fail "the command-line tool did not use the data folder"

desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "the metainfo file is not valid"; }

# Starts the installed program in an empty folder with its own home (update
# check off); it prints "shown" and ends once its main window is on screen.
mkdir -p "$scratch/elsewhere" "$scratch/home"
printf 'AutoUpdate=0\n' >"$scratch/home/.CordaZOR"
start() {
  local display_run=()
  [ -n "${DISPLAY:-}" ] || display_run=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
  (cd "$scratch/elsewhere" &&
   env -u CORDA_WORKDIR -u CORDA_PAD_LINK "$@" HOME="$scratch/home" \
     CORDA_EXIT_WHEN_SHOWN=1 CORDA_NO_STARTUP_PAUSES=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
     timeout 120 "${display_run[@]}" "$root/usr/bin/corda-zor")
}
check_data_folder() {
  local folder=$1
  [ -d "$folder" ] || fail "no data folder $folder"
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not private: $(stat -c %a "$folder")"
  for f in logFile.txt langChoice.txt; do
    [ -f "$folder/$f" ] || fail "the program did not create $folder/$f"
  done
}

# With XDG_DATA_HOME set, the data goes there.
out=$(start XDG_DATA_HOME="$scratch/xdg") || fail "the installed program did not start and end cleanly"
[ "$out" = shown ] || fail "the main window was not shown: $out"
check_data_folder "$scratch/xdg/corda-zor"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "files were created in the start folder: $(ls -A "$scratch/elsewhere")"

# Without it, in ~/.local/share.
out=$(start -u XDG_DATA_HOME) || fail "the installed program did not start without XDG_DATA_HOME"
[ "$out" = shown ] || fail "the main window was not shown without XDG_DATA_HOME: $out"
check_data_folder "$scratch/home/.local/share/corda-zor"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "files were created in the start folder: $(ls -A "$scratch/elsewhere")"
echo "package $(basename "$deb") checked"
