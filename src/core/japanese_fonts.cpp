// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "japanese_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace orvanta {

QString designFontFamily()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString installJapaneseFonts()
{
    // Proportional Gothic faces first: the design face is a proportional one.
    static const QStringList preferred = {
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPAGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
        QStringLiteral("TakaoPGothic"),     QStringLiteral("VL PGothic"),
    };
    const QStringList installed = QFontDatabase::families(QFontDatabase::Japanese);
    QString chosen;
    for (const QString &family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            chosen = family;
            break;
        }
    }
    if (chosen.isEmpty())
        return chosen;
    QFont::insertSubstitution(designFontFamily(), chosen);
    // The system's default dialog font of the design: a 9 point Gothic.
    QFont base = QGuiApplication::font();
    base.setFamilies({chosen});
    base.setPointSize(9);
    QGuiApplication::setFont(base);
    return chosen;
}

QFont designFont(qreal pointSize, bool bold)
{
    QFont font(designFontFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace orvanta
