#!/usr/bin/env bash
# Checks the generated phone manifests: well-formed XML (the plist also against
# the property list document type) that carries the build's app id, version,
# permissions and the portrait orientation.
#   check-phone-manifests.sh android <xmllint> <AndroidManifest.xml> <app id> <version> <version code>
#   check-phone-manifests.sh ios <xmllint> <Info.plist> <plist-catalog.xml> <bundle id> <version>
set -euo pipefail

kind=$1 xmllint=$2 file=$3
shift 3
failures=0
fail() { echo "$file: $*" >&2; failures=$((failures + 1)); }
value() { "$xmllint" --nonet --xpath "$1" "$file" 2>/dev/null || true; }
expect() { # xpath, wanted value, what it is
  local got
  got=$(value "$1")
  [ "$got" = "$2" ] || fail "$3 is '$got', expected '$2'"
}

[ -x "$xmllint" ] || { echo "no xmllint (package libxml2-utils, see scripts/install-deps)" >&2; exit 1; }
[ -f "$file" ] || { echo "$file: missing" >&2; exit 1; }
if grep -n '@[A-Z_][A-Z_]*@' "$file"; then
  fail "a build value was not filled in"
fi

case $kind in
android)
  app_id=$1 version=$2 code=$3
  out=$("$xmllint" --noout --nonet "$file" 2>&1) || { echo "$out" >&2; exit 1; }
  [ -z "$out" ] || { echo "$out" >&2; exit 1; }
  attr() { echo "string($1/@*[local-name()='$2'])"; }
  expect "string(/manifest/@package)" "$app_id" "the package"
  expect "$(attr /manifest versionName)" "$version" "versionName"
  expect "$(attr /manifest versionCode)" "$code" "versionCode"
  for permission in INTERNET POST_NOTIFICATIONS RECEIVE_BOOT_COMPLETED WAKE_LOCK \
    FOREGROUND_SERVICE FOREGROUND_SERVICE_MEDIA_PLAYBACK; do
    expect "count(/manifest/uses-permission[@*[local-name()='name']='android.permission.$permission'])" \
      1 "the permission $permission"
  done
  # Exact alarms are not needed for reminders a day or more ahead.
  expect "count(//uses-permission[contains(@*[local-name()='name'], 'EXACT_ALARM')])" 0 \
    "an exact-alarm permission"
  expect "count(//activity)" 1 "the number of activities"
  expect "$(attr //activity screenOrientation)" portrait "the activity's orientation"
  expect "$(attr "//service[@*[local-name()='name']='net.plendix.vembrik.PlaybackService']" \
    foregroundServiceType)" mediaPlayback "the playback service's type"
  ;;
ios)
  # The catalog maps the plist's DOCTYPE to the local document type.
  export XML_CATALOG_FILES=$1
  bundle_id=$2 version=$3
  out=$("$xmllint" --noout --nonet --valid "$file" 2>&1) || { echo "$out" >&2; exit 1; }
  # A document type that cannot be loaded is only a warning to xmllint.
  [ -z "$out" ] || { echo "$out" >&2; exit 1; }
  after() { echo "/plist/dict/key[.='$1']/following-sibling::*[1]"; }
  expect "string($(after CFBundleIdentifier))" "$bundle_id" "CFBundleIdentifier"
  expect "string($(after CFBundleShortVersionString))" "$version" "CFBundleShortVersionString"
  expect "string($(after CFBundleVersion))" "$version" "CFBundleVersion"
  for key in UISupportedInterfaceOrientations 'UISupportedInterfaceOrientations~ipad'; do
    expect "count($(after "$key")/string)" 1 "the number of orientations in $key"
    expect "string($(after "$key")/string)" UIInterfaceOrientationPortrait "$key"
  done
  expect "count($(after UIBackgroundModes)/string[.='audio'])" 1 "the audio background mode"
  expect "count(/plist/dict/key[.='CFBundleIdentifier'])" 1 "the number of CFBundleIdentifier keys"
  ;;
*)
  echo "unknown kind $kind" >&2
  exit 2
  ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "$file: ok"
