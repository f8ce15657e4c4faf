#!/usr/bin/env bash
# Builds optimised (-O2, build-bench/) and runs every benchmark under
# bench/, then prints one table: what was measured, the figure, the target
# and whether it holds. The full soak (an evaluation of 144000 samples at
# 600 Hz, four minutes) is part of it; the whole takes about ten minutes.
#
#   scripts/bench.sh            everything
#   scripts/bench.sh rapido     without the soak and the full 600 Hz tool run
#
# The figures are those of this machine at this moment: run it on a quiet
# machine, and read several runs before trusting a small difference.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-bench -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
bin=build-bench/bin
registro="$(mktemp)"
trap 'rm -f "$registro"' EXIT

roda() {
  echo "== $*"
  "$bin/$@" 2>/dev/null | tee -a "$registro" | grep -v '^MEDIDA|' || true
}

roda bench_maquina 60
roda bench_devicelink 10
roda bench_motor
roda bench_replay
roda bench_grafico 10
roda bench_salvamento
roda bench_diario
roda bench_resultados
roda bench_servidor
roda bench_analise
roda bench_inicio 10
roda bench_avaliacao_vivo 20 1
if [ -x "$bin/bench_relatorio" ]; then roda bench_relatorio; fi
if [ "${1:-}" = rapido ]; then
  roda bench_protocolo 30000
else
  roda bench_protocolo
  roda soak_avaliacao
fi

echo
printf '%-64s %12s %-4s %-10s %s\n' "medida" "valor" "" "meta" "cumpre"
grep '^MEDIDA|' "$registro" | while IFS='|' read -r _ oque valor unidade meta cumpre; do
  printf '%-64s %12s %-4s %-10s %s\n' "$oque" "$valor" "$unidade" "$meta" "$([ "$cumpre" = 1 ] && echo sim || echo NÃO)"
done
