# Sourced by the scripts that compile Debian's source packages for us (tools/build-bullet-web.sh,
# tools/build-vorbis-web.sh): a private deb-src list and apt state under one folder, so the machine's own apt
# sources are left alone, and a fetch that keeps each source tree per version.
#
# debian_source_setup APT_DIR   makes the private list and state; sets the array debian_apt_opts
# debian_source_fetch NAME SOURCE VERSION DIR
#                               fetches SOURCE=VERSION into DIR unless a tree is there; prints the tree
#                               (NAME says who is fetching, in the one line it prints)
# debian_package_version NAME PACKAGE
#                               the installed (else the candidate) version of PACKAGE, or exits saying so

debian_source_setup() {
  local apt_dir=$1
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts.d"
  # deb-src twins of the machine's own deb sources, in a sources list only these scripts read.
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" && echo
    done
  } > "$apt_dir/parts.d/debian-src.sources"
  [ -f /etc/apt/sources.list ] && sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources.list"
  touch "$apt_dir/sources.list"
  rm -f "$apt_dir/.updated"
  debian_apt_dir=$apt_dir
  debian_apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")
}

debian_source_fetch() {
  local name=$1 source=$2 version=$3 dir=$4
  if ! ls -d "$dir"/"$source"-*/ >/dev/null 2>&1; then
    echo "$name: fetching Debian's $source $version source" >&2
    mkdir -p "$dir"
    if [ ! -f "$debian_apt_dir/.updated" ]; then
      apt-get "${debian_apt_opts[@]}" update -qq >&2
      touch "$debian_apt_dir/.updated"
    fi
    (cd "$dir" && apt-get "${debian_apt_opts[@]}" source -qq "$source=$version" >&2)
  fi
  ls -d "$dir"/"$source"-*/ | head -1
}

debian_package_version() {
  local name=$1 package=$2 v
  v="$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true)"
  [ -n "$v" ] || v="$(apt-cache policy "$package" | awk '/Candidate:/ {print $2}')"
  if [ -z "$v" ] || [ "$v" = "(none)" ]; then
    echo "$name: cannot tell Debian's $package version" >&2
    exit 1
  fi
  echo "$v"
}
