#!/bin/sh
# check.sh CHECK BUILD_DIR PREFIX SOURCE_DIR
# One check of the installed program; prints what is wrong and fails.
set -eu
check=$1 build=$2 prefix=$3 source=$4
id=io.github.korvath.Samefold
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Prints the value of KEY in the desktop entry's main group.
desktop_key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$prefix/share/applications/$id.desktop"
}

case $check in
layout)
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    for program in samefold samefold-scan; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
    done
    for file in \
        share/applications/$id.desktop \
        share/metainfo/$id.metainfo.xml \
        share/icons/hicolor/scalable/apps/$id.svg \
        share/man/man1/samefold.1 \
        share/man/man1/samefold-scan.1 \
        share/doc/samefold/README.md \
        share/doc/samefold/doc/results.png
    do
        [ -f "$prefix/$file" ] || fail "$file is missing"
    done
    for size in 48 256; do
        png=share/icons/hicolor/${size}x$size/apps/$id.png
        case $(file -b "$prefix/$png" 2>/dev/null) in
            "PNG image data, $size x $size,"*) ;;
            *) fail "$png is not a $size by $size PNG" ;;
        esac
    done
    # The about box opens the README it finds beside its own binary.
    cmp -s "$source/README.md" "$prefix/bin/../share/doc/samefold/README.md" \
        || fail "the README installed beside bin/ is not the project's"
    # The entry, its icon, its program and the software centre's record
    # name one another; a rename of one breaks the menu silently.
    [ "$(desktop_key Exec)" = samefold ] || fail "Exec is not samefold"
    [ -x "$prefix/bin/$(desktop_key Exec)" ] || fail "Exec names no installed program"
    [ "$(desktop_key Icon)" = $id ] || fail "Icon is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" \
        || fail "the metainfo does not launch $id.desktop"
    grep -q "<id>$id</id>" "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo's id is not $id"
    ;;
desktop_entry)
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
    ;;
metainfo)
    # Pedantic hints are not asked for: the one it gives is the upper-case
    # letter of the id, which the menu entry's name shares.
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
    ;;
man_pages)
    for page in samefold samefold-scan; do
        warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null) || fail "man cannot show $page.1"
        [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
    done
    # Every option the program lists is explained in its manual page.
    rendered=$(MANWIDTH=200 man -l "$prefix/share/man/man1/samefold-scan.1" 2>/dev/null)
    for option in $("$prefix/bin/samefold-scan" --help | grep -o -- '^ *-[-a-z]*' | tr -d ' '); do
        printf '%s\n' "$rendered" | grep -E -q -- "^ +(-[a-z], )?$option( |\$)" || fail "samefold-scan.1 does not explain $option"
    done
    ;;
debian_package)
    rm -rf "$prefix"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$prefix" >"$prefix.log" 2>&1 \
        || { cat "$prefix.log" >&2; fail "cpack -G DEB"; exit 1; }
    set -- "$prefix"/samefold_*.deb
    [ -f "$1" ] || { fail "no samefold_*.deb made"; exit 1; }
    deb=$1
    depends=$(dpkg-deb -f "$deb" Depends)
    # Found by dpkg-shlibdeps from the binaries, and the SVG plugin named
    # by hand.
    for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6svg6; do
        printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\\b" || fail "Depends lacks $package: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section is not utils"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
    dpkg-deb -f "$deb" Description | grep -q "^ samefold-scan" || fail "the long description is missing"
    contents=$(dpkg-deb -c "$deb")
    for file in usr/bin/samefold usr/bin/samefold-scan usr/share/applications/$id.desktop \
        usr/share/metainfo/$id.metainfo.xml usr/share/doc/samefold/README.md; do
        printf '%s\n' "$contents" | grep -q " \./$file\$" || fail "the package lacks /$file"
    done
    # Owned by root, whoever built it.
    printf '%s\n' "$contents" | grep -v -q ' root/root ' && fail "files not owned by root/root"
    rm -rf "$prefix" "$prefix.log"
    ;;
*)
    echo "unknown check: $check" >&2
    exit 2
    ;;
esac
exit $failed
