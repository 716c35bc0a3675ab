#!/bin/sh
# Builds the example's two releases, signed with a key pair of your own:
#   examples/online/build.sh OUT [BUNDLETOOL]
#   OUT/keys/      the key pair, made on the first run (the private key never ships)
#   OUT/builtin/   release 1.0.0 from content/: the runner's --builtin folder
#   OUT/update/    release 1.1.0, content/ with update/ laid over it: demo-server's --update folder
set -eu
out=$1
tool=${2:-bundletool}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/keys"
[ -f "$out/keys/private.pem" ] || "$tool" keygen "$out/keys/private.pem" "$out/keys/public.pem"
"$tool" build "$here/content" "$out/builtin" --version 1.0.0
"$tool" sign "$out/builtin" --key "$out/keys/private.pem"
rm -rf "$out/update-source"
cp -R "$here/content" "$out/update-source"
cp -R "$here/update/." "$out/update-source/"
"$tool" build "$out/update-source" "$out/update" --version 1.1.0
"$tool" sign "$out/update" --key "$out/keys/private.pem"
