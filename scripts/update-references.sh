#!/usr/bin/env bash
# After a deliberate change of the look: renders every window again, writes the pictures as the
# new references (tests/screens/reference) and the README's screenshots, then shows what changed.
# Look at the new pictures before committing them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-test

bash "$top/scripts/install-deps.sh" --test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tst_screens
ZANDREL_UPDATE_REFERENCES=1 ctest --test-dir "$build" -R '^tst_screens$' --output-on-failure

reference=$top/tests/screens/reference
cp "$reference/login.png" "$top/docs/screenshots/login.png"
cp "$reference/main-records.png" "$top/docs/screenshots/main.png"
cp "$reference/main-departed.png" "$top/docs/screenshots/main-departed.png"
cp "$reference/registration-edit.png" "$top/docs/screenshots/registration.png"
cp "$reference/password-forced.png" "$top/docs/screenshots/password.png"
for screen in operators audit settings data-subject setup-choice setup-server units expected \
    registration-expected restrictions registration-restricted pass deliveries parcel-receiving \
    parcel-label; do
    cp "$reference/$screen.png" "$top/docs/screenshots/$screen.png"
done
git -C "$top" status --short -- tests/screens/reference docs/screenshots
