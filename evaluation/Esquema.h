#pragma once
// The scheme of a test: which sides and contraction types it has and in
// which order. Read once from its stored text ("1", "2", "4s", "4i", "5s",
// "5i"); every question about it is one of the predicates below, so no
// other code compares scheme texts.
//
//   scheme  directions  sides  order
//   "1"     two         two    all cycles of one side, then the other
//   "2"     two         one
//   "4s"    one         two    all contractions of one side, then the other
//   "4i"    one         two    the side changes after every contraction
//   "5s"    one         one
//   "5i"    two         two    the side changes after every cycle
//
// Nenhum (no scheme, or a text that is none of these) answers false to every
// question and has no groups.

#include <QString>
#include <QStringView>

class Esquema {
public:
    enum class Codigo { Nenhum, E1, E2, E4s, E4i, E5s, E5i };
    static constexpr Codigo Nenhum = Codigo::Nenhum;
    static constexpr Codigo E1 = Codigo::E1;
    static constexpr Codigo E2 = Codigo::E2;
    static constexpr Codigo E4s = Codigo::E4s;
    static constexpr Codigo E4i = Codigo::E4i;
    static constexpr Codigo E5s = Codigo::E5s;
    static constexpr Codigo E5i = Codigo::E5i;

    constexpr Esquema(Codigo codigo = Codigo::Nenhum) : m_codigo(codigo) {}
    // The scheme a stored text names; Nenhum for any other text.
    static Esquema DoTexto(QStringView texto);
    // So that a scheme compares with and switches over its codes.
    constexpr operator Codigo() const { return m_codigo; }

    // Initial and contrary contractions alternate: "1", "2", "5i".
    constexpr bool DuasDirecoes() const { return m_codigo == E1 || m_codigo == E2 || m_codigo == E5i; }
    // Only initial contractions count: "4s", "4i", "5s".
    constexpr bool UmaDirecao() const { return m_codigo == E4s || m_codigo == E4i || m_codigo == E5s; }
    // Both sides are measured: "1", "4s", "4i", "5i".
    constexpr bool Bilateral() const
    {
        return m_codigo == E1 || m_codigo == E4s || m_codigo == E4i || m_codigo == E5i;
    }
    // The side changes after every contraction ("4i") or cycle ("5i"), so
    // the test has no rest windows, only changes of side.
    constexpr bool Intercalado() const { return m_codigo == E4i || m_codigo == E5i; }
    // Groups of contractions (contraction type × side) the results are
    // split into: 4 for "1" and "5i", 2 for "2", "4s" and "4i", 1 for "5s",
    // 0 for Nenhum.
    constexpr int Grupos() const
    {
        if (m_codigo == Nenhum)
            return 0;
        return (DuasDirecoes() ? 2 : 1) * (Bilateral() ? 2 : 1);
    }

private:
    Codigo m_codigo;
};

// "1", "2", "4s", "4i", "5s", "5i"; empty for Nenhum.
QString TextoEsquema(Esquema esquema);
