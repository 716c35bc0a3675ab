#!/bin/sh
# Builds the demo game's two releases, signed with a key pair of your own:
#   examples/demo/build.sh OUT [BUNDLETOOL]
#   OUT/keys/      the key pair, made on the first run (the private key never ships)
#   OUT/source/    content/ with the generated pictures and sounds and the copied fonts
#   OUT/builtin/   release 1.0.0: the runner's --builtin folder
#   OUT/update/    release 1.1.0, the source with update/ laid over it: demo-server's --update folder
# The fonts come from Debian's packages (fonts-dejavu-core, fonts-wqy-microhei); the pictures and
# sounds are made by media/make_media.py.
set -eu
out=$1
tool=${2:-bundletool}
here=$(cd "$(dirname "$0")" && pwd)
dejavu=/usr/share/fonts/truetype/dejavu
cjk=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
for font in "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSans-Bold.ttf" "$cjk"; do
  [ -f "$font" ] || { echo "build.sh: $font is missing (scripts/install-deps.sh installs the font packages)" >&2; exit 1; }
done
mkdir -p "$out/keys"
[ -f "$out/keys/private.pem" ] || "$tool" keygen "$out/keys/private.pem" "$out/keys/public.pem"

rm -rf "$out/source" "$out/update-source"
cp -R "$here/content" "$out/source"
mkdir -p "$out/source/font_demo"
cp "$dejavu/DejaVuSans-Bold.ttf" "$out/source/font_demo/title.ttf"
cp "$dejavu/DejaVuSans.ttf" "$out/source/font_demo/text.ttf"
cp "$cjk" "$out/source/font_demo/cjk.ttf"   # a TrueType collection; its first font is taken
python3 "$here/media/make_media.py" "$out/source"
"$tool" build "$out/source" "$out/builtin" --version 1.0.0
"$tool" sign "$out/builtin" --key "$out/keys/private.pem"

cp -R "$out/source" "$out/update-source"
cp -R "$here/update/." "$out/update-source/"
"$tool" build "$out/update-source" "$out/update" --version 1.1.0
"$tool" sign "$out/update" --key "$out/keys/private.pem"
