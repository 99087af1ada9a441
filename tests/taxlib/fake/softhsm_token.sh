#!/bin/sh
# Makes a SoftHSM2 token store for the token tests, in a folder of its own.
#   softhsm_token.sh DIR MODULE PIN MODE
# DIR/softhsm2.conf points at DIR/tokens. MODE:
#   empty   no initialised token at all
#   nocert  an initialised token holding a private key but no certificate
#   cert    an initialised token holding a key pair and its certificate
#           (the certificate is also left in DIR/cert.pem)
set -eu
dir=$1 module=$2 pin=$3 mode=$4
mkdir -p "$dir/tokens"
cat > "$dir/softhsm2.conf" <<CONF
directories.tokendir = $dir/tokens
objectstore.backend = file
log.level = ERROR
slots.removable = false
CONF
SOFTHSM2_CONF="$dir/softhsm2.conf"
export SOFTHSM2_CONF
[ "$mode" = empty ] && exit 0

softhsm2-util --init-token --free --label kelvaro-test --pin "$pin" --so-pin "so$pin" >/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/key.pem" -out "$dir/cert.pem" \
  -subj /CN=kelvaro-token-test -days 30 2>/dev/null
softhsm2-util --import "$dir/key.pem" --token kelvaro-test --label signer --id 01 --pin "$pin" >/dev/null
if [ "$mode" = cert ]; then
  openssl x509 -in "$dir/cert.pem" -outform DER -out "$dir/cert.der"
  pkcs11-tool --module "$module" --token-label kelvaro-test --login --pin "$pin" \
    --write-object "$dir/cert.der" --type cert --id 01 --label signer >/dev/null 2>&1
fi
rm -f "$dir/key.pem" "$dir/cert.der"
