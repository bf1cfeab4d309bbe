#!/usr/bin/env bash
# check_install.sh SOURCE_DIR BUILD_DIR
# Builds the library, zotool and (where pybind11 is installed) the Python module in Release in
# BUILD_DIR, installs them into a temporary prefix,
# then, from outside the source tree:
#   - runs the installed zotool from another directory (it finds the dictionary in the share dir);
#   - builds README.md's "Use the library" example with find_package and with pkg-config + g++,
#     runs both on a data set the installed zotool wrote and checks what they print;
#   - imports the installed Python module (when the build made one) and reads the data set with it;
#   - removes the installed dictionary: zotool says which file is missing and where it looked,
#     and ZO_APPDIR pointing at a copy makes it work again.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "install check: $*" >&2
    exit 1
}

# Runs a step quietly; on failure shows its output and stops.
quiet() {
    local log=$work/step.log
    "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

# The configured prefix is never installed to: the test installs elsewhere, so the tree must find
# its files relative to itself, not through the place it was configured for.
if [ ! -f "$build_dir/build.ninja" ]; then
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    quiet cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZO_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX="$build_dir/configured-prefix" "${launcher[@]}"
fi
quiet cmake --build "$build_dir" -j 2
quiet cmake --install "$build_dir" --prefix "$prefix"

# What other projects read (package files, pkg-config file) may not point back into the build.
if leaks=$(grep -rlF -e "$source_dir" -e "$build_dir" "$prefix"/lib*/cmake "$prefix"/lib*/pkgconfig); then
    fail "installed files refer to the build: $leaks"
fi

# Everything below runs away from the source tree, in a workstation of its own.
mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
export HOME=$work/home ZO_ROOT=$work/root LOCALDIR=$work/local
unset ZO_APPDIR ZO_TRACE

zotool=$prefix/bin/zotool
quiet "$zotool" sample "$work/data" --no-register

# The example, exactly as README.md shows it.
mkdir -p "$work/example"
awk '/^## Use the library/ {section = 1} section && /^```cpp/ {code = 1; next} code && /^```/ {exit} code' \
    "$source_dir/README.md" >"$work/example/products.cpp"
[ -s "$work/example/products.cpp" ] || fail "README.md has no C++ example under \"## Use the library\""
cat >"$work/example/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(products CXX)
find_package(zotable REQUIRED)
add_executable(products products.cpp)
target_link_libraries(products PRIVATE zotable::zotable)
CMAKE

# What the example prints: each product's id and description, as the sample sources give them.
awk -F, 'NR > 1 {print $1 " " $3}' "$source_dir/data/sample/products.csv" >"$work/expected"

check_example() {
    local program=$1 got=$work/got
    "$program" "$work/data" >"$got" 2>&1 || { cat "$got" >&2; fail "$program failed"; }
    diff -u "$work/expected" "$got" >&2 || fail "$program printed something else than the products"
}

quiet cmake -S "$work/example" -B "$work/example/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/example/build"
check_example "$work/example/build/products"

pc_file=$(find "$prefix" -name zotable.pc)
[ -n "$pc_file" ] || fail "no zotable.pc installed"
flags=$(PKG_CONFIG_PATH=$(dirname "$pc_file") pkg-config --cflags --libs zotable) || fail "pkg-config does not know zotable"
# shellcheck disable=SC2086 # the flags are separate words
quiet g++ -std=c++20 "$work/example/products.cpp" $flags -o "$work/example/products-pc"
check_example "$work/example/products-pc"

# The Python module, where the build made one, imports from its installed place and reads the data
# set's settings.
if compgen -G "$build_dir/python/ZOTABLE*.so" >/dev/null; then
    module=$(find "$prefix" -name 'ZOTABLE*.so')
    [ -n "$module" ] || fail "the ZOTABLE module was built but not installed"
    data_id=$(PYTHONPATH=$(dirname "$module") /usr/bin/python3 -c \
        'import sys, ZOTABLE; t = ZOTABLE.CZotableEx(); t.SetDataDir(sys.argv[1]); print(t.GetParamGdataId())' \
        "$work/data/") || fail "the installed ZOTABLE module does not load"
    expected_id=$(awk -F, '$1 == "DATAID" {print $2}' "$source_dir/data/sample/param.csv")
    [ "$data_id" = "$expected_id" ] || fail "the installed ZOTABLE module read data id $data_id, not $expected_id"
fi

# Without the installed dictionary zotool names the file and every place it looked.
mkdir -p "$work/appdir"
mv "$prefix/share/zotable/DataBase.DCT" "$work/appdir/"
if "$zotool" sample "$work/data-missing" --no-register >"$work/missing.log" 2>&1; then
    fail "zotool sample worked without a dictionary"
fi
for expected in "DataBase.DCT not found" "$prefix/bin/" "$prefix/share/zotable/"; do
    grep -qF -- "$expected" "$work/missing.log" || { cat "$work/missing.log" >&2; fail "no \"$expected\" in the message"; }
done

# ZO_APPDIR names where the dictionary is.
quiet env ZO_APPDIR="$work/appdir" "$zotool" sample "$work/data-appdir" --no-register

echo "install check: passed"
