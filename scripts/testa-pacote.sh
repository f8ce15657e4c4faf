#!/usr/bin/env bash
# Installs the package made by scripts/pacote.sh on this machine, tries the
# installed programs as a person would, removes the package and checks that
# none of its files is left. Installs system-wide (sudo when not root): run
# it on a test machine or container, after scripts/pacote.sh.
#
#   scripts/testa-pacote.sh [vyrax_VERSÃO_ARQ.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
pacote="${1:-$(ls -t vyrax_*_*.deb 2>/dev/null | head -n1)}"
[ -f "$pacote" ] || { echo "nenhum pacote: rode scripts/pacote.sh antes" >&2; exit 2; }
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
versao="$(dpkg-deb -f "$pacote" Version)"
arquivos="$(dpkg-deb -c "$pacote" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$')"

falha() { echo "FALHOU: $*" >&2; exit 1; }
casa="$(mktemp -d)"
simulador=""
encerra() {
  [ -n "$simulador" ] && kill "$simulador" 2>/dev/null
  rm -rf "$casa"
  if dpkg-query -W -f='${Status}' vyrax 2>/dev/null | grep -q "install ok installed"; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vyrax >/dev/null
  fi
}
trap encerra EXIT

echo "== instalando $pacote"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$pacote" >/dev/null

echo "== --version"
for programa in vyrax protocolo vyrax-cli vyrax-simulador; do
  saida="$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$programa" --version)"
  [ "$saida" = "$programa $versao" ] || falha "$programa --version disse \"$saida\""
  echo "$saida"
done

echo "== primeiro início com uma pasta pessoal nova"
# A person who never ran it: nothing of theirs anywhere, the interface
# simulated on SIM1 in their own runtime folder.
export HOME="$casa/pessoa" XDG_RUNTIME_DIR="$casa/execucao" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME VYRAX_DADOS VYRAX_CONFIG_DIR VYRAX_PORTAS_DIR
vyrax-simulador --porta SIM1 --log "$casa/simulador.log" </dev/null >/dev/null &
simulador=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/vyrax-portas/SIM1" ] && break; sleep 0.1; done
# The menu's command, from the desktop entry.
comando="$(sed -n 's/^Exec=//p' /usr/share/applications/br.com.morvek.vyrax.desktop)"
$comando >"$casa/vyrax.log" 2>&1 &
vyrax=$!
configuracao="$HOME/.config/morvek/Morvek.Vyrax.ini"
for _ in $(seq 150); do grep -qs '^Porta=SIM1' "$configuracao" && break; sleep 0.1; done
kill -0 "$vyrax" 2>/dev/null || { cat "$casa/vyrax.log"; falha "vyrax terminou sozinho"; }
kill "$vyrax"; wait "$vyrax" 2>/dev/null || true
banco="$HOME/.local/share/vyrax/vyrax.db"
[ -f "$banco" ] || falha "o banco não foi criado em $banco"
grep -q '^Porta=SIM1' "$configuracao" || falha "vyrax não achou o simulador na porta SIM1"
echo "banco criado: $banco; interface achada em SIM1"
kill "$simulador"; wait "$simulador" 2>/dev/null || true; simulador=""

echo "== vyrax-cli replay e export com os arquivos instalados"
printf '[Dados]\nIniciaLateral=Direita\nLateralContraria=Esquerda\nIniciaContracao=Flexão\nContracaoContraria=Extensão\nLSequencial=1\nNumeroRepeticao=1\nSTeste=TI\nFrequencia=50\n' \
  >"$casa/config.ini"
for _ in 1 2 3 4 5; do echo 0,05; done >"$casa/valores.txt"
for _ in 1 2; do printf '%s\n' 2 3,5 4 2 0,3 -0,4 -2 -3,25 -2 -0,3 0,2 0,2 0,2 0,2 0,2; done >>"$casa/valores.txt"
numero="$(vyrax-cli replay --config "$casa/config.ini" --valores "$casa/valores.txt" --peso 80 --banco "$banco" 2>/dev/null)"
[ "$numero" = 1 ] || falha "replay salvou a avaliação \"$numero\""
vyrax-cli export --banco "$banco" --avaliacao 1 --formato csv --saida "$casa/avaliacao.csv"
[ -s "$casa/avaliacao.csv" ] || falha "export não gravou nada"
echo "avaliação $numero salva e exportada ($(wc -l <"$casa/avaliacao.csv") linhas)"

echo "== removendo"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vyrax >/dev/null
sobras=""
while read -r arquivo; do
  [ -e "$arquivo" ] && sobras+="$arquivo "
done <<<"$arquivos"
for pasta in /usr/share/vyrax /usr/share/doc/vyrax; do [ -e "$pasta" ] && sobras+="$pasta "; done
[ -z "$sobras" ] || falha "ficaram em /usr: $sobras"
echo "nada ficou em /usr"
echo "OK"
