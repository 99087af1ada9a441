#!/bin/sh
# Makes the update manifest for a release: prints the JSON that the update
# service serves as versionexe.json.
#
#   sign-update.sh ARCHIVE VERSION ARCHIVE_URL PRIVATE_KEY.pem
#
# ARCHIVE holds the new executable as <name>NEW (and any further files);
# ARCHIVE_URL is where the service serves it (https). The key is the
# publisher's private key (Ed25519 recommended); the program must be built
# with its public half:
#   openssl pkey -in PRIVATE_KEY.pem -pubout -outform DER | base64 -w0
# gives the value of the build setting KELVARO_UPDATE_PUBLIC_KEY.
set -eu
if [ $# -ne 4 ]; then
  echo "usage: $0 ARCHIVE VERSION ARCHIVE_URL PRIVATE_KEY.pem" >&2
  exit 2
fi
archive=$1 version=$2 url=$3 key=$4
case $url in https://*) ;; *) echo "the archive's address must be https" >&2; exit 2 ;; esac
case $version$url in *'"'*|*'\'*) echo "quotes and backslashes are not allowed" >&2; exit 2 ;; esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sha=$(sha256sum "$archive" | cut -d' ' -f1)
# what is signed: version and archive hash, one per line
printf '%s\n%s\n' "$version" "$sha" > "$tmp/signed"
if openssl pkey -in "$key" -noout -text 2>/dev/null | grep -q '^ED'; then
  openssl pkeyutl -sign -rawin -inkey "$key" -in "$tmp/signed" -out "$tmp/sig"
else
  openssl dgst -sha256 -sign "$key" -out "$tmp/sig" "$tmp/signed"
fi
sig=$(base64 -w0 < "$tmp/sig")
printf '{"version": "%s", "url": "%s", "sha256": "%s", "signature": "%s"}\n' "$version" "$url" "$sha" "$sig"
