#!/usr/bin/env bash
# Checks that the shared Bullet libraries call the program's inexact math functions, not glibc's libm.
# Usage: bullet_binding.sh PROGRAM   (a program of ours that links Bullet; it is started with --help)
set -euo pipefail
program="$1"
functions='sinf|cosf|tanf|sincosf|asinf|acosf|atanf|atan2f|expf|logf|powf|sin|cos|tan|sincos|acos|asin|atan|atan2|exp|log|pow'
# Every reference bound when the program loads, not lazily at the first call.
bindings="$(LD_BIND_NOW=1 LD_DEBUG=bindings "$program" --help 2>&1 >/dev/null | grep -E 'libBullet|libLinearMath' || true)"
wrong="$(grep -E "to [^ ]*libm\.so[^ ]* \[[0-9]+\]: normal symbol \`($functions)'" <<<"$bindings" || true)"
ours="$(grep -cE "to [^ ]*$(basename "$program") \[[0-9]+\]: normal symbol \`($functions)'" <<<"$bindings" || true)"
if [ -n "$wrong" ]; then
  echo "Bullet still calls glibc's inexact math functions:"
  echo "$wrong"
  exit 1
fi
if [ "$ours" -eq 0 ]; then
  echo "no Bullet library bound an inexact math function at all: is $program linked with Bullet?"
  exit 1
fi
echo "Bullet's $ours inexact math references all bind to $(basename "$program")"
