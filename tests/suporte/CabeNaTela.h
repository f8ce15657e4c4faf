#pragma once
// What a person would see cut on a window: the window or a part of it
// outside the screen's available area, a part cut by the widget it sits in,
// a text wider than the control that shows it. Used with the offscreen
// platform given a screen size (tests/programa/telas/*.json).

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace cabe {

inline QString Nome(const QWidget *w)
{
    const QString nome = w->objectName().isEmpty() ? QStringLiteral("(sem nome)") : w->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), nome);
}

inline QString Retangulo(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Width the text needs in the widget's font, without the '&' of a shortcut.
inline int Largura(const QWidget *w, QString texto)
{
    texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int maior = 0;
    for (const QString &linha : texto.split(QLatin1Char('\n')))
        maior = std::max(maior, w->fontMetrics().horizontalAdvance(linha));
    return maior;
}

// Texts that do not fit the room their control gives them.
inline void TextoCortado(const QWidget *w, QStringList &falhas)
{
    const auto falta = [&](const QString &texto, int precisa, int tem) {
        if (precisa > tem)
            falhas << QStringLiteral("%1: \"%2\" precisa de %3 px e tem %4").arg(Nome(w), texto).arg(precisa).arg(tem);
    };
    if (const auto *rotulo = qobject_cast<const QLabel *>(w)) {
        if (rotulo->wordWrap() || rotulo->text().isEmpty() || rotulo->textFormat() == Qt::RichText
            || Qt::mightBeRichText(rotulo->text()))
            return;
        falta(rotulo->text(), Largura(w, rotulo->text()) + 2 * rotulo->margin() + std::max(rotulo->indent(), 0),
              rotulo->contentsRect().width());
    } else if (const auto *botao = qobject_cast<const QAbstractButton *>(w)) {
        const auto *ferramenta = qobject_cast<const QToolButton *>(w);
        if (botao->text().isEmpty() || (ferramenta && ferramenta->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return;
        // The button's frame, or the indicator of a check or radio box.
        const int extra = botao->inherits("QCheckBox") || botao->inherits("QRadioButton") ? 20 : 8;
        const int icone = botao->icon().isNull() ? 0 : botao->iconSize().width() + 4;
        falta(botao->text(), Largura(w, botao->text()) + extra + icone, botao->width());
    } else if (const auto *campo = qobject_cast<const QLineEdit *>(w)) {
        const QString texto = campo->displayText();
        if (texto.isEmpty())
            return;
        const QMargins m = campo->textMargins();
        falta(texto, Largura(w, texto) + m.left() + m.right() + 8, campo->width());
    } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        if (combo->currentText().isEmpty() || combo->isEditable())
            return;
        falta(combo->currentText(), Largura(w, combo->currentText()) + 28, combo->width());
    } else if (const auto *cabecalho = qobject_cast<const QHeaderView *>(w)) {
        const QAbstractItemModel *modelo = cabecalho->model();
        if (!modelo || cabecalho->orientation() != Qt::Horizontal)
            return;
        for (int i = 0; i < cabecalho->count(); ++i) {
            if (cabecalho->isSectionHidden(i) || cabecalho->sectionSize(i) == 0)
                continue;
            const QString titulo = modelo->headerData(i, Qt::Horizontal).toString();
            if (titulo.isEmpty())
                continue;
            // The size the style asks for the title, with the header's own font.
            falta(titulo, cabecalho->sectionSizeHint(i), cabecalho->sectionSize(i));
        }
    }
}

// Every fault of window `janela` on its screen; empty when it all shows.
inline QStringList Falhas(QWidget *janela)
{
    QStringList falhas;
    const QRect area = (janela->screen() ? janela->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    if (!area.contains(janela->frameGeometry()))
        falhas << QStringLiteral("a janela %1 (%2) sai da tela %3")
                      .arg(Nome(janela), Retangulo(janela->frameGeometry()), Retangulo(area));
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(janela) || w->isWindow())
            continue;
        // Parts scrolled inside a view are cut on purpose.
        bool rolavel = false;
        for (const QWidget *p = w->parentWidget(); p && p != janela; p = p->parentWidget())
            rolavel = rolavel || p->inherits("QAbstractScrollArea") || p->inherits("QScrollArea");
        const QRect naTela(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!area.contains(naTela))
            falhas << QStringLiteral("%1 (%2) sai da tela %3").arg(Nome(w), Retangulo(naTela), Retangulo(area));
        else if (!rolavel && w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            falhas << QStringLiteral("%1 (%2) é cortado por %3 (%4)")
                          .arg(Nome(w), Retangulo(w->geometry()), Nome(w->parentWidget()),
                               Retangulo(w->parentWidget()->rect()));
        else if (!rolavel || w->inherits("QHeaderView"))
            TextoCortado(w, falhas);
    }
    return falhas;
}

} // namespace cabe
