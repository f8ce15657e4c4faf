#!/usr/bin/env bash
# Builds the Debian package vyrax_VERSÃO_ARQ.deb in this folder from a
# release build in build-pacote/: the programs stripped, the sounds, the
# menu entries and icons, the AppStream description, the manual pages and
# the documentation, as `cmake --install` lays them out under /usr. The
# dependencies are those of the programs' shared libraries (dpkg-shlibdeps);
# alsa-utils, which plays the sounds, is recommended. lintian checks the
# result and the script fails on any error of its.
#
#   scripts/pacote.sh
#   VYRAX_MANTENEDOR="Nome <email>"   the package's maintainer
#   SOURCE_DATE_EPOCH                 fixes the dates inside the package
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
raiz="$PWD"
build="$raiz/build-pacote"
# The staged tree sits where dpkg-shlibdeps expects a package's files.
fonte="$build/fonte"
palco="$fonte/debian/vyrax"
mantenedor="${VYRAX_MANTENEDOR:-Equipe Vyrax <vyrax@morvek.com.br>}"

# Release build with Debian's hardening flags (stack protector, fortified
# functions, read-only relocations bound at start), as every program of the
# distribution.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vyrax protocolo vyrax-cli vyrax-simulador vyrax-inicio \
  sons-avaliacao icones-pacote
versao="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arquitetura="$(dpkg --print-architecture)"
pacote="vyrax_${versao}_${arquitetura}.deb"

rm -rf "$fonte"
DESTDIR="$palco" cmake --install "$build" --strip >/dev/null
# What dh_strip also drops: the compiler's notes.
strip --remove-section=.comment --remove-section=.note "$palco"/usr/bin/*
doc="$palco/usr/share/doc/vyrax"
data="$(date -R ${SOURCE_DATE_EPOCH:+-d @$SOURCE_DATE_EPOCH})"
printf 'vyrax (%s) stable; urgency=medium\n\n  * Versão %s.\n\n -- %s  %s\n' \
  "$versao" "$versao" "$mantenedor" "$data" >"$doc/changelog"
gzip -9n "$doc/changelog" "$palco"/usr/share/man/man1/*.1
find "$palco" -type d -exec chmod 0755 {} +
find "$palco" -type f -exec chmod 0644 {} +
chmod 0755 "$palco"/usr/bin/*

# dpkg-shlibdeps reads a source package's control file (a minimal one will
# do) and finds the package's root by its DEBIAN folder.
mkdir -p "$palco/DEBIAN"
printf 'Source: vyrax\n\nPackage: vyrax\nArchitecture: any\n' >"$fonte/debian/control"
dependencias="$(cd "$fonte" && dpkg-shlibdeps -O debian/vyrax/usr/bin/* | sed -n 's/^shlibs:Depends=//p')"

(cd "$palco" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$palco/DEBIAN/md5sums"
cat >"$palco/DEBIAN/control" <<CONTROLE
Package: vyrax
Version: $versao
Architecture: $arquitetura
Maintainer: $mantenedor
Installed-Size: $(du -sk --exclude=DEBIAN "$palco" | cut -f1)
Depends: $dependencias
Recommends: alsa-utils
Suggests: libqt6sql6-psql, postgresql-client
Section: science
Priority: optional
Description: avaliação da força muscular isométrica
 O Vyrax mede e registra a força muscular isométrica lida de uma célula de
 carga por uma interface de aquisição serial: testes contínuos e
 intermitentes, força e torque ao vivo, detecção de cada contração, banco
 de dados local, consulta, gráficos, relatórios em PDF e exportação.
 .
 O pacote traz também o Protocolo (bancada do técnico para a interface e
 a calibração dos sensores), o vyrax-cli (tarefas em lote) e o
 vyrax-simulador (a interface simulada, para treino e demonstração).
CONTROLE

rm -f "$pacote"
dpkg-deb --build --root-owner-group -Zxz "$palco" "$pacote" >/dev/null
echo "pacote: $pacote"
lintian --display-info --pedantic --fail-on error "$pacote" || { echo "lintian encontrou erros"; exit 1; }
