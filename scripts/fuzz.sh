#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (the whole tree
# instrumented, with AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each target for a fixed number of executions from the seeds in fuzz/sementes.
#
#   scripts/fuzz.sh [EXECUÇÕES]      default 20000 per target
#   VYRAX_FUZZ_SEED=N                a fixed seed (default: a new one each run)
#
# A crash stops the script with the target's report and leaves the input that
# caused it as crash-* in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
execucoes="${1:-20000}"
alvos=(fuzz_quadros fuzz_encoder fuzz_numeros fuzz_ajustes fuzz_gravacao fuzz_backup fuzz_leitor)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVYRAX_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${alvos[@]}"

export QT_QPA_PLATFORM=offscreen
cd build-fuzz
for alvo in "${alvos[@]}"; do
  mkdir -p "corpus/$alvo"
  echo "== $alvo: $execucoes execuções"
  if ! "bin/$alvo" -runs="$execucoes" -seed="${VYRAX_FUZZ_SEED:-0}" -max_len=4096 -timeout=10 -print_final_stats=1 \
      "corpus/$alvo" "../fuzz/sementes/$alvo" >"$alvo.log" 2>&1; then
    tail -40 "$alvo.log"
    echo "$alvo: falhou (entrada em build-fuzz/crash-*)"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$alvo.log" || true
done
