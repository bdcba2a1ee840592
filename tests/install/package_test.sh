#!/usr/bin/env bash
# The Debian package as a user gets it: made with cpack, unpacked into a scratch root with
# dpkg-deb -x, its programs run from there, its desktop files validated, and lintian's
# verdict. usage: package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" >"$scratch/out" 2>&1 || { fail "$what"; sed 's/^/    /' "$scratch/out"; }; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb="$scratch/pkg/quillmar_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch/pkg"; echo "FAIL: no $deb"; exit 1; }

# Dependencies computed from the binaries.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libc6 libx11-6; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for f in bin/quillmar bin/quillmar-tool bin/quillmar-session-tool \
  share/quillmar/tarvex.ini share/quillmar/Demos/sampler.d64 \
  share/applications/quillmar.desktop share/mime/packages/quillmar.xml share/thumbnailers/quillmar.thumbnailer \
  share/man/man1/quillmar.1.gz share/man/man1/quillmar-tool.1.gz \
  share/bash-completion/completions/quillmar share/bash-completion/completions/quillmar-tool \
  share/doc/quillmar/copyright share/doc/quillmar/changelog.gz share/icons/hicolor/scalable/apps/quillmar.svg; do
  [ -f "$usr/$f" ] || fail "missing /usr/$f"
done
for size in 16 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/quillmar.png"
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
done

# The programs run from the scratch root and find their data folder beside them.
out=$("$usr/bin/quillmar-tool" --version) || fail "quillmar-tool --version"
[[ $out == "quillmar-tool $version"* ]] || fail "quillmar-tool --version says '$out'"
out=$("$usr/bin/quillmar" --version) || fail "quillmar --version"
[[ $out == "quillmar $version"* ]] || fail "quillmar --version says '$out'"
out=$("$usr/bin/quillmar-tool" dir "$usr/share/quillmar/Demos/sampler.d64") || fail "dir on the sample disk"
[[ $out == '0 "'* && $out == *" BLOCKS FREE." ]] || fail "dir printed: $out"
"$usr/bin/quillmar-tool" play --help | grep -q "^usage: quillmar-tool play" || fail "play --help from the package"

# Desktop entry, file types, AppStream metadata, manual pages, completion.
check "desktop entry" desktop-file-validate "$usr/share/applications/quillmar.desktop"
grep -q '^MimeType=.*application/x-quillmar-playlist;' "$usr/share/applications/quillmar.desktop" ||
  fail "desktop entry has no playlist MimeType"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
check "AppStream metadata" appstreamcli validate --no-net "${metainfo[@]}"
grep -q '<screenshot type="default">' "${metainfo[@]}" || fail "metainfo has no screenshot"
mkdir -p "$scratch/mime/packages"
cp "$usr/share/mime/packages/quillmar.xml" "$scratch/mime/packages/"
check "shared-mime-info entry" update-mime-database "$scratch/mime"
grep -q '^application/x-quillmar-playlist:\*\.ply$' "$scratch/mime/globs" || fail "no *.ply glob: $(cat "$scratch/mime/globs")"
for glob in image/x-c64-koala:'*.koa' image/x-c64-fli:'*.fli' application/x-geos-convert:'*.cvt' \
  application/x-commodore-gcr-disk-image:'*.g64'; do
  grep -qxF "$glob" "$scratch/mime/globs" || fail "no glob $glob"
done

# The thumbnailer as a file manager runs it: its Exec line with %s, %i and %o filled in, the
# packaged programs first on PATH; every type it serves is one of the package's.
thumbnailer="$usr/share/thumbnailers/quillmar.thumbnailer"
for type in $(sed -n 's/^MimeType=//p' "$thumbnailer" | tr ';' ' '); do
  grep -q "^$type\$" "$scratch/mime/types" || fail "the thumbnailer serves $type, which the package does not define"
done
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
"$usr/bin/quillmar-tool" extract "$usr/share/quillmar/Demos/pictures.d64" RINGS.KOA -o "$scratch/rings.koa" ||
  fail "extract a picture file"
for input in "$usr/share/quillmar/Demos/sampler.d64" "$usr/share/quillmar/Demos/pictures.d64" "$scratch/rings.koa"; do
  for size in 128 256; do
    out="$scratch/thumbnail.png"
    rm -f "$out"
    read -ra words <<<"$exec_line"
    for i in "${!words[@]}"; do
      case ${words[$i]} in %s) words[$i]=$size ;; %i) words[$i]=$input ;; %o) words[$i]=$out ;; esac
    done
    PATH="$usr/bin:$PATH" "${words[@]}" || { fail "thumbnailer on $(basename "$input") at $size"; continue; }
    dims=$(file -b "$out" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
    read -r w h <<<"$dims"
    [ -n "$dims" ] && [ "$w" -le "$size" ] && [ "$h" -le "$size" ] ||
      fail "thumbnail of $(basename "$input") at $size: $(file -b "$out")"
  done
done
for page in quillmar quillmar-tool; do
  warnings=$(zcat "$usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  zcat "$usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null | grep -q "^SYNOPSIS" || fail "$page(1) renders no SYNOPSIS"
done
completion=$(bash -c 'source "$1"; COMP_WORDS=(quillmar-tool thumbs --e); COMP_CWORD=2; _quillmar_tool; echo "${COMPREPLY[*]}"' _ \
  "$usr/share/bash-completion/completions/quillmar-tool")
[ "$completion" = "--each" ] || fail "completion of 'thumbs --e' gave '$completion'"

# Debian's package checker: warnings are for people to read, errors fail.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
  { fail "lintian reports errors"; grep -v '^running with root' "$scratch/lintian.log"; }

[ "$failures" -eq 0 ] && echo "package checks passed: $(basename "$deb")"
exit $((failures > 0))
